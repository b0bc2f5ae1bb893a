// The SVP board as the 68000 sees it: the DRAM, its two cell views and the mailbox.
#include "cart/svp/svp.h"

#include <algorithm>
#include <new>
#include <span>
#include <utility>

#include "cart/banks.h"
#include "cart/svp/svp_board.h"

namespace {

constexpr u32 SVP_BOARD_SIZE = 0x40500;
static_assert(sizeof(SvpBoard) <= SVP_BOARD_SIZE);

constexpr BankRange DRAM_BANKS{0x30, 0x31};
constexpr u32 DRAM_PAGE = cart_page_of(CART_SVP_AREA + offsetof(SvpBoard, dram));
constexpr u32 TALL_VIEW_BANK = 0x39;
constexpr u32 SHORT_VIEW_BANK = 0x3A;

// Offsets in the page at $A15000.
constexpr u8 MAILBOX_XST = 0x00;
constexpr u8 MAILBOX_XST_MIRROR = 0x02;
constexpr u8 MAILBOX_PM0 = 0x04;
constexpr u8 MAILBOX_BYTES = 0x06;

// The DSP sleeps on two words of the DRAM until the 68000 makes them nonzero.
void svp_write_dram16(u32 address, u32 data) {
    const auto word = static_cast<u16>(data);
    svp_board->dram[static_cast<u16>(address / 2)] = word;
    if (word == 0) return;
    if (address == 0x30FE06) svp_board->ssp.wait_flags &= ~SSP_WAIT_30FE06;
    if (address == 0x30FE08) svp_board->ssp.wait_flags &= ~SSP_WAIT_30FE08;
}

// A view transposes blocks of the DRAM's first 32 KB. A block is `rows` rows of 64 words; the view
// goes down each column in turn, and shows every word twice.
template <u32 rows>
u32 read_cell_view(u32 address) {
    constexpr u32 COLUMNS = 64;
    const u32 position = bank_offset(address) / 4;
    const u32 row = position % rows;
    const u32 column = position / rows % COLUMNS;
    const u32 block = position / (rows * COLUMNS);
    return svp_board->dram[(block * rows + row) * COLUMNS + column];
}

constexpr ReadHandler svp_read_cell_390000 = read_cell_view<32>;
constexpr ReadHandler svp_read_cell_3a0000 = read_cell_view<16>;

}  // namespace

// Byte accesses and the Z80's window keep the handlers of the ROM that the board's banks replace.
void svp_init() {
    const auto area = cart_area(CART_SVP_AREA, SVP_BOARD_SIZE);
    std::ranges::fill(area, 0);
    svp_board = new (area.data()) SvpBoard{};
    ssp_init();

    cart_show_pages(DRAM_BANKS, DRAM_PAGE);
    for (u32 bank = DRAM_BANKS.first; bank <= DRAM_BANKS.last; ++bank) {
        cpu_main.memory_map[bank].read_word = nullptr;
        cpu_main.memory_map[bank].write_word = svp_write_dram16;
    }
    cpu_main.memory_map[TALL_VIEW_BANK].read_word = svp_read_cell_390000;
    cpu_main.memory_map[SHORT_VIEW_BANK].read_word = svp_read_cell_3a0000;
}

void svp_reset() {
    const auto rom_part = std::span{svp_board->program}.subspan(SSP_IRAM_WORDS);
    std::memcpy(rom_part.data(), &cartridge.rom[SSP_IRAM_WORDS * 2], rom_part.size_bytes());

    SspContext& ssp = svp_board->ssp;
    ssp.regs[SSP_REG_CONST] = 0xFFFF;
    ssp.regs[SSP_REG_ST] = 0;
    ssp.regs[SSP_REG_STACK] = 0;
    ssp.regs[SSP_REG_PC] = SSP_PROGRAM_START;
    ssp.wait_flags = 0;
}

u32 svp_read_mailbox(u32 address) {
    if (!svp_board) return bus_read16_open(address);
    auto& regs = svp_board->ssp.regs;
    switch (low_byte(address)) {
        case MAILBOX_XST:
        case MAILBOX_XST_MIRROR: return regs[SSP_REG_XST];
        case MAILBOX_PM0:
            return std::exchange(regs[SSP_REG_PM0], regs[SSP_REG_PM0] & ~SSP_PM0_DSP_WROTE);
        default: return bus_read16_open(address);
    }
}

// A byte read is a word cycle with one strobe: the register answers, and has the same effect.
u32 svp_read8_mailbox(u32 address) {
    if (!svp_board || low_byte(address) >= MAILBOX_BYTES) return bus_read8_open(address);
    return byte_of_word(svp_read_mailbox(address & ~1u), address);
}

void svp_write_mailbox(u32 address, u32 data) {
    const u8 offset = low_byte(address);
    if (!svp_board || (offset != MAILBOX_XST && offset != MAILBOX_XST_MIRROR)) return;
    SspContext& ssp = svp_board->ssp;
    ssp.regs[SSP_REG_XST] = static_cast<u16>(data);
    ssp.regs[SSP_REG_PM0] |= SSP_PM0_68000_WROTE;
    ssp.wait_flags &= ~SSP_WAIT_XST;
}
