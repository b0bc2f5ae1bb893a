// The Menacer, the Justifiers and the Light Phaser.
#include "cpuz80/cpuz80.h"
#include "input/devices.h"
#include "input/ports.h"
#include "video/vdp.h"

namespace {

// Aims the guns and checks what the guest sees: the HV counter, the interrupt and the buttons. The
// 68000 tests mostly run gun_watcher(), whose interrupt handler reports the counter at the aim and
// whose main code reports it again below the picture. Expected counters hold the row in the high
// byte and the column, usually halved, in the low byte. The last test skips the guest and sets the
// emulator's own variables.
void hold(Console& console, unsigned player, unsigned id) {
    console.set_input(player, RETRO_DEVICE_LIGHTGUN, 0, id, 1);
}

// The defaults let the gun both interrupt and latch: bit 7 of control enables the interrupt from
// TH. Each test turns off or changes one part.
struct GunWatch {
    bool h40 = true;
    bool hv_latch = true;
    bool interrupt = true;
    u8 data = 0x00;
    u8 control = 0x80;
};

// Reports the HV counter from the gun's interrupt during one frame, and again below the picture.
Program68k gun_watcher(GunWatch watch) {
    constexpr u32 CLOCKS_PER_LINE = 488;
    Program68k program = md_program();
    program.on_interrupt(2, Program68k{}.read16(VDP_HV_PORT));
    program.vdp_register(12, watch.h40 ? 0x81 : 0x00).wait_frames(2);
    program.vdp_register(11, watch.interrupt ? 0x08 : 0x00);
    program.vdp_register(0, watch.hv_latch ? 0x06 : 0x04);
    program.write8(DATA_B, watch.data);
    // Interrupts are enabled last, when the VDP and the port are ready, so the handler runs for
    // the aim and not for the set-up.
    program.write8(control_of(DATA_B), watch.control).enable_interrupts();
    return program.wait_clocks(212 * CLOCKS_PER_LINE).read16(VDP_HV_PORT);
}

// The aim starts at (128, 96), the centre of the picture that the VDP wakes up with.
Report aim_at_160_100(const std::string& title, GunWatch watch = {}) {
    Console console{gun_watcher(watch).game({.title = title})};
    // Movement is halved and rounded towards zero: 65 and 9 add 32 and 4 to the start.
    move(console, 1, RETRO_DEVICE_LIGHTGUN, 65, 9);
    return console.run_to_end();
}

TEST(LightGun, LatchesTheAimWithEachGamesCalibration) {
    const struct {
        const char* title;
        bool h40;
        u16 counter;
    } cases[] = {
        {"MENACER", true, 100 << 8 | (72 + 82)},
        {"MENACER", false, 100 << 8 | (0xE9 + 6)},
        {"T2 ; THE ARCADE GAME", true, 92 << 8 | (0xE5 + 22)},
        {"T2 ; THE ARCADE GAME", false, 92 << 8 | (72 + 133 - 171)},
        {"LETHAL ENFORCERS", true, 100 << 8 | 80},
    };
    for (const auto& [title, h40, counter] : cases) {
        // Both reports are equal because the latch still holds the aim when the second one is
        // read.
        EXPECT_THAT(aim_at_160_100(title, {.h40 = h40}), ElementsAre(counter, counter)) << title;
    }
}

// A game that brings no calibration of its own gets the Menacer's: 144 / 2 + 64 columns. A gun
// game loaded in between leaves neither its gun nor its offsets behind.
TEST(LightGun, AUsersMenacerHasTheDefaultCalibration) {
    constexpr u16 COUNTER = 100 << 8 | (72 + 64);
    Console console;
    // Plugged in once, before the loads, so the choice has to outlast them all.
    console.plug(1, ID_MENACER);
    for (const std::string title : {"QUENLOW TEST", "LETHAL ENFORCERS", "QUENLOW TEST"}) {
        ASSERT_TRUE(console.load(gun_watcher({}).game({.title = title})));
        move(console, 1, RETRO_DEVICE_LIGHTGUN, 65, 9);
        const Report report = console.run_to_end();
        if (title == "QUENLOW TEST") {
            EXPECT_THAT(report, ElementsAre(COUNTER, COUNTER));
        }
    }
}

TEST(LightGun, TheMenacerHasAnotherScaleOnTheMegaCd) {
    Console console{gun_watcher({}).game({.title = "MENACER", .type = "BR"})};
    // The aim is again (160, 100), but the scaled column is 76 here and not 72.
    move(console, 1, RETRO_DEVICE_LIGHTGUN, 64, 8);
    EXPECT_EQ(console.run_to_end().front(), 100 << 8 | (76 + 82));
}

TEST(LightGun, TheInterruptAndTheLatchEachNeedTheirEnableBit) {
    using testing::Ge;
    constexpr u16 AT_AIM = 100 << 8 | 80, BELOW_PICTURE = 224 << 8, AT_START = 0x10 << 8;
    // Without the interrupt only the main code reports, and it still finds the latched aim.
    EXPECT_THAT(aim_at_160_100("SNATCHER", {.interrupt = false}), ElementsAre(AT_AIM));
    // Without the latch the handler still runs at the aim, but the later read finds the running
    // counter.
    EXPECT_THAT(aim_at_160_100("SNATCHER", {.hv_latch = false}),
                ElementsAre(AT_AIM, Ge(BELOW_PICTURE)));
    // With TH disabled there is neither interrupt nor new latch, so the counter stays frozen where
    // the latch bit was set, in row 16. The column there is not exact and is masked off.
    EXPECT_THAT(masked(aim_at_160_100("SNATCHER", {.control = 0x00}), 0xFF00),
                ElementsAre(AT_START));
}

// The gun's level 2 and a waiting level 4 reach the 68000 as level 6.
TEST(LightGun, ItsLevelIsOredOntoAPendingOne) {
    constexpr u8 HINT_ENABLE = 0x10, EXTERNAL_INT_ENABLE = 0x08;
    for (const auto& [hint, level] : {std::pair<u8, u16>{0, 2}, {HINT_ENABLE, 6}}) {
        Program68k program = md_program();
        for (const u16 taken : {2, 4, 6}) program.on_interrupt(taken, Program68k{}.report(taken));
        program.vdp_register(10, 0x3F).wait_frames(1).vdp_register(0, 0x04 | hint);
        program.vdp_register(11, EXTERNAL_INT_ENABLE).write8(control_of(DATA_B), 0x80);

        // The gun's line, 96, lies between the first two line interrupts.
        program.wait_line(100).enable_interrupts().wait_line(102).disable_interrupts();
        Console console{program.game({.title = "SNATCHER"})};
        EXPECT_EQ(console.run_to_end().at(0), level);
    }
}

TEST(LightGun, StartsAtTheCentreWhateverRanBefore) {
    const Game game = gun_watcher({}).game({.title = "SNATCHER"});
    Console console{game};
    // The picture is 256 x 192 at power-on, so the centre is (128, 96) and the column halves to
    // 64.
    EXPECT_EQ(console.run_to_end().front(), 96 << 8 | 64);
    console.reset();  // from a picture of 320 x 224
    EXPECT_EQ(console.run_to_end().front(), 112 << 8 | 80);
    console.load(game);
    EXPECT_EQ(console.run_to_end().front(), 96 << 8 | 64);
}

TEST(LightGun, StopsJustPastTheEdgesAndSeesNothingBelowThePicture) {
    const Game game = gun_watcher({.hv_latch = false}).game({.title = "SNATCHER"});
    Console console{game};
    // Three frames let the guest switch to the 320 x 224 picture, so the aim stops at that
    // picture's edges.
    console.run_frames(3);
    move(console, 1, RETRO_DEVICE_LIGHTGUN, 32767, 0);
    // The column stops at 320, one past the last, and halves to 160.
    EXPECT_EQ(console.run_to_end().front(), 96 << 8 | 160);

    console.load(game);
    console.run_frames(3);
    move(console, 1, RETRO_DEVICE_LIGHTGUN, 0, 32767);
    // With the aim below the picture no interrupt comes, so only the main code's report is left.
    EXPECT_EQ(console.run_to_end().size(), 1);
}

TEST(Justifiers, TrChoosesWhoseAimIsLatched) {
    // With TR low the first gun's centre is latched. With TR high it is the second gun's: 128 -
    // 100 = 28, halved to 14, and 96 - 50 = 46.
    for (const auto& [tr, counter] :
         {std::pair<u8, u16>{0x00, 96 << 8 | 64}, {0x20, 46 << 8 | 14}}) {
        Console console{gun_watcher({.data = tr, .control = 0xE0}).game(),
                        {.controllers = {{1, ID_JUSTIFIERS}}}};
        move(console, 2, RETRO_DEVICE_LIGHTGUN, -200, -100);
        EXPECT_THAT(console.run_to_end(), ElementsAre(counter, counter));
    }
}

TEST(Justifiers, ShowTheirIdentityOrTheChosenGunsButtons) {
    Program68k program = md_program();
    drive_high(program, DATA_B, 0x60);
    // The first read, with TH and TR high, gives the identity. With TH low, TR picks the gun: the
    // first one's trigger is bit 1 and the second one's start is bit 0.
    program.read8(DATA_B).write8(DATA_B, 0x00).read8(DATA_B).write8(DATA_B, 0x20).read8(DATA_B);

    Console console{program.game(), {.controllers = {{1, ID_JUSTIFIERS}}}};
    hold(console, 1, RETRO_DEVICE_ID_LIGHTGUN_TRIGGER);
    hold(console, 2, RETRO_DEVICE_ID_LIGHTGUN_START);
    EXPECT_THAT(masked(console.run_to_end(), 0x1F), ElementsAre(0x10, 0x12, 0x11));
}

TEST(Menacer, GoesIntoPortBWithItsButtonsActiveHigh) {
    const unsigned by_pin[] = {RETRO_DEVICE_ID_LIGHTGUN_TURBO, RETRO_DEVICE_ID_LIGHTGUN_TRIGGER,
                               RETRO_DEVICE_ID_LIGHTGUN_PAUSE, RETRO_DEVICE_ID_LIGHTGUN_START};
    for (int pin = 0; pin < 4; ++pin) {
        Console console{md_program().read8(DATA_A).read8(DATA_B).game(),
                        {.controllers = {{0, ID_MENACER}}}};
        hold(console, 1, by_pin[pin]);
        EXPECT_THAT(console.run_to_end(), ElementsAre(0x7F, 0x40 | 1 << pin));
    }
}

TEST(LightPhaser, PullsThLowNearTheAimAndLatchesTheHCounter) {
    ProgramZ80 program = ms_program();
    // The guest spins until TH falls, so the V counter it then reads is the first line on which
    // the gun sees the beam.
    program.wait_until_port(MS_PORT_DD, 0x40, 0x00).in(MS_V_COUNTER);
    program.in(MS_H_COUNTER).in(MS_PORT_DC);

    Console console{program.game(), {.controllers = {{0, ID_PHASER}}}};
    // Halved, the movement puts the aim at (100, 120). The light is seen from five lines above it.
    move(console, 0, RETRO_DEVICE_LIGHTGUN, -56, 48);
    hold(console, 0, RETRO_DEVICE_ID_LIGHTGUN_TRIGGER);
    EXPECT_THAT(console.run_to_end(), ElementsAre(120 - 5, 100 / 2 + 20, 0xEF));
}

// From inside, where the beam can be put exactly.
TEST(LightPhaser, SeesWithinItsWindowAndLatchesOnEveryOtherSighting) {
    // Static, because the emulator's table pointer still refers to it after the test. A count
    // lasts 20 clocks and a pixel 10, so column 140 gives 70.
    static std::array<u8, MASTER_CLOCKS_PER_LINE> hcount;
    for (u32 clock = 0; clock < hcount.size(); ++clock) hcount[clock] = clock / 20;
    vdp_hcount_table = hcount.data();
    sys_hardware = HW_MASTER_SYSTEM_II;
    sys_region = REGION_USA;
    input_state.port_device = {PORT_DEVICE_NONE, PORT_DEVICE_LIGHT_PHASER};
    io_setup();
    io_reset_registers();
    input_state.analog[4] = {140, 50};
    input_state.gun_offset_x = 16;

    const struct {
        u16 line, x;
        u8 control;
        bool lit, latched;
    } reads[] = {
        {45, 80, 0xFF, true, true},    {44, 140, 0xFF, false, false}, {55, 200, 0xFF, true, false},
        {56, 140, 0xFF, false, false}, {50, 78, 0xFF, false, false},  {50, 202, 0xFF, false, false},
        {50, 140, 0xF7, false, false}, {50, 140, 0xFD, true, true},
    };
    for (const auto& [line, x, control, lit, latched] : reads) {
        io_write_ms_control(control, 0, 1);
        vdp_current_line = line;
        cpu_z80.cycles = MASTER_CLOCKS_PER_LINE + x * 10 - 530;
        // Cleared before each read, so a latch left by an earlier row cannot pass for a new one.
        vdp_hv_latch = 0;
        EXPECT_EQ(io_read_ms_port(1), lit ? 0x7F : 0xFF) << line << ", " << x;
        EXPECT_EQ(vdp_hv_latch, latched ? 0x10000 + 70 + 16 : 0) << line << ", " << x;
    }
}

}  // namespace
