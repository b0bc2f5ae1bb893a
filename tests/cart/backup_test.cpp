// Battery RAM.
#include <gmock/gmock.h>

#include "cart/probe.h"

using testing::Each;
using testing::ElementsAre;

namespace {

// Checks where battery RAM appears, when it can be written and how it outlives resets and saved
// states. Each test chains accesses and expected values into a Probe, makes a game of it for a
// Console and lets check judge the run. What the CPUs cannot see is read from outside, through
// save_ram and the saved state's bank table. One Probe often serves several carts, so that
// different headers are held to the same behaviour.
TEST(BatteryRam, LiesInTheSaveFileInAddressOrder) {
    Probe writer;
    writer.expect16(0x200000, 0xFFFF).write16(0x200000, 0x1234).write8(0x20FFFF, 0x56);
    writer.z80_write8(0x200002, 0x78);
    Console first{writer.game()};
    writer.check(first);
    // The save data is read only after a reset, so this also shows that a reset keeps it.
    first.reset();
    const auto saved = first.save_ram();
    ASSERT_EQ(saved.size(), 64 * KB);
    // The fourth byte was never written and still has the 0xFF of fresh RAM.
    EXPECT_THAT(saved.first(4), ElementsAre(0x12, 0x34, 0x78, 0xFF));
    EXPECT_EQ(saved.back(), 0x56);

    Probe reader;
    reader.expect8(0x200000, 0x12).expect16(0x20FFFE, 0xFF56).z80_expect8(0x200001, 0x34);
    Console second{reader.game()};
    std::ranges::copy(saved, second.save_ram().begin());
    reader.check(second);
}

// A case's bank is bits 16 to 23 of the RAM's address, and NONE means no RAM at all. The cases
// include headers whose range ends before it starts, has extra high bits (0x20280000 lands in bank
// 0x28) or is overruled by the serial number or checksum.
TEST(BatteryRam, IsWhereTheHeaderOrTheGameSaysItIs) {
    constexpr u32 NONE = 0;
    constexpr std::size_t OVER_2MB = 2 * MB + 64 * KB;
    const struct {
        Cart cart;
        u32 bank;
    } cases[] = {
        {{.size = 512 * KB}, 0x20},
        {{.size = OVER_2MB}, NONE},
        {{.ram = DeclaredRam{0x300001, 0x303FFF}}, 0x30},
        {{.ram = DeclaredRam{0x300001, 0x1FFFFF}}, 0x30},
        {{.ram = DeclaredRam{0x20280000, 0x2028FFFF}}, 0x28},
        {{.ram = DeclaredRam{0xFF0000, 0xFFFFFF}}, NONE},
        {{.serial = " T-26013 -00", .ram = DeclaredRam{0xFF0000, 0xFFFFFF}}, 0x20},
        {{.size = 5 * MB, .ram = DeclaredRam{0x600001, 0x603FFF}}, 0x60},
        {{.checksum = 0x8104, .computed_checksum = 0xAEAA}, 0x40},
        {{.checksum = 0x8104, .computed_checksum = 0x8DBA}, 0x40},
        {{.type = "SF", .serial = "-001", .checksum = 0x3E08}, 0x3C},
        {{.type = "SF", .serial = "-001"}, 0x40},
        {{.title = "SONIC & KNUCKLES"}, NONE},
        {{.size = MB, .title = "SONIC THE    HEDGEHOG 2"}, NONE},
        {{.size = MB, .serial = " T-113016-00"}, NONE},
    };
    for (const auto& test : cases) {
        // The loop variable is a reference, so this difference is the case's index. A copy would
        // not point into the array.
        SCOPED_TRACE(&test - cases);
        // Bank 0x30 gives 0x301235, and the same offset, 0x1235, must then hold the byte in the
        // save data.
        const u32 address = test.bank << 16 | 0x1235;
        Probe probe;
        if (test.bank != NONE) probe.write8(address, 0x5A).expect8(address, 0x5A);
        Console console{probe.game(test.cart)};
        probe.check(console);
        ASSERT_EQ(console.save_ram().empty(), test.bank == NONE);
        if (test.bank == NONE) continue;
        EXPECT_EQ(console.save_ram()[0x1235], 0x5A);
    }
}

TEST(BatteryRam, UnderTheRomIsSwitchedInAndProtected) {
    Probe probe;
    probe.expect_page(0x20, 0x20).write8(0x200001, 0x11);
    // Reading 0xFF shows that the 0x11 written while the ROM was in place never reached the RAM.
    probe.write8(BACKUP_CONTROL, 1).expect8(0x200001, 0xFF).write8(0x200001, 0x22);
    // Value 3 keeps the RAM in view but protects it, so 0x33 and 0x44 are both lost and 0x22
    // remains. The neighbouring bank 0x21 shows ROM throughout.
    probe.write8(BACKUP_CONTROL, 3).write8(0x200001, 0x33).z80_write8(0x200001, 0x44);
    probe.expect8(0x200001, 0x22).expect_page(0x21, 0x21);
    probe.write8(BACKUP_CONTROL, 0).expect_page(0x20, 0x20).z80_expect8(0x204100, 0x20);

    probe.check({.size = 4 * MB, .ram = DeclaredRam{0x200001, 0x203FFF}});
    probe.check({.size = 4 * MB, .title = "SONIC & KNUCKLES"});
    for (const char* serial : {" T-50086 -00", " ACLD007 -00", " T-50286 -00"}) {
        probe.check({.size = 4 * MB, .serial = serial});
    }
}

TEST(BatteryRam, ComesAndGoesWithAStateThatDoesNotHoldIt) {
    const Cart cart{.size = 4 * MB, .ram = DeclaredRam{0x200001, 0x203FFF}};
    Probe switched_in;
    switched_in.write8(BACKUP_CONTROL, 1).write8(0x200001, 0x11).pause();
    // The resumed console has the RAM switched in, but not the 0x11 written before the pause: the
    // state carries the mapping, not the contents.
    switched_in.expect8(0x200001, 0xFF).write16(0x200000, 0x1234).expect8(0x200000, 0x12);
    switched_in.check_resumed(cart);

    Probe switched_out;
    switched_out.pause().write16(0x204100, 0).expect_page(0x20, 0x20).write8(BACKUP_CONTROL, 1);
    Console console{switched_out.game(cart)};
    const Bytes before = switched_out.state_at_pause(console);
    switched_out.check(console);
    EXPECT_EQ(before[STATE_CART_BANKS + 0x20], 0x20);
    // In the bank table 0xFF marks the switched-in RAM, where the ROM's own page number stood
    // before.
    EXPECT_EQ(console.save_state()[STATE_CART_BANKS + 0x20], 0xFF);
    ASSERT_TRUE(console.load_state(before));
    switched_out.check(console);
    // Had loading left the RAM switched in, the second run's write of 0 to 0x204100 would have
    // landed in it.
    EXPECT_THAT(console.save_ram(), Each(0xFF));
}

TEST(BatteryRam, IsAbsentFromAnImageThatFillsItsPlace) {
    constexpr std::size_t SIZE = 9 * MB;
    const Cart carts[] = {
        {.size = SIZE, .ram = DeclaredRam{0x200001, 0x203FFF}},
        {.size = SIZE, .serial = " T-50176 -00"},
        {.size = SIZE, .serial = " T-574023-00"},
        {.size = SIZE, .type = "SF", .serial = "-001"},
        {.size = SIZE, .type = "SF", .serial = "-004"},
        {.size = SIZE, .checksum = 0xFFFF, .computed_checksum = 0x3632},
    };
    Probe probe;
    probe.write8(BACKUP_CONTROL, 1).write8(0x0D01, 0x80).write8(0x0E01, 0x80);
    probe.write16(0x204100, 0x1234).write16(0x3F4100, 0x1234).pause().write16(0x3F4100, 0x1234);
    // Bank 0x3E is to show page 0x80, at 8 MB, which exists because the image has 9 MB.
    probe.expect_code(0x3E0000, 0x800000);
    for (const Cart& cart : carts) {
        SCOPED_TRACE(&cart - carts);
        Console console{probe.game(cart)};
        Bytes state = probe.state_at_pause(console);
        state[STATE_CART_BANKS + 0x3E] = 0x80;
        // Claims RAM for bank 0x3F on a cart that has none. The write to 0x3F4100 after the pause
        // then runs against that entry.
        state[STATE_CART_BANKS + 0x3F] = 0xFF;
        ASSERT_TRUE(console.load_state(state));
        probe.check(console);
        EXPECT_EQ(console.save_ram().data(), nullptr);
        EXPECT_EQ(console.save_ram().size(), 0u);
    }
}

}  // namespace
