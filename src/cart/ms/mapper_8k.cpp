// The mappers with four 8 KB windows, between $4000 and $BFFF.
#include "cart/ms/mapper.h"

namespace {

constexpr u32 WINDOW_SIZE = 8 * KB;

// In the order of their registers.
enum Window : u8 { WINDOW_8000, WINDOW_A000, WINDOW_4000, WINDOW_6000, WINDOW_COUNT };
constexpr std::array<u16, WINDOW_COUNT> WINDOW_START = {0x8000, 0xA000, 0x4000, 0x6000};

// What MSMAPPER_8K_0000_FIXED shows at $0000.
constexpr u32 FIXED_PAGE_OFFSET = 0x1E000;

// On MSMAPPER_8K_SWAP, in the first register of a pair of windows.
constexpr u8 PAGE_REVERSE_BITS = 0x80;

void mscart_map_8k_page(u32 page, u32 window) {
    mscart_map_reads({WINDOW_START[window], WINDOW_SIZE},
                     mscart_active.rom.subspan(page * WINDOW_SIZE, WINDOW_SIZE));
}

void select_page(u32 window, u8 page) {
    (*mscart_active.regs)[window] = page;
    mscart_map_8k_page(page % mscart_active.pages, window);
}

void select_16k_page(Window first, u8 page) {
    select_page(first, page * 2);
    select_page(first + 1, page * 2 + 1);
}

void mscart_write_8k_regs(u16 address, u8 data) {
    if (address < WINDOW_COUNT) return select_page(address, data);
    mscart_write_plain(address, data);
}

void mscart_write_8k_swap(u16 address, u8 data) {
    switch (address) {
        case 0x4000: return select_page(WINDOW_4000, data);
        case 0x6000: return select_page(WINDOW_6000, data);
        case 0x8000: return select_page(WINDOW_8000, data);
        case 0xA000: return select_page(WINDOW_A000, data);
        case 0xFFFE: select_16k_page(WINDOW_4000, data); break;
        case 0xFFFF: select_16k_page(WINDOW_8000, data); break;
        default: break;
    }
    mscart_write_plain(address, data);
}

// The game mirrors its tiles by reading them back to front. Fetches are left alone.
u8 mscart_read_bitswap(u16 address) {
    const u8 byte = mscart_read_plain(address);
    if (address < WINDOW_START[WINDOW_4000] || address >= MSCART_RAM_WINDOW.start) return byte;
    const Window pair = address < WINDOW_START[WINDOW_8000] ? WINDOW_4000 : WINDOW_8000;
    return (*mscart_active.regs)[pair] & PAGE_REVERSE_BITS ? reverse_bits(byte) : byte;
}

}  // namespace

void mscart_install_8k_mapper() {
    for (u32 window = 0; window < WINDOW_COUNT; ++window) {
        select_page(window, (*mscart_active.regs)[window]);
    }
    if (mscart_active.mapper == MSMAPPER_8K_0000_FIXED) {
        mscart_map_reads({0x0000, WINDOW_SIZE}, mscart_active.rom.subspan(FIXED_PAGE_OFFSET));
    }
    if (mscart_active.mapper == MSMAPPER_8K_SWAP) {
        cpuz80_hook_reads(mscart_read_bitswap);
        cpuz80_hook_writes(mscart_write_8k_swap);
    } else {
        cpuz80_hook_writes(mscart_write_8k_regs);
    }
}
