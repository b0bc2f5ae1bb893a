// The chips that a game asks for proof that it is on its own cartridge.
#include <gmock/gmock.h>

#include "cart/probe.h"

using testing::ElementsAre;

namespace {

Cart listed(u16 checksum, u16 computed_checksum) {
    return {.size = MB, .checksum = checksum, .computed_checksum = computed_checksum};
}

const Cart PAD_REGISTER_CART = listed(0xFFFF, 0x3632);

Cart asic_cart(std::size_t size = MB) {
    return {.size = size, .computed_checksum = 0xF894, .finish = [](Bytes& image) {
                std::ranges::copy(Bytes{0x60, 0x00, 0x01, 0xF6}, &image[8]);
            }};
}

TEST(CartProtection, FixedKeysReadBack) {
    constexpr u32 KEY = 0x400000, TIME = 0xA13000;
    const struct {
        u16 checksum, computed_checksum;
        std::map<u32, u16> words;
    } cases[] = {
        {0x0000, 0x9C5E, {{KEY + 0x46, 0xAB}}},
        {0x0000, 0x3B95, {{KEY, 0x90}, {KEY + 0x1000, 0xD3}}},
        {0x0C44, 0xBA81, {{KEY + 6, 0x0000}}},
        {0xFB40, 0x4BED, {{KEY + 2, 0xAA00}, {KEY + 6, 0xF000}}},
        {0xFFFF, 0x0903, {{KEY + 4, 0xC900}}},
        {0x0000, 0x1585, {{KEY, 0x5500}, {KEY + 2, 0x0F00}, {KEY + 4, 0xAA00}, {KEY + 6, 0xF000}}},
        {0x0000, 0x16CD, {{KEY, 0x55}, {KEY + 2, 0x0F}}},
        {0x0000, 0x5843, {{KEY, 0x55}, {KEY + 2, 0x0F}, {KEY + 4, 0xAA}, {KEY + 6, 0xF0}}},
        {0x0080, 0x3DBA, {{KEY, 0x55}, {KEY + 2, 0x0F}, {KEY + 4, 0xC9}, {KEY + 6, 0x18}}},
        {0xFFFF, 0xD472, {{KEY, 0x63}, {KEY + 2, 0x98}, {KEY + 4, 0xC9}, {KEY + 6, 0x18}}},
        {0x0000, 0x0C5B, {{KEY, 0x63}, {KEY + 2, 0x98}, {KEY + 4, 0xC9}, {KEY + 6, 0xF0}}},
        {0x0000, 0xD0A0, {{0x480000, 0xAA}, {0x4BFFFE, 0xAA}, {0x4F1234, 0xF0}}},
        {0x0000, 0x9D0E, {{TIME, 0x0C}, {KEY + 4, 0xC9}, {KEY + 6, 0xF0}}},
        {0xC65A, 0xC65A, {{TIME, 0x00}}},
        {0xFFFF, 0x0474, {{TIME, 0x0A}}},
        {0x2020, 0xB4EB, {{TIME, 0x1C}}},
        {0xD6FC, 0x6319, {{TIME, 0x14}, {TIME + 2, 0x01}, {TIME + 0x3E, 0x1F}}},
        {0x7F7F, 0x2AAD, {{TIME, 0x28}, {TIME + 2, 0x01}, {TIME + 0x3E, 0x1F}}},
    };
    for (const auto& [checksum, computed_checksum, words] : cases) {
        SCOPED_TRACE(testing::Message{} << std::hex << computed_checksum);
        Probe probe;
        for (const auto& [address, word] : words) {
            probe.write16(address, 0x77).expect16(address, word);
        }
        probe.expect_open8(0x400009).check(listed(checksum, computed_checksum));
    }
    Probe{}.expect_open16(KEY + 0x46).check(listed(0x0001, 0x9C5E));
    Probe{}.expect_open16(KEY + 0x46).check(listed(0x0000, 0x9C5F));
}

TEST(CartProtection, LatchesKeepWhatIsWrittenThroughAStateAndAReset) {
    const Cart cart = listed(0x30B9, 0x1C2A);
    Probe probe;
    probe.write16(0x400000, 0xFF12).z80_write8(0x400004, 0x34).pause();
    probe.expect8(0x400002, 0x12).z80_expect8(0x400006, 0x34).expect_open8(0x400001);
    probe.check_resumed(cart);

    Console console{probe.game(cart)};
    probe.check(console);
    console.reset();
    EXPECT_EQ(console.save_state()[STATE_CART_REGISTERS + 1], 0x34);
}

TEST(CartProtection, WriteOnlyLatchesShowOnlyInAState) {
    Probe probe;
    probe.write8(0x400000, 0x12).write8(0x400001, 0x34).write8(0x400002, 0x56);
    probe.expect_open16(0x400000);
    for (const auto& [cart, latched] :
         {std::pair{listed(0xA697, 0xA697), 0x12}, {listed(0x8104, 0x0517), 0x34}}) {
        Console console{probe.game(cart)};
        probe.check(console);
        EXPECT_EQ(console.save_state()[STATE_CART_REGISTERS], latched);
    }
}

TEST(CartProtection, TimeAreaLatchesReadBackHalved) {
    Probe probe;
    probe.expect16(0xA1303E, 0x0F).write16(0xA13002, 0x55).expect16(0xA13002, 0x2A);
    probe.expect_page(0x00, 0x00).check(listed(0xD6FC, 0x1EB1));
}

TEST(CartProtection, CounterIsSetABitAtATime) {
    Probe probe;
    probe.expect16(0x400002, 0xFFFF).write16(0x400004, 1).write16(0x40000A, 1).write16(0x400004, 0);
    probe.write16(0x400002, 1).write16(0x40000C, 1).expect16(0x400002, 0x08);
    probe.write16(0x400006, 1).write16(0x400008, 1);
    probe.expect16(0x400012, 0x0E).expect_open16(0x400004);
    probe.write16(0x400000, 1).expect8(0x400003, 0xFF).check(listed(0x0000, 0xC2F0));
}

TEST(CartProtection, ScramblerHasFourModes) {
    Probe probe;
    probe.write8(0x600001, 0x93).expect8(0x600005, 0x26);
    probe.write8(0x600003, 1).expect8(0x600005, 0x49).write8(0x600003, 6).expect8(0x600005, 0x39);
    probe.write8(0x6F000B, 3).expect8(0x61234D, 0xC9).expect8(0x600001, 0x93);
    probe.check(listed(0x4EB9, 0x5D8B));
}

TEST(CartProtection, AsicComputes) {
    Probe probe;
    probe.write16(0x610002, 0x00).write16(0x640000, 0xF0).write16(0x640002, 0x3C);
    probe.write16(0x670000, 0x40).expect16(0x670000, 0x00).expect16(0x650000, 0x00);
    probe.write16(0x690002, 0x80).expect16(0x670000, 0x30).z80_expect8(0x6F0001, 0x30);
    probe.write16(0x670000, 0x00).write16(0x640000, 0x35).expect16(0x670000, 0xCA);
    probe.expect16(0x670002, 0x4A);

    // Commands: load the second result, then mix two arguments into the first.
    probe.write16(0x600000, 1).write16(0x600002, 0x57);
    probe.expect16(0x660004, 0x56).expect16(0x660006, 0x57);
    probe.write16(0x600000, 0).write16(0x600002, 0x0F);
    probe.expect16(0x660000, (0x57 ^ 0xFF ^ 0x0F) & 0xFE);

    // Reading the logic's first word latches a result.
    probe.write16(0x670000, 0x80).expect16(0x670000, 0xCA).expect16(0x660002, 0x65);
    probe.write16(0x640002, 0x7F).write16(0x670000, 0xA0).expect16(0x670002, 0x4A);
    probe.expect16(0x66000E, 0x102).expect16(0x670000, 0xCA).expect16(0x660008, 0xFC);

    Console console{probe.game(asic_cart())};
    probe.check(console);
    EXPECT_THAT(console.save_ram().first(9),
                ElementsAre(0x00, 0x0F, 0x80, 0x35, 0x7F, 0xA0, 0x64, 0x56, 0xFC));
}

TEST(CartProtection, AsicSwitchesPagesAndKeepsItsUnusedBanksOpen) {
    Probe probe;
    probe.pause().expect_page(0x09, 0x01).expect_open16(0x100000).expect_open16(0x200000);
    probe.write16(0x200000, 0).write16(0x610002, 0).write16(0x670000, 0x08).expect_page(0x60, 0x0F);
    probe.write16(0x610002, 0x80).write16(0x670000, 0x08);
    probe.expect_page(0x60, 0x0A).expect_page(0x68, 0x0A);
    probe.write16(0x600000, 7).write16(0x600002, 0x14).expect_page(0x61, 0x0D);
    probe.expect_code(0x690000, 0x0D0000).expect_page(0x62, 0x0F).check_resumed(asic_cart());

    Probe{}
        .write16(0x600000, 1)
        .write16(0x600002, 0)
        .expect16(0x660004, 0xFF)
        .check(asic_cart(9 * MB));
}

TEST(CartProtection, PadRegistersShowTheButtons) {
    const struct {
        unsigned button;
        u8 port, value;
    } cases[] = {
        {RETRO_DEVICE_ID_JOYPAD_Y, 0x43, 0x7F},     {RETRO_DEVICE_ID_JOYPAD_B, 0x43, 0xEF},
        {RETRO_DEVICE_ID_JOYPAD_START, 0x43, 0xDF}, {RETRO_DEVICE_ID_JOYPAD_UP, 0x45, 0xF7},
        {RETRO_DEVICE_ID_JOYPAD_DOWN, 0x45, 0xEF},  {RETRO_DEVICE_ID_JOYPAD_RIGHT, 0x47, 0xFC},
        {RETRO_DEVICE_ID_JOYPAD_LEFT, 0x49, 0xFC},  {RETRO_DEVICE_ID_JOYPAD_A, 0x49, 0xFE},
    };
    for (const auto& [button, port, value] : cases) {
        Probe probe;
        probe.pause();
        for (const u8 read : {0x43, 0x45, 0x47, 0x49}) {
            probe.expect8(0x200000 + read, read == port ? value : 0xFF);
        }
        Console console{probe.game(PAD_REGISTER_CART)};
        console.press(0, button);
        probe.check(console);
    }
}

TEST(CartProtection, PadRegisterBoardKeepsItsBankThroughAState) {
    Probe probe;
    probe.pause().expect8(0x200051, 0xA5).z80_expect8(0x200051, 0xA5).expect_open8(0x200053);
    probe.write8(0x201FFF, 0x34).write8(0x203001, 0x12).expect8(0x203001, 0x12);
    Console console{probe.game(PAD_REGISTER_CART)};
    ASSERT_TRUE(console.load_state(probe.state_at_pause(console)));
    probe.check(console);
    EXPECT_EQ(console.save_ram()[0x3000], 0x12);
    EXPECT_EQ(std::ranges::count(console.save_ram(), 0xFF), 64 * KB - 1);
}

}  // namespace
