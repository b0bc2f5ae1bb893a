// Cartridges without a board of their own.
#include <gtest/gtest.h>

#include "cart/probe.h"

namespace {

TEST(CartRom, IsPaddedToAPowerOfTwoAndRepeated) {
    Probe probe;
    probe.expect_page(0x10, 0x10).expect16(0x110000, 0xFFFF).expect16(0x1FFFFE, 0xFFFF);
    probe.expect_page(0x25, 0x05).expect_code(0x258000, 0x058000).z80_expect8(0x254100, 0x05);
    probe.write16(0x054100, 0).z80_write8(0x054100, 0).expect_page(0x05, 0x05);
    probe.expect_open16(0x400000).expect_open8(0x7F0001).z80_expect8(0x400000, 0xFF);
    probe.check({.size = 0x110000});

    Probe{}.expect16(0x008000, 0xFFFF).expect_page(0x3F, 0).check({.size = 32 * KB});
}

TEST(CartRom, OfOneByteRuns) {
    Console console{Game{"tiny.gen", {0x42}}};
    console.run_frames(2);
    const Bytes state = console.save_state();
    EXPECT_EQ(Bytes(&state[STATE_CART_BANKS], &state[STATE_CART_BANKS + 0x20]), Bytes(0x20, 0));
}

TEST(CartRom, OfSonicAndKnucklesHasNoMirror) {
    Probe{}.expect16(0x214100, 0xFFFF).check({.title = "SONIC & KNUCKLES"});
}

TEST(CartRom, InTwoChipsIsSelectedByA20) {
    Probe probe;
    probe.expect_page(0x04, 0).expect_page(0x14, 4).expect_page(0x24, 0).expect_page(0x3F, 7);
    probe.check({.size = 512 * KB, .serial = " 00004054-01"});
    Probe{}.expect_page(0x04, 4).check({.size = MB, .serial = " 00004054-01"});
}

TEST(CartRom, OfTenMegabytesIsLinear) {
    Probe probe;
    for (const u32 bank : {0x20, 0x40, 0x7F, 0x80, 0x81, 0x9F}) probe.expect_page(bank, bank);
    probe.expect_code(0x9F8000, 0x9F8000).z80_expect8(0x904100, 0x90).check({.size = 10 * MB});
}

TEST(CartRom, IsRotatedByAWriteToTheTimeArea) {
    Probe probe;
    probe.write8(0xA13005, 0).pause().expect_page(0x00, 0x05).expect_page(0x3A, 0x3F);
    probe.expect_page(0x3B, 0x00).expect_code(0x010000, 0x060000).check_resumed({.size = 4 * MB});
}

TEST(CartRom, LeavesNothingToTheNextGame) {
    Console console{Probe{}.game({.size = 4 * MB, .checksum = 0, .computed_checksum = 0x9D0E})};
    console.run_to_end();

    // Rotation reaches beyond the padded image.
    Probe next;
    next.expect_open16(0xA13000).write8(0xA13010, 0).expect16(0x004100, 0);
    ASSERT_TRUE(console.load(next.game({.size = MB})));
    next.check(console);
}

TEST(JCart, HasPadPortsWhenListedAndSmallEnough) {
    constexpr u16 NO_BUTTONS = 0x3F7F;
    Probe with, without;
    with.write16(0x380000, 1).expect16(0x380000, NO_BUTTONS).expect16(0x3FFFFE, NO_BUTTONS);
    with.write16(0x3FFFFE, 0).expect16(0x380000, 0x3333).expect8(0x3F4100, 0x1F);
    with.write8(BACKUP_CONTROL, 0).expect_page(0x38, 0x18);  // which takes the ports away
    with.check({.serial = " T-120096-50"});
    with.check({.serial = " 00000000-00", .checksum = 0x168B});

    without.expect_page(0x38, 0x18).check({.serial = " 00000000-00", .checksum = 0x168C});
    Probe{}
        .expect_page(0x38, 0x38)
        .check({.size = 0x390000, .serial = " T-120066-00", .checksum = 0x16A4});
}

TEST(JCart, GivesPortBBackAfterAnyNumberOfBringUps) {
    constexpr unsigned EMPTY_PORT = 0;

    // With TH low a pad pulls two lines down, and an empty port none.
    const auto port_b_reads = [](u8 value) {
        return Probe{}.write8(control_of(DATA_B), 0x40).write8(DATA_B, 0).expect8(DATA_B, value);
    };
    const Probe pad = port_b_reads(0x33), nothing = port_b_reads(0x3F);

    Console console{nothing.game(), {.controllers = {{1, EMPTY_PORT}}}};
    nothing.check(console);
    ASSERT_TRUE(console.load(pad.game({.serial = " T-120096-50"})));
    console.set_option("region_detect", "ntsc-j");
    console.run_frames(1);
    pad.check(console);
    ASSERT_TRUE(console.load(nothing.game()));
    nothing.check(console);
}

TEST(CartOnMegaCd, LeavesTheExpansionBanksToTheMegaCd) {
    ConsoleSetup setup{.options = {{"lock_on", "game genie"}}};
    setup.files["bios_CD_U.bin"] = stamped_bytes(128 * KB, 0xB00000);
    setup.files["ggenie.bin"] = stamped_bytes(32 * KB, 0xC00000);

    // The checksums name a board whose registers are in bank 0x40, and the title an SVP.
    Probe probe;
    probe.expect_page(0x00, 0x00).expect_page(0x30, 0x10).expect16(0x400000, stamp(0xB00000));
    probe.pause().expect_page(0x41, 0xB1).expect_open16(0xA15000);
    probe.check_resumed({.title = "FLUX Virtua Racing", .checksum = 0, .computed_checksum = 0xED61},
                        setup);
}

}  // namespace
