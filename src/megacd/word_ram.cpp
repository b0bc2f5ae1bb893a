// The word RAM's arrangements, and its dot and cell images.
#include "megacd/word_ram.h"

#include <algorithm>
#include <bit>

#include "megacd/registers.h"

namespace {

// The byte that holds the pixels of an even address (high half) and of the next (low half).
template <u32 bank>
u8& pixel_pair(u32 address) {
    // Addresses 6 and 7 share byte 3, and addresses past the bank's end wrap around.
    return mcd_state.word_ram_1m[bank][byte_lane(address / 2 % WORDRAM_BANK_SIZE)];
}

constexpr u32 pixel_shift(u32 address) { return is_odd(address) ? 0 : 4; }

template <u32 bank>
u32 wordram_read8_dot(u32 address) {
    return pixel_pair<bank>(address) >> pixel_shift(address) & WORDRAM_PIXEL_MASK;
}

// One stored byte spreads over a word, a pixel in the low half of each byte: $AB reads as $0A0B.
template <u32 bank>
u32 wordram_read16_dot(u32 address) {
    const u8 pair = pixel_pair<bank>(address);
    return make_word(pair >> 4, pair & WORDRAM_PIXEL_MASK);
}

template <u32 bank>
void wordram_write8_dot(u32 address, u32 value) {
    const u32 old_pixel = wordram_read8_dot<bank>(address);
    const u32 new_pixel =
        wordram_prioritize(mcd_priority_mode(), old_pixel, value & WORDRAM_PIXEL_MASK);
    // Flipping just the bits that differ leaves the neighbouring pixel alone. At an even address,
    // changing 3 to 5 in $3C flips $60 and gives $5C.
    pixel_pair<bank>(address) ^= (old_pixel ^ new_pixel) << pixel_shift(address);
}

// Each pixel goes through the priority mode on its own. The upper four bits of both bytes are
// masked off.
template <u32 bank>
void wordram_write16_dot(u32 address, u32 value) {
    wordram_write8_dot<bank>(address & ~1u, high_byte(value));
    wordram_write8_dot<bank>(address | 1, value);
}

// A bank holds five bitmaps, 512 pixels wide and 256, 128, 64, 32 and 32 lines high. The cell
// image walks down each of them in columns of eight pixels.
constexpr u32 cell_image_offset(u32 address) {
    constexpr u32 LINE_BYTES = 256;
    constexpr u32 COLUMN_BYTES = 4;
    const u32 offset = address % WORDRAM_BANK_SIZE;
    // The shift brings the offset's top bit, bit 16, to bit 31, so the leading ones tell the
    // bitmap: none below $10000 (256 lines), one from $10000 (128), two from $18000 (64). The last
    // two bitmaps are both 32 lines high, hence the cap at 3.
    const int height_log2 = 8 - std::min(std::countl_one(offset << 15), 3);
    const u32 height = 1 << height_log2;
    // Each bitmap starts at a multiple of its own size, so a mask finds the place within it.
    const u32 within_bitmap = offset & (height * LINE_BYTES - 1);
    const u32 line = within_bitmap / COLUMN_BYTES & (height - 1);
    const u32 column = within_bitmap / COLUMN_BYTES >> height_log2;
    return offset - within_bitmap + line * LINE_BYTES + column * COLUMN_BYTES +
           offset % COLUMN_BYTES;
}

template <u32 bank>
u8* cell_word(u32 address) {
    return &mcd_state.word_ram_1m[bank][cell_image_offset(address) & ~1u];
}

template <u32 bank>
u32 wordram_read8_cell(u32 address) {
    return cell_word<bank>(address)[byte_lane(address & 1)];
}

template <u32 bank>
u32 wordram_read16_cell(u32 address) {
    return load_word(cell_word<bank>(address));
}

// Unlike the dot image, this stores whole bytes and ignores the priority mode.
template <u32 bank>
void wordram_write8_cell(u32 address, u32 value) {
    cell_word<bank>(address)[byte_lane(address & 1)] = low_byte(value);
}

template <u32 bank>
void wordram_write16_cell(u32 address, u32 value) {
    store_word(cell_word<bank>(address), value);
}

template <u32 bank>
constexpr McdHandlers DOT_IMAGE{wordram_read8_dot<bank>, wordram_read16_dot<bank>,
                                wordram_write8_dot<bank>, wordram_write16_dot<bank>};

template <u32 bank>
constexpr McdHandlers CELL_IMAGE{wordram_read8_cell<bank>, wordram_read16_cell<bank>,
                                 wordram_write8_cell<bank>, wordram_write16_cell<bank>};

// The 2M arrangement takes its words from the two banks in turn.
void for_each_word(auto move) {
    auto& [bank0, bank1] = mcd_state.word_ram_1m;
    for (std::size_t offset = 0; offset < WORDRAM_BANK_SIZE; offset += 2) {
        // At offset 2, bank 0 pairs with 2M offset 4 and bank 1 with 6.
        move(&bank0[offset], &mcd_state.word_ram_2m[2 * offset]);
        move(&bank1[offset], &mcd_state.word_ram_2m[2 * offset + 2]);
    }
}

}  // namespace

// Each arrangement has its own array and only the current one is up to date. Call this only when
// the mode really changes, or a stale copy overwrites the live data.
void wordram_switch_mode(u8 memory_mode) {
    if (memory_mode & MCD_MODE_1M) {
        for_each_word([](u8* in_1m, u8* in_2m) { store_word(in_1m, load_word(in_2m)); });
    } else {
        for_each_word([](u8* in_1m, u8* in_2m) { store_word(in_2m, load_word(in_1m)); });
    }
}

// Handlers take no bank argument, so each bank has its own instance, chosen here.
McdHandlers wordram_dot_image(u32 bank) { return bank ? DOT_IMAGE<1> : DOT_IMAGE<0>; }

McdHandlers wordram_cell_image(u32 bank) { return bank ? CELL_IMAGE<1> : CELL_IMAGE<0>; }
