// The save state as a whole: its layout, its versions and the fields of the board.
#include <gmock/gmock.h>

#include "bus/bus.h"
#include "common/config.h"
#include "common/timing.h"
#include "host/small_guests.h"
#include "host/state_layout.h"
#include "sound/sound.h"
#include "system/rom.h"
#include "system/system.h"

using testing::ElementsAre;

namespace {

// The save state is laid over this filler, so a byte that serialize does not touch keeps the value
// and the end of the written part can be found afterwards. A last written byte that happened to be
// 0xA5 too would make the size come out short.
constexpr u8 UNWRITTEN = 0xA5;

Bytes state_over_a_pattern(Console& console) {
    Bytes state(0xFD000, UNWRITTEN);
    EXPECT_TRUE(console.core().serialize(state.data(), state.size()));
    return state;
}

std::size_t written_size(const Bytes& state) {
    // The search runs from the back, and base() of a reverse iterator points one past the element
    // it found. With the last written byte at index 9 the result is therefore 10, and a buffer
    // that is still all filler gives 0.
    return std::find_if(state.rbegin(), state.rend(), [](u8 b) { return b != UNWRITTEN; }).base() -
           state.begin();
}

// Both CPUs loop without end and report a value on each turn: the Z80 what it reads at 0x7F08, the
// 68000 the HV counter. The reports grow for as long as the CPUs run and their values depend on
// timing, so equal reports after a load mean that both CPUs went on from the same moment.
Game counting_game(const CartridgeLabel& label = {}) {
    const ProgramZ80 z80 =
        ProgramZ80{REPORT_ADDRESS_SOUND_CPU}.loop_from_here().read(0x7F08).wait_t_states(30000);
    return Program68k{}
        .start_z80(z80)
        .append(showing_mode5())
        .loop_from_here()
        .wait_clocks(20000)
        .read16(VDP_HV_PORT)
        .game(label);
}

TEST(State, HasItsLayoutOnThe68000Consoles) {
    constexpr u16 MOVEQ_D3 = 0x7600;
    Program68k program = showing_mode5();
    // MOVEQ leaves 0x42 in D3, which is looked for below in the fourth of the 32-bit registers,
    // low byte first.
    program.opcodes({MOVEQ_D3 | 0x42}).write16(SPARE_RAM, 0x1234).write8(control_of(DATA_A), 0x40);
    // The 68000 must hold the Z80's bus to reach its area. The write to 0x6000 shifts a single 1
    // into the bank register, where it becomes bit 23 of the bank address: 0x800000, whose third
    // byte from the bottom is 0x80.
    program.hold_z80().write8(Z80_AREA + 5, 0x56).write8(Z80_AREA + 0x6000, 1);
    Console console{program.game()};
    console.run_to_end();

    const Bytes state = state_over_a_pattern(console);
    EXPECT_EQ(std::string(state.begin(), state.begin() + 16), "QUENLOW-ZR 1.7.5");
    // Words of 68000 work RAM are stored low byte first, so the even address shows 0x34 of 0x1234.
    // Sound RAM is stored by bytes, and offset 5 stays offset 5.
    EXPECT_EQ(state[STATE_WORK_RAM + (SPARE_RAM & 0xFFFF)], 0x34);
    EXPECT_EQ(state[STATE_SOUND_RAM + 5], 0x56);
    EXPECT_EQ(state[STATE_Z80_BUS], 3);
    EXPECT_EQ(state[STATE_Z80_BANK + 2], 0x80);
    EXPECT_EQ(state[STATE_IO_REGS + 4], 0x40);
    EXPECT_EQ(state[STATE_VDP + STATE_VDP_REGS + 12], 0x81);
    EXPECT_EQ(state[STATE_68000 + 3 * 4], 0x42);
    EXPECT_EQ(state[STATE_Z80 + 8], 0x40);
    EXPECT_EQ(written_size(state), STATE_CART_END);
}

TEST(State, HasItsLayoutOnTheZ80Consoles) {
    ProgramZ80 program;
    // The 8 KB of RAM repeat from 0xC000, so 0xD123 is found at 0xD123 & 0x1FFF = 0x1123. 0xFFFF
    // is the last of the four mapper registers from 0xFFFC on and comes back at index 3 of the
    // tail.
    program.write(0xD123, 0x56).write(0xFFFF, 3).vdp_register(7, 9);
    Console console{program.game("game.sms", 128 * KB)};
    console.run_to_end();

    const Bytes state = state_over_a_pattern(console);
    EXPECT_EQ(state[STATE_WORK_RAM + 0x1123], 0x56);
    EXPECT_EQ(state[STATE_8BIT_VDP + STATE_VDP_REGS + 7], 9);
    EXPECT_EQ(load_word(&state[STATE_8BIT_Z80 + 0x14]), REPORT_FINISHED);
    EXPECT_EQ(state[STATE_8BIT_TAIL + 3], 3);
    EXPECT_EQ(written_size(state), STATE_8BIT_END);
}

TEST(State, ResumesInTheCurrentAndInTheOlderLayout) {
    constexpr std::size_t FILL_PENDING = STATE_VDP + STATE_VDP_FILL_PENDING;
    for (const char* type : {"GM", "BR"}) {
        Console console{counting_game({.type = type})};
        console.run_frames(5);
        const Bytes state = console.save_state();
        console.run_frames(5);

        // An older state is made from a current one: the last version digit, at index 15, goes
        // down to 4, and the 14 bytes from FILL_PENDING + 2 on are cut out, which moves the rest
        // forward. The resize pads the end with zeros because a state of another size is refused.
        Bytes older = state;
        older[15] = '4';
        older.erase(older.begin() + FILL_PENDING + 2, older.begin() + FILL_PENDING + 16);
        older.resize(state.size());

        for (const Bytes& layout : {state, older}) {
            Console resumed{counting_game({.type = type})};
            ASSERT_TRUE(resumed.load_state(layout));
            resumed.run_frames(5);
            EXPECT_EQ(resumed.report(), console.report());
            EXPECT_EQ(resumed.sound_cpu_report(), console.sound_cpu_report());
            EXPECT_EQ(size_of(resumed.picture()), std::pair(320, 224));
        }
    }
}

TEST(State, TestsEachVersionDigitAndARefusalChangesNothing) {
    // The three digits are tested one by one, so 2.0.0 is refused for its later digits although
    // its first is higher. The separators do not count, as 9-9-9 shows. 0xB5 is the character 5
    // with its top bit set, and it must not pass for a high digit. The remaining rows spoil the
    // name, the space after it and the tag at STATE_TAIL.
    const struct {
        std::size_t offset;
        std::string_view text;
        bool accepted;
    } cases[] = {
        {11, "1.8.5", true},  {11, "9-9-9", true},         {11, "1.7.0", false},
        {11, "2.0.0", false}, {11, "1.7.\xB5", false},     {0, "q", false},
        {10, "_", false},     {STATE_TAIL, "SCD?", false},
    };
    Console console{counting_game({.type = "BR"})};
    console.run_frames(3);
    const Bytes saved = console.save_state();
    for (const auto& [offset, text, accepted] : cases) {
        // A frame passes before each attempt so that the running state differs from the saved one.
        // Otherwise a load that was refused could not be told from one that took effect.
        console.run_frames(1);
        const Bytes before = console.save_state();
        Bytes state = saved;
        std::ranges::copy(text, &state[offset]);
        EXPECT_EQ(console.load_state(state), accepted) << text;
        // Saving after an accepted load gives the untouched state back, even where the loaded text
        // said 1.8.5, because the version is written afresh.
        EXPECT_TRUE(console.save_state() == (accepted ? saved : before)) << text;
    }

    for (const std::size_t size : {saved.size() - 1, saved.size() + 1}) {
        Bytes state = saved;
        state.resize(size);
        EXPECT_FALSE(console.load_state(state));
        EXPECT_FALSE(console.core().serialize(state.data(), size));
    }
}

TEST(State, GivesTheZ80sAreaBackAndKeepsThisConsolesRegion) {
    Program68k program;
    // The state is taken after two frames, in the middle of this wait, so both reads happen on the
    // console that loads it. That console has not run the write itself and sees 0x56 only if the
    // load also gives the 68000 its access to the Z80's area.
    program.hold_z80().write8(Z80_AREA, 0x56).wait_frames(4);
    program.read8(Z80_AREA).read8(VERSION_REGISTER);
    Console american{program.game()};
    american.run_frames(2);

    Console japanese{program.game({.region = "J"})};
    ASSERT_TRUE(japanese.load_state(american.save_state()));
    // 0x20 is the answer of a Japanese NTSC console. An American one would also set bit 7, so the
    // region comes from the console and not from the state.
    EXPECT_THAT(japanese.run_to_end(), ElementsAre(0x56, 0x20));
}

TEST(State, APadStillSeesTheLevelOfItsSelectLine) {
    constexpr u16 SELECT_LOW_NOTHING_PRESSED = 0x33;
    Program68k program;
    // The select line goes low before the save and is not written again. An idle pad then answers
    // 0 in bits 2 and 3, hence 0x33, whereas a pad that took the line for high would set these
    // bits too.
    program.write8(control_of(DATA_A), 0x40).write8(DATA_A, 0).wait_frames(4).read8(DATA_A);
    Console console{program.game()};
    console.run_frames(2);
    ASSERT_TRUE(console.load_state(console.save_state()));
    EXPECT_THAT(console.run_to_end(), ElementsAre(SELECT_LOW_NOTHING_PRESSED));
}

TEST(State, WildBoardFieldsAndClocksDoNotStopTheGame) {
    Console console{counting_game()};
    console.run_frames(3);
    Bytes state = console.save_state();
    for (const std::size_t field :
         {STATE_Z80_BANK, STATE_68000_CLOCK, STATE_68000_IRQ, STATE_Z80 + STATE_Z80_CLOCK}) {
        std::fill_n(&state[field], 4, 0xFF);
    }
    state[STATE_Z80_BUS] = 0xFD;
    const auto counts = [&] {
        return std::pair{console.report().size(), console.sound_cpu_report().size()};
    };

    ASSERT_TRUE(console.load_state(state));
    // The load replaces the work RAM that holds the reports, so the counts to compare with are
    // taken after it.
    const auto before = counts();
    console.run_frames(5);
    EXPECT_GT(counts().first, before.first);
    EXPECT_GT(counts().second, before.second);
    // Of the 0xFFFFFFFF that was put in, the bank keeps 24 bits, and its upper word reads 0x00FF.
    EXPECT_EQ(load_word(&console.save_state()[STATE_Z80_BANK + 2]), 0x00FF);

    // The clock of a locked-up Z80 is no damage.
    state[STATE_Z80_BUS] = 0;
    ASSERT_TRUE(console.load_state(state));
    EXPECT_EQ(console.save_state()[STATE_Z80 + STATE_Z80_CLOCK + 3], 0xFF);
}

// No option turns the boot ROM's lock on, so this runs inside. The game that saved the state had
// unlocked the VDP already, and a state holds no lock.
TEST(State, LiftsTheLockThatTheResetPutsOnTheVdp) {
    constexpr u32 TMSS = 0xA14000, KEY = 0x53454741;
    const TempFolder folder;
    const Game game =
        Program68k{}.write32(TMSS, KEY).loop_from_here().read16(VDP_HV_PORT).wait_frames(1).game();
    write_file(folder.path() / game.name, game.image);
    // The core is driven directly here, so the sound of each frame has to be fetched by hand. The
    // result is the number of values the game has reported so far.
    const auto run_frames = [] {
        for (int frame = 0; frame < 3; ++frame) {
            sys_run_frame_md();
            audio_produce_frame();
        }
        return read_report(work_ram).size();
    };

    sys_config.bios_enable = BIOS_ENABLE_BOOT;
    sys_power_on();
    ASSERT_TRUE(rom_load(folder.path() / game.name));
    audio_setup(FRAME_RATE_NTSC);
    sys_init();
    sys_reset();
    run_frames();
    Bytes state(STATE_SIZE);
    state_write(state);

    const bool loaded = state_read(state) != 0;
    // The loaded game is past its write of the key and will not repeat it. Its reads of the HV
    // counter can go on only if the load itself leaves the VDP unlocked, which the higher count
    // after three more frames shows.
    const std::size_t reads = read_report(work_ram).size();
    const std::size_t reads_later = run_frames();
    // The configuration is global, so it returns to its defaults for the tests that follow.
    sys_config = {};
    EXPECT_TRUE(loaded);
    EXPECT_GT(reads_later, reads);
}

}  // namespace
