// No option turns the consoles' own boot code on, so these tests drive the machine from inside.
#include <gmock/gmock.h>

#include "bus/bus.h"
#include "cart/cartridge.h"
#include "common/config.h"
#include "common/paths.h"
#include "common/timing.h"
#include "host/program_68k.h"
#include "host/program_z80.h"
#include "host/state_layout.h"
#include "sound/sound.h"
#include "system/rom.h"
#include "system/system.h"

namespace {

// Sets up the machine through its global settings, which outlive a test, so the destructor puts
// them back for the next one. Images go to a temporary folder because loading works from paths.
class BootRom : public testing::Test {
protected:
    ~BootRom() override {
        sys_config = {};
        sys_bios_flags = 0;
        host_path_ms_bios_u = host_path_gg_bios = "";
    }

    std::string file(const Game& game) const {
        write_file(folder_.path() / game.name, game.image);
        return folder_.path() / game.name;
    }

    // Changes only bios_enable, so the region, the address-error setting, the boot ROM flag and
    // the BIOS path must be set before the call. The ASSERT leaves this function alone if loading
    // fails; the test itself goes on.
    void switch_on(const Game& game) const {
        sys_config.bios_enable = BIOS_ENABLE_BOOT | BIOS_ENABLE_KEEP_CARTRIDGE;
        sys_power_on();
        ASSERT_TRUE(rom_load(file(game)));
        audio_setup(FRAME_RATE_NTSC);
        sys_init();
        sys_reset();
    }

    static void run_frames() {
        for (int frame = 0; frame < 3; ++frame) {
            sys_is_68000() ? sys_run_frame_md() : sys_run_frame_sms();
            audio_produce_frame();
        }
    }

    // Takes the guest's report straight from the work RAM, as no Console stands between.
    static Report report() { return read_report(work_ram); }

private:
    TempFolder folder_;
};

TEST_F(BootRom, TheVdpAnswersOnlyWhileTmssHoldsTheKey) {
    constexpr u32 TMSS = 0xA14000, KEY = 0x53454741;
    // Without the key the read of the VDP stops the 68000 for good, so the 2 is never reported.
    switch_on(Program68k{}.report(1).read16(VDP_HV_PORT).report(2).game());
    run_frames();
    EXPECT_EQ(report().size(), 1u);

    Program68k program;
    program.read8(VERSION_REGISTER).write32(TMSS, KEY).write8(TMSS, 0).read16(VDP_HV_PORT);
    // The byte write of 0 before this leaves the key intact, and the first VDP read is reported.
    // The word write at offset 0xFE spoils the key, so the next read hangs and the 3 is missing:
    // two reports in all.
    switch_on(program.write16(TMSS + 0xFE, 0).read16(VDP_HV_PORT).report(3).game());
    run_frames();
    EXPECT_EQ(report().size(), 2u);
    EXPECT_EQ(report().at(0), 0xA1);
}

// The 68000 has no address line 0: without address errors, a word written at an odd address lands
// on the word below it.
TEST_F(BootRom, AnOddWordWriteUnlocksTheWordBelowIt) {
    constexpr u32 TMSS = 0xA14000;
    // Must come before the game is switched on; with address errors on, the first odd write would
    // raise an exception instead.
    sys_config.addr_error = false;
    Program68k program;
    program.write16(TMSS + 1, 0x5345).write16(TMSS + 3, 0x4741).read16(VDP_HV_PORT).report(1);
    switch_on(program.game());
    run_frames();
    EXPECT_EQ(report().size(), 2u);
}

TEST_F(BootRom, TheSwitchSwapsBank0BetweenBootRomAndCartridge) {
    constexpr u32 SWITCH = 0xA14101;
    // The flag alone makes the machine take a boot ROM as present. No image is put in it, so its
    // word at 0x100 is 0, whereas a cartridge has its console name there.
    sys_bios_flags = BIOS_TMSS_LOADED;
    switch_on(Program68k{}.game());
    const MemoryMapEntry& io_area = cpu_main.memory_map[bank_of(SWITCH)];
    // The base is looked up anew at each call, because the switch replaces the entry for bank 0.
    const auto console_name_starts = [] { return load_word(cpu_main.memory_map[0].base + 0x100); };

    EXPECT_EQ(io_area.read_byte(SWITCH) & 1, 0u);
    EXPECT_EQ(console_name_starts(), 0);
    sys_reset();
    io_area.write_byte(SWITCH, 1);
    EXPECT_EQ(io_area.read_byte(SWITCH) & 1, 1u);
    EXPECT_EQ(console_name_starts(), make_word('S', 'E'));
}

// The boot ROM covers bank 0 but is no part of the cartridge, whose block records its own page.
TEST_F(BootRom, AStateRecordsTheCartridgesPageBeneathTheBootRom) {
    sys_bios_flags = BIOS_TMSS_LOADED;
    switch_on(Program68k{}.game());
    const auto console_name_starts = [] { return load_word(cpu_main.memory_map[0].base + 0x100); };

    std::vector<u8> state(STATE_SIZE);
    ASSERT_NE(state_write(state), 0u);
    EXPECT_EQ(state[STATE_CART_BANKS], 0);
    // Saving must leave the boot ROM in place over bank 0; page 0 in the state is the cartridge's
    // own.
    EXPECT_EQ(console_name_starts(), 0);

    ASSERT_NE(state_read(state), 0u);
    // Loading puts the recorded page into bank 0, so the cartridge now shows where the boot ROM
    // was.
    EXPECT_EQ(console_name_starts(), make_word('S', 'E'));
}

TEST_F(BootRom, AMasterSystemStartsInItsBiosIfItHasOne) {
    // The Z80 sees its work RAM from 0xC000, so 0xD800 is byte 0x1800. Game and BIOS write
    // different letters to this one byte, which tells which of them ran.
    const Game game = ProgramZ80{}.write(0xD800, 'G').game();
    sys_config.region_detect = REGION_CHOICE_USA;
    switch_on(game);
    run_frames();
    EXPECT_EQ(work_ram[0x1800], 'G');

    host_path_ms_bios_u = file(ProgramZ80{}.write(0xD800, 'B').game("bios.sms"));
    switch_on(game);
    run_frames();
    EXPECT_EQ(work_ram[0x1800], 'B');
    EXPECT_EQ(rom_load_bios(), -1);
}

}  // namespace
