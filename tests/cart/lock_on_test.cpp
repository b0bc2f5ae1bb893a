// The lock-on devices. In most of these tests the probe is the device's own ROM.
#include <gtest/gtest.h>

#include "cart/probe.h"
#include "host/header_layout.h"

namespace {

// Runs a probe as the ROM of a lock-on device beside a game in the slot, and checks from inside
// what each address shows. device_rom() puts the probe's code at the start of a stamped image, and
// the setup functions pass that on as a named file with the option that selects the device. The
// same probe therefore goes into both the setup and the check. Its code runs from RAM, so it
// carries on when the device hides its own ROM.
constexpr const char* GAME_GENIE = "game genie";
constexpr const char* ACTION_REPLAY = "action replay (pro)";
constexpr const char* SONIC_KNUCKLES = "sonic & knuckles";

// Device ROMs are stamped as if they lay far above any game.
constexpr u32 DEVICE_PAGE = 0xC0, UPPER_ROM_PAGE = 0xF0;

// The size must be at least the 16 KB copied from the probe. The rest keeps its stamps, so 0x4100
// reads as 0xC041.
Bytes device_rom(const Probe& probe, std::size_t size) {
    Bytes rom = stamped_bytes(size, DEVICE_PAGE << 16);
    std::copy_n(probe.game({.size = 32 * KB}).image.begin(), 16 * KB, rom.begin());
    return rom;
}

ConsoleSetup game_genie(const Probe& menu, std::size_t size = 32 * KB) {
    return {.options = {{"lock_on", GAME_GENIE}},
            .files = {{"ggenie.bin", device_rom(menu, size)}}};
}

// The second byte of the ROM is the bank of the stack, and so of a Pro model's RAM.
ConsoleSetup action_replay(const Probe& menu, std::size_t size, u8 ram_bank = 0xFF) {
    Bytes rom = device_rom(menu, size);
    rom[1] = ram_bank;
    return {.options = {{"lock_on", ACTION_REPLAY}}, .files = {{"areplay.bin", rom}}};
}

ConsoleSetup sonic_knuckles(const Probe& program, std::size_t size = 2 * MB) {
    return {.options = {{"lock_on", SONIC_KNUCKLES}},
            .files = {{"sk.bin", device_rom(program, size)},
                      {"s2k.bin", stamped_bytes(256 * KB, UPPER_ROM_PAGE << 16)}}};
}

// The game is not the probe, so that only the device can have run it.
void check_before_and_after_reset(const Probe& probe, const ConsoleSetup& setup,
                                  const Cart& cart = {}) {
    Console console{Probe{}.game(cart), setup};
    probe.check(console);
    // The second pass expects the same reports, so whatever the probe changes must be undone by
    // the reset.
    console.reset();
    probe.check(console);
}

// A code is three words from address 4 on: high address, low address and data. Code 5 starts at
// 34.
void enter_genie_code(Probe& menu, u32 code, u32 address, u16 data) {
    menu.write16(4 + 6 * code, address >> 16);
    menu.write16(6 + 6 * code, address).write16(8 + 6 * code, data);
}

TEST(GameGenie, ShowsItsRomItsRegistersOrTheGame) {
    Probe menu;
    menu.expect_page(0, DEVICE_PAGE).expect16(0xC100, stamp(DEVICE_PAGE << 16 | 0x4100));
    // 0x0200 shows the registers, which repeat every 64 bytes: 0x7F is 0x3F, and 0x103E is 0x3E.
    menu.write16(0, 0x0200).expect16(0x3E, 0).write8(0x3E, 0x12);
    menu.write8(0x7F, 0x34).expect16(0x103E, 0x1234);
    menu.write16(2, 0x8000).expect8(2, 0x80).expect8(3, 0x01).z80_expect8(0x4100, DEVICE_PAGE);
    menu.write16(0, 0x0600).expect_page(0, 0).expect_code(0, 0);
    // With 0x0100 set later writes no longer count, so only the reset can bring the ROM back.
    menu.write16(0, 0x0000).expect_page(0, DEVICE_PAGE).write16(0, 0x0300);
    check_before_and_after_reset(menu, game_genie(menu));
}

TEST(GameGenie, PatchesTheEnabledCodesUntilAReset) {
    Probe menu;
    menu.expect_page(0x01, 0x01).expect_page(0x02, 0x02).expect_page(0x03, 0x03);
    enter_genie_code(menu, 0, 0xC14100, 0x1357);
    enter_genie_code(menu, 1, 0x024100, 0xDEAD);
    enter_genie_code(menu, 2, 0x034101, 0x1111);
    enter_genie_code(menu, 5, 0x034100, 0x2468);
    // 0x25 enables codes 0, 2 and 5. Code 0 loses its top two address bits and patches 0x014100,
    // code 1 stays off, and code 5 prevails over code 2.
    menu.write16(0, 0x0525).expect16(0x014100, 0x1357).expect_page(0x02, 0x02);
    menu.expect16(0x034100, 0x2468).expect16(0x034102, stamp(0x034102));
    menu.write16(0, 0x0000).write8(0, 0).expect_page(0, 0);
    check_before_and_after_reset(menu, game_genie(menu));
}

TEST(GameGenie, RestoresNothingThatItDidNotPatch) {
    Probe menu;
    // Turns on all six codes though none was entered. The game's first word must stay 0x00FF and
    // not become zero.
    menu.write16(0, 0x043F).expect16(0, 0x00FF);
    check_before_and_after_reset(menu, game_genie(menu));
}

TEST(GameGenie, TakesItsCodesWithItWhenItIsRemoved) {
    Probe menu, game;
    enter_genie_code(menu, 0, 0x014100, 0x1357);
    menu.write16(0, 0x0501).expect16(0x014100, 0x1357);
    game.write16(0, 0).expect_page(0x00, 0x00).expect_page(0x01, 0x01);

    Console console{game.game(), game_genie(menu)};
    menu.check(console);
    console.set_option("lock_on", "disabled");
    console.run_frames(1);
    game.check(console);
}

TEST(GameGenie, AnswersAfterALoadedStateOnlyIfItsMenuWasRunning) {
    Probe in_game, in_menu;
    // 0x0500 locks the game in before the state is saved, so the writes after the pause must do
    // nothing in the second console either.
    in_game.write16(0, 0x0500).pause().write16(0, 0).write8(0, 0).expect_page(0, 0);
    in_game.check_resumed({}, game_genie(in_game));
    in_menu.pause().expect_page(0, DEVICE_PAGE).write16(0, 0x0400).expect_page(0, 0);
    in_menu.check_resumed({}, game_genie(in_menu));
}

TEST(ActionReplay, PatchesAllFourCodesAtEachStartUntilAReset) {
    Probe menu;
    menu.expect_page(0, DEVICE_PAGE).expect16(0x02ACF0, stamp(0x02ACF0)).expect_page(0x03, 0x03);
    // The address is stored halved, and the top two bits of 0xC1 are dropped: 0x01 and 0x5678 make
    // 0x015678, which doubled is 0x02ACF0.
    menu.write16(0x010000, 0x1234).write16(0x010002, 0x5678).write16(0x010004, 0xC1FF);
    menu.write16(0x010014, 0x4321).write16(0x010016, 0xA080).write16(0x010018, 0x0100);
    // Neither byte writes nor the address 0x010026 may start the game; it takes a word write to
    // 0x010006.
    menu.write8(0x010006, 0xFF).write8(0x010007, 0xFF);
    menu.write16(0x010026, 0xFFFF).expect_page(0, DEVICE_PAGE);
    menu.write16(0x010006, 0xFFFF).expect_page(0, 0).expect16(0x02ACF0, 0x1234);
    menu.expect16(0x034100, 0x4321).expect16(0, 0);
    // A code changed while the game runs moves at once: the old word returns, and 0x5679 patches
    // 0x02ACF2.
    menu.write16(0x010002, 0x5679).expect16(0x02ACF0, stamp(0x02ACF0)).expect16(0x02ACF2, 0x1234);
    check_before_and_after_reset(menu, action_replay(menu, 32 * KB));
    check_before_and_after_reset(menu, action_replay(menu, 64 * KB, 0x42));
}

TEST(ActionReplay, ProModelsHaveWordWideRamEvenOverALargeGame) {
    for (const u8 bank : {0x42, 0x60}) {
        const u32 ram = bank << 16;
        Probe menu;
        // A byte write lands in both halves of the word. After the reset, the first read also
        // proves that the RAM holds 0xFF again.
        menu.expect16(ram, 0xFFFF).write8(ram + 1, 0x5A).expect16(ram, 0x5A5A);
        menu.write16(ram + 2, 0x1234).expect8(ram + 3, 0x34).expect_page(0x41, 0x41);
        check_before_and_after_reset(menu, action_replay(menu, 128 * KB, bank), {.size = 5 * MB});
    }
}

TEST(ActionReplay, LaterProModelHasOnlyASwitch) {
    Probe menu;
    // None of these starts the game: the other models' address, a wrong value, and the right value
    // two bytes on.
    menu.write16(0x010006, 0xFFFF).write16(0x100078, 0xFFFE).write16(0x10007A, 0xFFFF);
    menu.expect_page(0, DEVICE_PAGE).write16(0x100078, 0xFFFF);
    menu.expect_page(0, 0).expect16(0, 0x00FF);
    check_before_and_after_reset(menu, action_replay(menu, 64 * KB, 0x60));
}

TEST(SonicKnuckles, ShowsItselfTheGameAndItsUpperRom) {
    Probe program;
    program.write8(BACKUP_CONTROL, 2).expect_page(0x30, 0x10).expect_page(0x1F, DEVICE_PAGE + 0x1F);
    program.write8(BACKUP_CONTROL, 1).pause().expect_page(0x30, UPPER_ROM_PAGE);
    // The upper ROM has four pages and repeats: bank 0x37 is its page 3.
    program.expect_page(0x37, UPPER_ROM_PAGE + 3).expect_page(0x2F, 0x0F);
    program.write8(0x200001, 0x5A).expect8(0x200001, 0x5A);
    program.write8(BACKUP_CONTROL, 0).expect_page(0x20, 0x00).expect_page(0x30, 0x10);
    program.check_resumed({}, sonic_knuckles(program));

    Probe after_reset;
    after_reset.expect_page(0x30, 0x10).write8(BACKUP_CONTROL, 1);
    check_before_and_after_reset(after_reset, sonic_knuckles(after_reset));

    Probe at_power_on;
    at_power_on.expect_page(0x20, 0x00).check({}, sonic_knuckles(at_power_on));
}

TEST(LockOn, PadsAShortFile) {
    Probe probe;
    probe.expect16(0x40FE, stamp(DEVICE_PAGE << 16 | 0x40FE));
    // The file's last byte is 0xC0 at 0x4100; the padding after it is 0xFF.
    probe.expect16(0x4100, 0xC0FF).expect16(0x7FFE, 0xFFFF);
    probe.check({}, game_genie(probe, 0x4101));
    probe.check({}, sonic_knuckles(probe, 0x4101));
}

TEST(LockOn, LeavesTheGameToRunAloneWithoutAUsableFileOrRoomForIt) {
    // An empty probe reports nothing, so a device that ran after all would fail the count in the
    // game's check.
    const Probe unused;
    const auto without = [](ConsoleSetup setup, const char* name) {
        setup.files.erase(name);
        return setup;
    };
    const auto emptied = [](ConsoleSetup setup, const char* name) {
        setup.files[name].clear();
        return setup;
    };
    const struct {
        ConsoleSetup setup;
        std::size_t game_size = MB;
    } cases[] = {
        {without(game_genie(unused), "ggenie.bin")},
        {emptied(game_genie(unused), "ggenie.bin")},
        {game_genie(unused), 0x820000},
        {without(action_replay(unused, 32 * KB), "areplay.bin")},
        {action_replay(unused, 48 * KB, 0x42)},
        {action_replay(unused, 64 * KB, 0x43)},
        {action_replay(unused, 32 * KB), 0x820000},
        {without(sonic_knuckles(unused), "sk.bin")},
        {without(sonic_knuckles(unused), "s2k.bin")},
        {emptied(sonic_knuckles(unused), "sk.bin")},
        {sonic_knuckles(unused), 0x610000},
    };
    Probe game;
    game.write16(0, 0).expect_page(0, 0);
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        game.check({.size = test.game_size}, test.setup);
    }
}

TEST(LockOn, StaysAttachedToAPicoWhenTheSettingChanges) {
    Probe menu;
    menu.expect_page(0, DEVICE_PAGE).write16(0, 0x0500).expect_page(0, 0);
    const Cart pico{.finish = [](Bytes& image) {
        std::ranges::copy(text_bytes("SEGA PICO"), &image[HEADER_CONSOLE]);
    }};
    Console console{Probe{}.game(pico), game_genie(menu)};
    console.set_option("lock_on", SONIC_KNUCKLES);
    menu.check(console);
    console.reset();
    menu.check(console);
}

TEST(LockOn, IsGoneFromAMegaCdWithAnEmptySlot) {
    Probe menu, bios;
    menu.expect_page(0, DEVICE_PAGE);
    bios.write16(0, 0).expect_page(0, 0).expect_open16(0xA13000);
    // These are the checksums of the cartridge that rotates its banks in mapper_test.cpp. The open
    // read shows that nothing in the slot answers any more.
    Console console{Probe{}.game({.checksum = 0x0000, .computed_checksum = 0x2326}),
                    game_genie(menu)};
    menu.check(console);
    ASSERT_TRUE(console.load(bios.game({.size = 128 * KB, .type = "BR"})));
    bios.check(console);
}

}  // namespace
