// The control port, as each of the four buses sees it.
#include "cpu68k/cpu68k.h"
#include "cpuz80/cpuz80.h"
#include "video/render.h"
#include "video/vdp_memory.h"

namespace {

// A command's first word holds two bits of the code and 14 of the address, its second the rest.
constexpr u8 FIRST_CODE_BITS = 0x03;
constexpr u8 SECOND_CODE_BITS = 0x3C;
constexpr u16 FIRST_ADDRESS_BITS = 0x3FFF;

// How much of a register's number each generation of VDP decodes.
constexpr u8 REGISTER_BITS_MD = 0x1F, REGISTER_BITS_SMS = 0x0F, REGISTER_BITS_TMS = 0x07;

void take_first_word(u16 word, u16 high_address) {
    vdp_code = (vdp_code & SECOND_CODE_BITS) | word >> 14;
    vdp_addr = (word & FIRST_ADDRESS_BITS) | high_address;
}

void take_second_word(u16 word, u32 time) {
    vdp_code = (vdp_code & FIRST_CODE_BITS) | (word >> 2 & SECOND_CODE_BITS);
    vdp_addr = (vdp_addr & FIRST_ADDRESS_BITS) | word << 14;
    vdp_pending = 0;
    vdp_request_dma(time);
}

bool command_is(VdpAccessCode code) { return (vdp_code & FIRST_CODE_BITS) == code; }

void take_first_byte(u8 byte) {
    vdp_addr_latch = byte;
    vdp_pending = 1;
}

// On the 8-bit VDPs the second byte ends the command.
void take_last_byte(u8 byte) {
    vdp_code = byte >> VDP_CODE_SHIFT_8BIT;
    vdp_addr = make_word(byte, vdp_addr_latch) & FIRST_ADDRESS_BITS;
    vdp_pending = 0;
    if (vdp_code != VDP_CODE_VRAM_READ) return;
    vdp_read_ahead();
    vdp_addr &= FIRST_ADDRESS_BITS;
}

void switch_8bit_mode(u8 changed_bits) {
    if (!vdp_is_first_generation()) {
        vdp_set_vcount_wrap(vdp_mode_height());
        if (vdp_mode_height() != video_out.view_h) vdp_change_height();
    }
    vdp_mode1_has(VDP_MODE1_M4) ? render_select_m4() : render_select_tms();
    if (changed_bits & VDP_MODE1_M4) vdp_refresh_palette();
}

}  // namespace

void vdp_write_control_68k(u16 word) {
    const u32 time = cpu_main.cycle_count;
    if (vdp_pending) {
        vdp_addr_latch = word << 14;
        take_second_word(word, time);
    } else if (vdp_dma_length != 0 && vdp_dma_uses_bus()) {
        vdp_deferred_control = word;
        return;
    } else {
        // The address comes first: a register write that raises an interrupt runs the 68000's
        // next instruction, which may set up another.
        take_first_word(word, vdp_addr_latch);
        if (command_is(VDP_CODE_REGISTER_WRITE)) {
            vdp_write_register(low_byte(word), high_byte(word) & REGISTER_BITS_MD, time);
        } else {
            vdp_pending = vdp_regs[VDP_REG_MODE2] & VDP_MODE2_M5;
        }
    }
    vdp_update_slot_shift();
}

// Here `vdp_pending` counts the bytes of the two words, each of which arrives low byte first.
void vdp_write_control_z80_md(u8 byte) {
    switch (vdp_pending) {
        case 0: return take_first_byte(byte);
        case 1:
            take_first_word(make_word(byte, vdp_addr_latch), vdp_addr & ~FIRST_ADDRESS_BITS);
            vdp_pending = 0;
            if (command_is(VDP_CODE_REGISTER_WRITE)) {
                vdp_write_register(vdp_addr_latch, byte & REGISTER_BITS_MD, cpu_z80.cycles);
            } else if (vdp_in_mode5()) {
                vdp_pending = 2;
            } else if (command_is(VDP_CODE_VRAM_READ)) {
                vdp_read_ahead();
            }
            return;
        case 2:
            vdp_addr_latch = byte;
            vdp_pending = 3;
            return;
        default: return take_second_word(vdp_addr_latch, cpu_z80.cycles);
    }
}

void vdp_write_control_sms(u8 byte) {
    if (!vdp_pending) {
        vdp_addr = make_word(high_byte(vdp_addr & FIRST_ADDRESS_BITS), byte);
        return take_first_byte(byte);
    }
    take_last_byte(byte);
    if (vdp_code != VDP_CODE_REGISTER_WRITE) return;

    const u8 old_mode = vdp_mode_bits();
    vdp_write_register(vdp_addr_latch, byte & REGISTER_BITS_SMS, cpu_z80.cycles);
    if (vdp_mode_bits() != old_mode) switch_8bit_mode(vdp_mode_bits() ^ old_mode);
}

void vdp_write_control_tms(u8 byte) {
    if (!vdp_pending) return take_first_byte(byte);
    take_last_byte(byte);
    if (!(vdp_code & VDP_CODE_REGISTER_WRITE)) return;

    vdp_write_register(vdp_addr_latch, byte & REGISTER_BITS_TMS, cpu_z80.cycles);
    render_select_tms();
}
