// The frame loops of every console.
#include <gmock/gmock.h>

#include "host/measure.h"
#include "host/small_guests.h"

using testing::ElementsAre;

namespace {

ProgramZ80 red_and_humming_z80(const std::string& hardware) {
    constexpr u8 TMS_MEDIUM_RED = 8;
    ProgramZ80 program;
    if (hardware.starts_with("sg")) {
        program.vdp_register(7, TMS_MEDIUM_RED);
    } else {
        const bool twelve_bits = hardware == "game gear";
        program.vdp_register(0, 0x04).vdp_register(7, 0);
        program.vdp_address(WRITE_CRAM, twelve_bits ? 32 : 16);
        program.out(MS_VDP_DATA, twelve_bits ? 0x0F : 0x03).out(MS_VDP_DATA, 0);
    }
    program.out(MS_PSG, PSG_TONE);
    return program.loop_from_here().wait_t_states(30000).in(MS_PORT_DC);
}

void expect_red_humming_and_pad(Console& console) {
    console.run_frames(4);
    const u16 pixel = console.picture().at(80, 72);
    EXPECT_GT(pixel >> 11, 20);
    EXPECT_LT(pixel & 0x1F, 12);
    EXPECT_GT(loudest(console.take_sound()), 1000);

    EXPECT_EQ(console.report().back() & 1, 1);
    console.press(0, RETRO_DEVICE_ID_JOYPAD_UP);
    console.run_frames(3);
    EXPECT_EQ(console.report().back() & 1, 0);
    EXPECT_EQ(console.input_polls, 7);
}

TEST(Frame, Every68000ConsoleDrawsSoundsAndReadsItsPad) {
    for (const Game& game : {red_and_humming_68000(DATA_A).game(),
                             red_and_humming_68000(0x800003).game({.console = "SEGA PICO"}),
                             red_and_humming_68000(DATA_A).game({.type = "BR"})}) {
        Console console{game};
        expect_red_humming_and_pad(console);
    }
}

TEST(Frame, EveryZ80ConsoleDrawsSoundsAndReadsItsPad) {
    const struct {
        const char *hardware, *colours, *name;
    } cases[] = {
        {"sg-1000", "sg", "game.sg"},
        {"sg-1000 II", "sg", "game.sg"},
        {"mark-III", "sms", "game.sms"},
        {"master system", "sms", "game.sms"},
        {"master system II", "sms", "game.sms"},
        {"game gear", "game gear", "game.gg"},
        {"game gear", "sms", "game.sms"},
        {"mega drive / genesis", "sms", "game.sms"},
    };
    for (const auto& [hardware, colours, name] : cases) {
        SCOPED_TRACE(std::string{hardware} + ", " + name);
        Console console{red_and_humming_z80(colours).game(name),
                        {.options = {{"system_hw", hardware}}}};
        expect_red_humming_and_pad(console);
    }
}

// Both handlers take equally long to read the H counter, which counts every 20 master clocks.
TEST(Frame, InterruptsComeOnTheirLinesAndClocks) {
    const Report report = Console{guest("interrupt_times.gen")}.run_to_end();
    ASSERT_EQ(report.size(), 10u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(report[2 * i], 4);
        EXPECT_EQ(high_byte(report[2 * i + 1]), 55 + 56 * i);
        EXPECT_EQ(low_byte(report[2 * i + 1]), low_byte(report[1]));
    }
    EXPECT_EQ(report[8], 6);
    EXPECT_EQ(high_byte(report[9]), 224);
    EXPECT_NEAR(static_cast<u8>(report[9] - report[1]), 788.0 / 20, 2);
}

TEST(Frame, TheVFlagRisesBeforeTheInterruptAndAfterBlanking) {
    constexpr u16 VBLANK = 0x08, VINT = 0x80;
    Program68k program = showing_mode5().vdp_register(1, 0x64);
    program.enable_interrupts().wait_frames(2).disable_interrupts();
    program.wait_until16(VDP_CONTROL_PORT, VBLANK, VBLANK).read16(VDP_CONTROL_PORT);
    program.wait_clocks(90).read16(VDP_CONTROL_PORT);
    const Report report = Console{program.game()}.run_to_end();
    EXPECT_EQ(report.at(0) & VINT, 0);
    EXPECT_EQ(report.at(1) & VINT, VINT);
}

TEST(Frame, LineInterruptsOfTheZ80ConsolesCountFromRegister10) {
    using namespace opcodes_z80;
    ProgramZ80 program;
    program.vdp_register(10, 63).vdp_register(1, 0x60).wait_frames(2).in_unreported(MS_VDP_CONTROL);
    program.on_interrupt(ProgramZ80{}.in(MS_V_COUNTER).in_unreported(MS_VDP_CONTROL));
    program.vdp_register(0, 0x14).enable_interrupts().wait_frames(1).opcodes({DI});
    EXPECT_THAT(Console{program.game()}.run_to_end(), ElementsAre(63, 127, 191, 193));
}

// Of the status bits that the 8-bit VDPs lack, the Mega Drive's VDP shows its blanking one.
TEST(Frame, TheMegaDrivesVdpShowsBlankingToAMasterSystemGame) {
    constexpr u16 VBLANK = 0x08;
    ProgramZ80 program;
    program.vdp_register(1, 0x40).wait_frames(2);
    for (const u8 line : {100, 200, 10}) program.wait_line(line).in(MS_VDP_CONTROL);
    Console console{program.game(), {.options = {{"system_hw", "mega drive / genesis"}}}};
    const Report status = console.run_to_end();
    ASSERT_EQ(status.size(), 3u);
    EXPECT_EQ(status.at(0) & VBLANK, 0);
    EXPECT_EQ(status.at(1) & VBLANK, VBLANK);
    EXPECT_EQ(status.at(2) & VBLANK, 0);
}

// The border above the picture is drawn at the end of the frame before, the one below in blanking.
TEST(Frame, DrawsTheBordersAboveAndBelowThePicture) {
    const Game mega_drive = red_and_humming_68000(DATA_A).game();
    const Game master_system = red_and_humming_z80("sms").game("game.sms");
    for (const Game* game : {&mega_drive, &master_system}) {
        for (const char* region : {"ntsc-u", "pal"}) {
            Console console{*game,
                            {.options = {{"overscan", "top/bottom"}, {"region_detect", region}}}};
            console.run_frames(3);
            const Picture picture = console.picture();
            EXPECT_EQ(picture.height, region[0] == 'p' ? 288 : 240);
            for (int row = 0; row < picture.height; ++row) {
                EXPECT_GT(picture.at(80, row) >> 11, 20)
                    << game->name << ", " << region << ", row " << row;
            }
        }
    }
}

// The Game Gear's START is a button of its I/O port, not the pause line of the others.
TEST(Frame, ThePauseButtonGivesOneNmiForEachPress) {
    const struct {
        const char *hardware, *name;
        std::size_t nmis;
    } cases[] = {
        {"auto", "game.sms", 2},
        {"game gear", "game.gg", 0},
        {"game gear", "game.sms", 2},
        {"mega drive / genesis", "game.sms", 2},
    };
    for (const auto& [hardware, name, nmis] : cases) {
        ProgramZ80 program;
        program.on_nmi(ProgramZ80{}.report_a()).loop_from_here().wait_t_states(1000);
        Console console{program.game(name), {.options = {{"system_hw", hardware}}}};
        console.run_frames(2);
        for (const int held_frames : {4, 3}) {
            console.press(0, RETRO_DEVICE_ID_JOYPAD_START);
            console.run_frames(held_frames);
            console.release(0, RETRO_DEVICE_ID_JOYPAD_START);
            console.run_frames(1);
        }
        EXPECT_EQ(console.report().size(), nmis) << hardware << ", " << name;
    }
}

constexpr int M4_TILE_ROW = 20, M4_SCROLL = 8;

// A tile in colour 1 at M4_TILE_ROW stays where it is up to the frame in which the guest writes
// M4_SCROLL to register 9 and reports, and shows that much higher from the next frame on.
void expect_scroll_from_the_frame_after_the_write(Console& console, bool (*is_tile)(u16)) {
    const auto tile_is_at = [&](int line) {
        const Picture picture = console.picture();
        return is_tile(picture.at(4, line)) && picture.at(4, line - M4_SCROLL) == 0;
    };
    console.run_frames(2);
    for (int frame = 0; console.report().empty() && frame < 5; ++frame) {
        console.run_frames(1);
        EXPECT_TRUE(tile_is_at(M4_TILE_ROW * 8 + 3));
    }
    ASSERT_EQ(console.report().size(), 1u);
    console.run_frames(1);
    EXPECT_TRUE(tile_is_at(M4_TILE_ROW * 8 + 3 - M4_SCROLL));
}

// Mode 4 takes its vertical scroll once a frame, before the picture starts.
TEST(Frame, Mode4ScrollsFromTheFrameAfterTheWrite) {
    constexpr u8 TILE_ROW = M4_TILE_ROW, SCROLL = M4_SCROLL;
    constexpr u16 TILE_1 = 0x0020, NAME_TABLE = 0x3800, SPRITE_TABLE = 0x3F00;
    constexpr u8 SOLID_COLOUR_1[] = {0xFF, 0, 0, 0}, NO_SPRITES = 0xD0, RED = 0x03;
    ProgramZ80 program;
    program.vdp_register(0, 0x04).vdp_register(2, 0xFF).vdp_register(5, 0xFF);
    program.vdp_address(WRITE_VRAM, SPRITE_TABLE).out(MS_VDP_DATA, NO_SPRITES);
    program.vdp_address(WRITE_VRAM, TILE_1);
    for (int row = 0; row < 8; ++row) program.out(MS_VDP_DATA, SOLID_COLOUR_1);
    program.vdp_address(WRITE_VRAM, NAME_TABLE + TILE_ROW * 64).out(MS_VDP_DATA, 1);
    program.vdp_address(WRITE_CRAM, 1).out(MS_VDP_DATA, RED).vdp_register(1, 0x40);
    program.wait_frames(2).wait_line(100).vdp_register(9, SCROLL).in(MS_V_COUNTER);
    Console console{program.loop_from_here().wait_t_states(1000).game()};

    expect_scroll_from_the_frame_after_the_write(console, [](u16 pixel) { return pixel != 0; });
}

// The 68000 reaches mode 4's VRAM a word at a time, its address bits 1-8 and 9 giving the byte
// address's bits 2-9 and 1. This undoes that for the word at an even byte address.
u16 vram_address_68000_m4(u16 byte_address) {
    return (byte_address >> 1 & 0x1FE) | (byte_address & 2) << 8 | (byte_address & 0x3C00);
}

// Outside mode 5 one command word sets the address.
Program68k& write_vram_m4(Program68k& program, u16 byte_address, u16 word) {
    program.write16(VDP_CONTROL_PORT, WRITE_VRAM << 14 | vram_address_68000_m4(byte_address));
    return program.write16(VDP_DATA_PORT, word);
}

// The Mega Drive's VDP, driven by the 68000, takes it at the same point of its frame.
TEST(Frame, Mode4ScrollsFromTheFrameAfterTheWriteOnTheMegaDrive) {
    constexpr u8 TILE_ROW = M4_TILE_ROW, SCROLL = M4_SCROLL;
    constexpr u16 TILE_1 = 0x0020, NAME_TABLE = 0x3800;
    constexpr u16 PLANE_0_SOLID = 0x00FF, PATTERN_1 = 0x0001;  // the even byte is the low one
    constexpr u16 RED = 0x03;
    static constexpr u16 RED_565 = 0xF800;
    Program68k program;
    program.vdp_register(0, 0x04).vdp_register(2, 0xFF);
    for (u16 row = 0; row < 8; ++row) write_vram_m4(program, TILE_1 + row * 4, PLANE_0_SOLID);
    write_vram_m4(program, NAME_TABLE + TILE_ROW * 64, PATTERN_1);
    program.write16(VDP_CONTROL_PORT, WRITE_CRAM << 14 | 1).write16(VDP_DATA_PORT, RED);
    program.vdp_register(1, 0x40);
    program.wait_frames(2).wait_line(100).vdp_register(9, SCROLL).read8(VDP_HV_PORT);
    Console console{program.loop_from_here().wait_clocks(1000).game()};

    expect_scroll_from_the_frame_after_the_write(console,
                                                 [](u16 pixel) { return pixel == RED_565; });
}

TEST(Frame, KeepsItsLengthWhenThePictureEndsAboveTheBeam) {
    // Counts time while line 210's interrupt sets register 1, and the V interrupt sets it back.
    const auto ticks_with = [](u8 mode) {
        Program68k program;
        program.on_interrupt(4, Program68k{}.vdp_register(1, mode));
        program.on_interrupt(6, Program68k{}.wait_clocks(10000).vdp_register(1, 0x64));
        program.vdp_register(1, 0x64).vdp_register(10, 210);
        program.vdp_register(0, 0x14).enable_interrupts();
        Console console{program.loop_from_here().wait_clocks(1280).report(0).game()};
        console.run_frames(30);
        return console.report().size();
    };
    constexpr u8 LINES_224 = 0x64, LINES_192 = 0x60;
    EXPECT_NEAR(ticks_with(LINES_192), ticks_with(LINES_224), 10);
}

TEST(Frame, KeepsItsLengthOnTheZ80ConsolesWhenThePictureEndsAboveTheBeam) {
    // Every interrupt flips the picture between 224 and 192 lines, which the 8-bit VDPs do at once:
    // line 210's, where enabled, ends the picture above the beam, and the V interrupt undoes it.
    using namespace opcodes_z80;
    constexpr u8 LINES_224 = 0x70, LINES_192 = 0x60, M1 = LINES_224 ^ LINES_192;
    constexpr u16 FLIPS = 0xDE00;
    ProgramZ80 flip;
    flip.opcodes({LD_A_MEMORY, low_byte(FLIPS), high_byte(FLIPS), ADD_A_N, M1});
    flip.opcodes({LD_MEMORY_A, low_byte(FLIPS), high_byte(FLIPS), AND_N, M1, ADD_A_N, LINES_192});
    flip.opcodes({OUT_N_A, MS_VDP_CONTROL, LD_A_N, 0x81, OUT_N_A, MS_VDP_CONTROL});
    flip.in_unreported(MS_VDP_CONTROL);

    const auto ticks_with = [&](u8 mode0) {
        ProgramZ80 program;
        program.on_interrupt(flip).write(FLIPS, M1);
        program.vdp_register(1, LINES_224).vdp_register(10, 210).vdp_register(0, mode0);
        program.enable_interrupts().loop_from_here().wait_t_states(600).report_a();
        Console console{program.game()};
        console.run_frames(30);
        return console.report().size();
    };
    constexpr u8 MODE4 = 0x06, MODE4_LINE_INTERRUPTS = 0x16;
    EXPECT_NEAR(ticks_with(MODE4_LINE_INTERRUPTS), ticks_with(MODE4), 10);
}

TEST(Frame, TheSameGameGivesTheSameRunWhateverCameBefore) {
    const Game game = red_and_humming_68000(VDP_HV_PORT + 1).game();
    Console fresh{game};
    fresh.run_frames(5);

    Console used{guest("interrupt_times.gen")};
    used.run_frames(3);
    used.reset();
    used.run_frames(3);
    ASSERT_TRUE(used.load(red_and_humming_z80("sms").game()));
    used.run_frames(3);
    ASSERT_TRUE(used.load(game));
    used.take_sound();
    used.run_frames(5);

    EXPECT_TRUE(used.save_state() == fresh.save_state());
    EXPECT_TRUE(used.take_sound() == fresh.take_sound());
}

}  // namespace
