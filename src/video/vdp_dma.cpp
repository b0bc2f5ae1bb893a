// DMA: from the 68000's bus, as a fill, or as a copy within VRAM. A transfer runs in slices, each
// as long as the rest of the line, or of the vertical blanking, has access slots for.
#include <algorithm>
#include <utility>

#include "bus/bus.h"
#include "cart/cartridge.h"
#include "input/input.h"
#include "megacd/megacd.h"
#include "video/vdp_memory.h"

namespace {

// Units in a line, by blanking and H40. Transfers into VRAM take two slots for each.
constexpr u8 vdp_dma_rates[2][2] = {{16, 18}, {167, 205}};

constexpr u8 KIND_BITS = 0xC0, KIND_FILL = 0x80, KIND_COPY = 0xC0;

constexpr u32 SVP_AREA_END = 0x400000;
constexpr u32 WORD_RAM_OFFSET = 0x200000, WORD_RAM_AREA_SIZE = 0x200000;
constexpr u32 CARTRIDGE_AREA_END = 0x800000;
constexpr u32 IO_AREA = BANK_IO_AREA * BANK_SIZE, IO_AREA_END = IO_AREA + 2 * io_regs.size();

u16 register_pair(VdpRegister low) { return make_word(vdp_regs[low + 1], vdp_regs[low]); }

void set_register_pair(VdpRegister low, u16 value) {
    vdp_regs[low] = low_byte(value);
    vdp_regs[low + 1] = high_byte(value);
}

u32 programmed_length() {
    const u16 length = register_pair(VDP_REG_DMA_LENGTH);
    return length != 0 ? length : VDP_DMA_MAX_LENGTH;
}

void load_transfer(VdpDmaType type) {
    vdp_dma_type = type;
    vdp_dma_length = programmed_length();
    vdp_dma_source = register_pair(VDP_REG_DMA_SOURCE);
}

// The source counts in 16 bits of words, and so wraps within 128 KB.
u32 source_address() { return vdp_regs[VDP_REG_DMA_KIND] << 17 | vdp_dma_source << 1; }

// The Mega CD's word RAM and the SVP's memories deliver each word one access late.
bool source_lags() {
    const u32 address = source_address();
    if (svp_board && address < SVP_AREA_END) return true;
    if (!sys_is_mega_cd()) return false;
    return address - (mcd_boot_mode() * BANK_SIZE + WORD_RAM_OFFSET) < WORD_RAM_AREA_SIZE;
}

void start_bus_transfer(u32 time) {
    constexpr u8 CODE_NOT_VRAM = 0x06;
    load_transfer(vdp_code & CODE_NOT_VRAM ? VDP_DMA_BUS : VDP_DMA_BUS_VRAM);
    if (source_lags()) {
        vdp_advance_address();
        --vdp_dma_length;
    }
    vdp_schedule_dma(time);
}

void transfer_words(u32 count, auto read) {
    for (; count > 0; --count, ++vdp_dma_source) vdp_write_target_word(read(source_address()));
}

// Nearly every transfer is of consecutive words from plain memory into VRAM: one block copy.
void transfer_memory(u32 count, std::span<const u8> bank) {
    const bool consecutive = vdp_access_target() == VDP_CODE_VRAM_WRITE &&
                             vdp_regs[VDP_REG_INCREMENT] == 2 && is_even(vdp_addr);
    if (consecutive && count > VDP_FIFO_DEPTH) {
        // The last words go the usual way, and are what the FIFO is left holding.
        const u32 words = std::min(count - VDP_FIFO_DEPTH, (VDP_VRAM_SIZE - vdp_addr) / 2);
        vdp_store_vram_block(vdp_addr, bank.subspan(bank_offset(source_address()), 2 * words));
        vdp_fifo_index = (vdp_fifo_index + words) % VDP_FIFO_DEPTH;
        vdp_addr += 2 * words;
        vdp_dma_source += words;
        count -= words;
    }
    transfer_words(count, [=](u32 address) { return load_from<u16>(bank, bank_offset(address)); });
}

// Where the VDP finds no memory, the work RAM answers.
u16 read_z80_and_io_area(u32 address) {
    if (address < IO_AREA) {
        if (z80_bus_state == Z80BUS_GRANTED) return 0xFFFF;
    } else if (address < IO_AREA_END) {
        return doubled_byte(io_read_register((address - IO_AREA) / 2));
    }
    return load_from<u16>(work_ram, bank_offset(address));
}

void transfer_within_bank(u32 count) {
    const u32 bank = bank_of(source_address());
    if (bank == BANK_Z80_AREA || bank == BANK_IO_AREA) {
        return transfer_words(count, read_z80_and_io_area);
    }
    if (bank >= bank_of(CARTRIDGE_AREA_END)) return transfer_memory(count, work_ram);

    const MemoryMapEntry& entry = cpu_main.memory_map[bank];
    if (!entry.read_word) return transfer_memory(count, {entry.base, BANK_SIZE});
    // A read can make a cartridge remap the very bank that is being read.
    transfer_words(count, [&](u32 address) -> u16 {
        if (entry.read_word) return entry.read_word(address);
        return load_word(entry.base + bank_offset(address));
    });
}

void vdp_dma_run_bus(u32 units) {
    // A Z80 game can get here by changing the kind under a running fill, but has no such bus.
    if (!sys_is_68000()) return;
    while (units > 0) {
        const u32 count = std::min(units, (BANK_SIZE - bank_offset(source_address())) / 2);
        transfer_within_bank(count);
        units -= count;
    }
}

// VRAM is filled with the high byte of the word that started the fill. CRAM and VSRAM get the
// FIFO's oldest word instead.
void vdp_dma_run_fill(u32 units) {
    const u8 byte = high_byte(vdp_fifo_newest()), target = vdp_access_target();
    const u16 word = vdp_fifo_oldest();
    for (; units > 0; --units, vdp_advance_address()) {
        switch (target) {
            case VDP_CODE_VRAM_WRITE: vdp_store_vram_m5(vdp_addr, byte); break;
            case VDP_CODE_VSRAM_WRITE: vdp_vsram[vdp_addressed_entry()] = word; break;
            case VDP_CODE_CRAM_WRITE:
                vdp_store_colour_m5(vdp_addressed_entry(), vdp_pack_colour(word));
                break;
        }
    }
}

void vdp_dma_run_copy(u32 units) {
    if (!(vdp_code & VDP_CODE_COPY)) return;
    for (; units > 0; --units, vdp_advance_address()) {
        vdp_store_vram_m5(vdp_addr, vdp_vram[vdp_dma_source++]);
    }
}

void run_units(u32 units) {
    switch (vdp_regs[VDP_REG_DMA_KIND] & KIND_BITS) {
        case KIND_FILL: return vdp_dma_run_fill(units);
        case KIND_COPY: return vdp_dma_run_copy(units);
        default: return vdp_dma_run_bus(units);
    }
}

// The registers have been counting along, whatever the kind of transfer.
void finish_transfer() {
    set_register_pair(VDP_REG_DMA_SOURCE,
                      register_pair(VDP_REG_DMA_SOURCE) + register_pair(VDP_REG_DMA_LENGTH));
    set_register_pair(VDP_REG_DMA_LENGTH, 0);
    if (vdp_deferred_control >= 0) {
        vdp_write_control_68k(std::exchange(vdp_deferred_control, VDP_NOTHING_DEFERRED));
    }
}

}  // namespace

void vdp_request_dma(u32 time) {
    if (!(vdp_code & VDP_CODE_DMA) || !vdp_mode2_has(VDP_MODE2_DMA_ENABLE)) return;
    switch (vdp_regs[VDP_REG_DMA_KIND] & KIND_BITS) {
        case KIND_FILL:
            // It waits for its value to be written to the data port, and is busy meanwhile.
            vdp_dma_type = VDP_DMA_FILL;
            vdp_dma_fill_pending = 1;
            vdp_dma_busy_until = ~0u;
            vdp_status |= VDP_STATUS_DMA;
            break;
        case KIND_COPY:
            load_transfer(VDP_DMA_COPY);
            vdp_schedule_dma(time);
            break;
        default:
            if (sys_is_68000()) start_bus_transfer(time);
    }
}

void vdp_start_fill(u32 time) {
    vdp_dma_fill_pending = 0;
    vdp_dma_length = programmed_length();
    vdp_schedule_dma(time);
}

void vdp_schedule_dma(u32 time) {
    const bool half_rate = vdp_dma_type == VDP_DMA_BUS_VRAM || vdp_dma_type == VDP_DMA_COPY;
    const u32 rate = vdp_dma_rates[vdp_blanked()][vdp_h40()] >> half_rate;
    const u32 end =
        vdp_in_vblank() ? sys_clocks_per_frame() : vdp_line_start_cycles + MASTER_CLOCKS_PER_LINE;

    // When started just past the end, the difference wraps and the transfer runs as one slice.
    u32 duration = end - time;
    u32 units = duration * rate / MASTER_CLOCKS_PER_LINE;
    if (vdp_dma_length < units) {
        units = vdp_dma_length;
        duration = units * MASTER_CLOCKS_PER_LINE / rate;
    }

    if (vdp_dma_uses_bus()) {
        cpu_main.cycle_count = time + duration;
    } else {
        vdp_status |= VDP_STATUS_DMA;
        vdp_dma_busy_until = time + duration;
    }

    if (units == 0) return;
    vdp_dma_length -= units;
    run_units(units);
    if (vdp_dma_length == 0) finish_transfer();
}
