// The data port, for each bus and mode.
#include "cpu68k/cpu68k.h"
#include "cpuz80/cpuz80.h"
#include "video/render.h"
#include "video/vdp_memory.h"

namespace {

constexpr u16 VSRAM_BITS = 0x07FF;

// What the 68000 loses on a write whose code names no memory.
constexpr u32 VOID_WRITE_CYCLES = 2;

// A read must not have the copy bit set.
u8 read_target() { return vdp_code & (VDP_CODE_COPY | VDP_CODE_TARGET); }

u16 word_as_stored(u16 word) { return is_odd(vdp_addr) ? swap_bytes(word) : word; }

// Seen from the Z80, the even address is a word's low byte.
u8 addressed_byte(u16 word) { return is_odd(vdp_addr) ? high_byte(word) : low_byte(word); }
u16 with_addressed_byte(u16 word, u8 byte) {
    return is_odd(vdp_addr) ? make_word(byte, word) : make_word(high_byte(word), byte);
}

void begin_write_68k() {
    vdp_pending = 0;
    if (!vdp_blanked()) vdp_occupy_fifo();
}

// Mode 5.

void vdp_write_data_68k_m5(u16 word) {
    begin_write_68k();
    vdp_write_target_word(word);
    if (vdp_dma_fill_pending) vdp_start_fill(cpu_main.cycle_count);
}

// The bits that a memory does not have come from the FIFO.
u16 read_target_word() {
    const u32 entry = vdp_addressed_entry();
    switch (read_target()) {
        case VDP_CODE_VRAM_READ: return vdp_vram_word(vdp_addr);
        case VDP_CODE_VSRAM_READ:
            return (vdp_vsram[entry < VDP_VSRAM_USED_ENTRIES ? entry : 0] & VSRAM_BITS) |
                   (vdp_fifo_oldest() & ~VSRAM_BITS);
        case VDP_CODE_CRAM_READ:
            return vdp_expand_colour(vdp_cram[entry]) | (vdp_fifo_oldest() & ~VDP_COLOUR_BUS_BITS);
        case VDP_CODE_VRAM8_READ:
            return make_word(high_byte(vdp_fifo_oldest()), vdp_vram[vdp_addr]);
        default: return 0;
    }
}

u16 vdp_read_data_68k_m5() {
    vdp_pending = 0;
    const u16 word = read_target_word();
    vdp_advance_address();
    return word;
}

void vdp_write_data_z80_m5(u8 byte) {
    vdp_pending = 0;
    vdp_push_fifo(byte << 8);
    const u32 entry = vdp_addressed_entry();
    switch (vdp_access_target()) {
        case VDP_CODE_VRAM_WRITE: vdp_store_vram_m5(vdp_addr, byte); break;
        case VDP_CODE_CRAM_WRITE: {
            const u16 word = with_addressed_byte(vdp_expand_colour(vdp_cram[entry]), byte);
            vdp_store_colour_m5(entry, vdp_pack_colour(word));
            break;
        }
        case VDP_CODE_VSRAM_WRITE:
            vdp_vsram[entry] = with_addressed_byte(vdp_vsram[entry], byte);
            break;
    }
    vdp_advance_address();
    if (vdp_dma_fill_pending) vdp_start_fill(cpu_z80.cycles);
}

u8 read_target_byte() {
    const u32 entry = vdp_addressed_entry();
    switch (read_target()) {
        case VDP_CODE_VRAM_READ: return vdp_vram[vdp_addr];
        case VDP_CODE_VSRAM_READ: return addressed_byte(vdp_vsram[entry]);
        case VDP_CODE_CRAM_READ: return addressed_byte(vdp_expand_colour(vdp_cram[entry]));
        default: return 0;
    }
}

u8 vdp_read_data_z80_m5() {
    vdp_pending = 0;
    const u8 byte = read_target_byte();
    vdp_advance_address();
    return byte;
}

// Mode 4 and the TMS9918 modes.

void advance_address_m4() { vdp_addr += vdp_regs[VDP_REG_INCREMENT] + 1; }
u16 byte_address_m4() { return vdp_addr % VDP_8BIT_VRAM_SIZE; }
u32 colour_entry_m4() { return vdp_addr % VDP_M4_CRAM_ENTRIES; }

// The 68000 reaches mode 4's VRAM with address bits 1 to 9 rotated.
u16 word_address_m4() {
    return (vdp_addr >> 8 & 2) | (vdp_addr & 0x1FE) << 1 | (vdp_addr & 0x3C00);
}

// The Mega Drive's VDP looks at one bit of the code, which a register write leaves set too.
bool mega_drive_writes_cram() { return vdp_code & VDP_CODE_REGISTER_WRITE; }

// Six bits of colour, and where mode 5 has blue three more, which CRAM keeps.
u16 pack_colour_m4(u16 word) { return (word >> 3 & 0x1C0) | (word & 0x3F); }

void vdp_write_data_68k_m4(u16 word) {
    begin_write_68k();
    if (mega_drive_writes_cram()) {
        vdp_store_colour_m4(colour_entry_m4(), pack_colour_m4(word));
    } else {
        vdp_store_vram(word_address_m4(), word_as_stored(word));
    }
    advance_address_m4();
}

u16 vdp_read_data_68k_m4() {
    vdp_pending = 0;
    const u16 word = vdp_vram_word(word_address_m4());
    advance_address_m4();
    return word;
}

void vdp_write_data_z80_m4(u8 byte) {
    vdp_pending = 0;
    if (mega_drive_writes_cram()) {
        vdp_store_colour_m4(colour_entry_m4(), byte);
    } else {
        vdp_store_vram(byte_address_m4(), byte);
    }
    advance_address_m4();
}

u8 vdp_read_data_z80_m4() {
    vdp_pending = 0;
    const u8 byte = vdp_fifo[0];
    vdp_read_ahead();
    return byte;
}

// On the Master System's VDP, what is written also replaces the byte that was read ahead.
void end_write_sms(u16 written) {
    vdp_pending = 0;
    vdp_fifo[0] = written;
    ++vdp_addr;
}

void vdp_write_data_sms(u8 byte) {
    if (vdp_code == VDP_CODE_CRAM_WRITE) {
        vdp_store_colour_m4(colour_entry_m4(), byte);
    } else {
        vdp_catch_up(cpu_z80.cycles);
        vdp_store_vram(byte_address_m4(), byte);
    }
    end_write_sms(byte);
}

// A Game Gear colour is two bytes, stored together when the second arrives.
void vdp_write_data_gg(u8 byte) {
    if (vdp_code != VDP_CODE_CRAM_WRITE) return vdp_write_data_sms(byte);
    if (is_even(vdp_addr)) {
        vdp_deferred_control = byte;
        return end_write_sms(byte);
    }
    const u16 colour = byte << 8 | vdp_deferred_control;
    vdp_store_colour_m4(vdp_addr / 2 % VDP_M4_CRAM_ENTRIES, colour);
    end_write_sms(colour);
}

void vdp_write_data_tms(u8 byte) {
    vdp_pending = 0;
    vdp_vram[byte_address_m4()] = byte;
    ++vdp_addr;
}

auto data_write_z80_m4() {
    if (sys_is_mega_drive_family()) return vdp_write_data_z80_m4;
    if (sys_is_sg1000()) return vdp_write_data_tms;
    return sys_hardware == HW_GAME_GEAR ? &vdp_write_data_gg : &vdp_write_data_sms;
}

}  // namespace

void vdp_select_data_ports() {
    const bool mode5 = vdp_in_mode5();
    vdp_hook_data_write_68k = mode5 ? vdp_write_data_68k_m5 : vdp_write_data_68k_m4;
    vdp_hook_data_read_68k = mode5 ? vdp_read_data_68k_m5 : vdp_read_data_68k_m4;
    vdp_hook_data_write_z80 = mode5 ? vdp_write_data_z80_m5 : data_write_z80_m4();
    vdp_hook_data_read_z80 = mode5 ? vdp_read_data_z80_m5 : vdp_read_data_z80_m4;
}

void vdp_read_ahead() {
    vdp_fifo[0] = vdp_vram[byte_address_m4()];
    advance_address_m4();
}

void vdp_write_target_word(u16 word) {
    vdp_push_fifo(word);
    switch (vdp_access_target()) {
        case VDP_CODE_VRAM_WRITE: vdp_store_vram_m5(vdp_addr & ~1, word_as_stored(word)); break;
        case VDP_CODE_CRAM_WRITE:
            if (vdp_store_colour_m5(vdp_addressed_entry(), vdp_pack_colour(word)) &&
                vdp_write_reaches_picture(cpu_main.cycle_count)) {
                render_output_line(vdp_current_line);
            }
            break;
        case VDP_CODE_VSRAM_WRITE:
            vdp_vsram[vdp_addressed_entry()] = word;
            // Whole-screen scrolling has been latched by now; the columns' values are yet to be.
            if (vdp_column_scroll() && vdp_write_reaches_picture(cpu_main.cycle_count)) {
                render_draw_line(vdp_current_line);
            }
            break;
        default: cpu_main.cycle_count += VOID_WRITE_CYCLES;
    }
    vdp_advance_address();
}
