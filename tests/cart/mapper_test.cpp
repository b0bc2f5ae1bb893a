// Bank switching on Mega Drive cartridges.
#include <gtest/gtest.h>

#include "cart/probe.h"

namespace {

// Has the guest write a cartridge's registers and then read stamps back, to find which page a bank
// shows. The cartridges are told apart by title, serial or checksums, so those values must stay as
// they are. A pause() marks where the state is saved; the checks after it then run in a second
// console, or in the same one once the test has altered the state. The probes run from RAM, so the
// ROM can be switched away beneath them.
const Cart PAGES_512K{.size = 5 * MB, .title = "SUPER STREET FIGHTER2"};
const Cart PAGES_32K{.checksum = 0x0000, .computed_checksum = 0x507C};
// This cartridge starts with the block at 0x7E000 shown at address 0, so the probe's code has to
// be there too.
const Cart BOOT_BLOCK{.checksum = 0xFFFF, .computed_checksum = 0xF863, .finish = [](Bytes& image) {
                          std::copy_n(&image[0], 4 * KB, &image[0x7E000]);
                      }};

Cart sf_cart(const char* serial, u16 checksum = 0) {
    return {.size = 4 * MB, .type = "SF", .serial = serial, .checksum = checksum};
}

// The probe must begin by checking the banks that it goes on to switch.
void check_resumed_and_reset(const Probe& probe, const Cart& cart) {
    probe.check_resumed(cart);
    Console console{probe.game(cart)};
    probe.check(console);
    console.reset();
    probe.check(console);
}

TEST(CartMapper, SwitchesSevenWindowsOf512K) {
    Probe probe;
    // Window 1 takes page 5, which begins at bank 0x28. 0xA130F1 is no window, so bank 0x00 stays.
    probe.expect_page(0x08, 0x08).write8(0xA130F3, 5).write8(0xA130F1, 5).z80_write8(0xA130FF, 9);
    probe.pause().expect_page(0x00, 0x00).expect_page(0x08, 0x28).expect_page(0x0F, 0x2F);
    probe.expect_page(0x10, 0x10).expect_code(0x3F8000, 0x4F8000).z80_expect8(0x384100, 0x48);
    check_resumed_and_reset(probe, PAGES_512K);
}

TEST(CartMapper, WrapsPagesBeyondTheLargestImage) {
    Probe probe;
    // The largest image has 20 pages: 21 becomes 1, and below the low byte 0xF3 becomes 3.
    probe.write8(0xA130F3, 21).expect_page(0x08, 0x08);
    probe.write16(0xA130F2, 0xFFF3).expect_page(0x0F, 0x1F);
    probe.pause().expect_page(0x30, 0x00).expect_page(0x31, 0x4E);
    Console console{probe.game(PAGES_512K)};
    Bytes state = probe.state_at_pause(console);
    // Banks in a state wrap at 0xA0: 0xEE becomes 0x4E.
    state[STATE_CART_BANKS + 0x30] = 0xA0;
    state[STATE_CART_BANKS + 0x31] = 0xEE;
    ASSERT_TRUE(console.load_state(state));
    probe.check(console);
}

TEST(CartMapper, OrsTheNumbersOf32KPages) {
    Probe probe;
    probe.expect_page(0x01, 0x01).write8(0x700000, 0x40).expect_page(0x0F, 0x0F);
    probe.write8(0x700000, 0x10).write8(0x700000, 0).expect_page(0x01, 0x01);
    // Slot n shows page n | 0x25: slot 2 shows 0x27, and slots 0, 1 and 5 all show 0x25. Only the
    // first megabyte is affected.
    probe.write8(0x7F0001, 0x25).pause();
    probe.expect_code(0x000000, 0x25 * 32 * KB).expect_code(0x008000, 0x25 * 32 * KB);
    probe.expect_code(0x010000, 0x27 * 32 * KB).expect_code(0x028000, 0x25 * 32 * KB);
    probe.z80_expect8(0x0F4100, 0x1F).expect_page(0x10, 0x10);
    check_resumed_and_reset(probe, PAGES_32K);
    probe.check_resumed({.checksum = 0x0000, .computed_checksum = 0x843C});
}

TEST(CartMapper, LeavesThe32KCopiesAloneForAStateThatDoesNotDescribeThem) {
    Probe probe;
    probe.write8(0x700000, 0x10).pause().expect_page(0x00, 0x08);
    Console console{probe.game(PAGES_32K)};
    Bytes state = probe.state_at_pause(console);
    EXPECT_EQ(state[STATE_CART_BANKS + 0x0F], 0x4F);
    // Spoils the bytes after the cartridge's part, so that the state says nothing of the copies.
    // Those already in this console must stay, and bank 0x00 still show page 0x08.
    std::fill(&state[STATE_CART_END], &state[STATE_CART_END + 16], 0x22);
    ASSERT_TRUE(console.load_state(state));
    probe.check(console);
}

TEST(CartMapper, ShowsOne64KPageThroughoutTheFirstMegabyte) {
    Probe probe;
    probe.expect_page(0x0F, 0x0F).write8(0x600000, 3).write8(0x600000, 0).expect_page(0x0F, 0x0F);
    // Of 0x17 the low four bits count, giving page 7.
    probe.write8(0x4F0018, 0x5A).write8(0x500008, 0xA5).write8(0x600000, 0x17).pause();
    probe.expect_page(0x00, 0x07).expect_code(0x0F0000, 0x070000).expect_page(0x10, 0x10);
    probe.expect8(0x400009, 0x5A).expect_open8(0x500008);
    check_resumed_and_reset(probe, {.checksum = 0x9490, .computed_checksum = 0x8180});
}

TEST(CartMapper, BootsFromABlockAndThenRepeatsAWindow) {
    Probe probe;
    probe.expect16(0x001800, stamp(0x7F800)).write8(0x404000, 1).write8(0x400000, 2);
    // Until the window is set, the boot block repeats up to 0x3FF800. Size 3 then means six banks,
    // and number 3 starts at 3 * 6 = 0x12; bank 0x3F is 3 into its window and shows 0x15.
    probe.expect16(0x3FF800, stamp(0x7F800)).write8(0x402000, 3).write8(0x400000, 3).pause();
    probe.expect_page(0x00, 0x12).expect_page(0x05, 0x17).expect_page(0x06, 0x12);
    probe.expect_code(0x3F0000, 0x150000).check_resumed(BOOT_BLOCK);
}

TEST(CartMapper, KeepsAWindowFromADamagedStateInsideTheCartridge) {
    Probe probe;
    // Writing 0 leaves the register at the 0xFF put there below. With two banks to a window, bank
    // 1 is 511, which wraps at 0xA0 to 0x1F.
    probe.write8(0x402000, 1).pause().write8(0x400000, 0).expect_page(0x01, (2 * 0xFF + 1) % 0xA0);
    Console console{probe.game(BOOT_BLOCK)};
    Bytes state = probe.state_at_pause(console);
    state[STATE_CART_REGISTERS] = 0xFF;
    ASSERT_TRUE(console.load_state(state));
    probe.check(console);
}

TEST(CartMapper, RotatesOnARead) {
    Probe probe;
    probe.expect_page(0x00, 0x00).expect16(0xA13020, 0xFFFF).pause();
    // The banks move on by 0x10 and wrap at 4 MB, so bank 0x30 shows page 0.
    probe.expect_page(0x00, 0x10).expect_page(0x2F, 0x3F).expect_page(0x30, 0x00);
    check_resumed_and_reset(probe,
                            {.size = 4 * MB, .checksum = 0x0000, .computed_checksum = 0x2326});
}

TEST(CartMapper, MakesTheImageWritable) {
    Probe probe;
    probe.write8(0xA130F3, 0).write16(0x054100, 0).expect_page(0x05, 0x05);
    probe.write8(0xA130F1, 0).write16(0x054100, 0x1234).z80_write8(0x054101, 0x56);
    probe.write8(0xA130F1, 1).write16(0x054100, 0).expect16(0x054100, 0x1256);
    probe.check({.checksum = 0x0000, .computed_checksum = 0xF9D1});
}

TEST(CartMapper, Sf001HasThreeModesAndALock) {
    Probe probe;
    probe.write8(0x0D00, 0x40).write8(0xA13005, 0).expect_page(0x00, 0x00);
    probe.write8(0x0E00, 0xC0).expect_open16(0x004100).z80_expect8(0x3F0000, 0xFF);
    // 0x1E00 works like 0x0E00. The value 0x80 puts pages 0x38 to 0x3B at the start and RAM at
    // 0x3C0000.
    probe.z80_write8(0x1E00, 0x80).pause().expect_page(0x00, 0x38).expect_page(0x03, 0x3B);
    probe.expect_page(0x04, 0x04).expect_page(0x3B, 0x3B);
    probe.write8(0x3C0001, 0x5A).expect8(0x3F0001, 0x5A);
    // 0x20 restores the plain map and locks it: the 0x80 after it does nothing.
    probe.write8(0x0E00, 0x20).expect_page(0x00, 0x00).expect_page(0x3C, 0x3C);
    probe.write8(0x0E00, 0x80).expect_page(0x00, 0x00).check_resumed(sf_cart("-001", 0x3E08));

    Probe ram_above_rom;
    ram_above_rom.write8(0x0E00, 0x80).expect_page(0x3F, 0x3F).expect8(0x400001, 0xFF);
    ram_above_rom.check(sf_cart("-001"));
}

TEST(CartMapper, Sf002MirrorsItsLowerHalf) {
    Probe probe;
    probe.write8(0x2000, 0x80).expect_page(0x20, 0x00);
    probe.expect_page(0x3B, 0x1B).expect_page(0x3C, 0x3C);
    probe.write16(0x2000, 0x7F).expect_page(0x20, 0x20).check(sf_cart("-002"));
}

TEST(CartMapper, Sf004SwitchesPagesModesAndRam) {
    Probe probe;
    probe.expect_page(0x05, 0x01).expect_open16(0x200000);
    probe.expect_open16(0x300000).write8(0x200001, 1);
    probe.write8(0x0D00, 0x80).expect8(0x200001, 0xFF);
    probe.write8(0x200001, 0x5A).expect8(0x2F0001, 0x5A);
    probe.write8(0x0D00, 0x00).expect_open8(0x200001);
    // The page number is in the high four bits and counts 256 KB: 0x30 is page 3, which starts at
    // bank 0x0C.
    probe.write8(0x0F00, 0x30).expect_page(0x00, 0x0C);
    probe.expect_page(0x1F, 0x0F).expect8(0xA13001, 0x30);
    // Now five windows show pages 3 to 7, and the space after them is open. When the first shows
    // page 7, the second wraps to page 0.
    probe.write8(0x0E00, 0xC0).expect_page(0x13, 0x1F).expect_open16(0x144100);
    probe.write8(0x0F00, 0x70).write8(0x0D00, 0x80).pause();
    probe.write8(0x200001, 0x77).expect8(0x200001, 0x77);
    probe.expect_page(0x03, 0x1F).expect_page(0x04, 0x00).expect8(0xA13001, 0x70);
    probe.write8(0x0E00, 0xA0).expect_open16(0x004100);
    probe.write8(0x0E00, 0x00).expect_page(0x14, 0x1C);
    // The page is locked by now: bank 0x00 keeps 7 * 4 = 0x1C.
    probe.write8(0x0F00, 0x00).expect_page(0x00, 0x1C).check_resumed(sf_cart("-004"));
}

TEST(CartMapper, T5740SwitchesThreeWindowsAndMirrorsItsHeader) {
    Probe probe;
    // Of 0x18 the low four bits count: page 8, at bank 0x40. 0xA13001 moves no window, so bank
    // 0x20 stays.
    probe.expect_page(0x28, 0x28).write8(0xA13003, 0x18).write8(0xA13005, 1).write8(0xA13007, 9);
    probe.write8(0xA13001, 2).pause().expect_page(0x20, 0x20).expect_page(0x28, 0x40);
    probe.expect_page(0x37, 0x0F).expect_code(0x380000, 0x480000);
    // Byte reads from 0x018100 give the header's letters, but a word read there gives the ROM.
    probe.expect8(0x018101, 'E').z80_expect8(0x018100, 'S').expect16(0x018100, stamp(0x018100));
    probe.expect8(0x018201, 0x82).expect8(0x0180FF, 0x80);
    check_resumed_and_reset(probe, {.size = 5 * MB, .serial = " T-574023-00"});
}

}  // namespace
