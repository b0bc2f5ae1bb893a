// Switching between the cartridge slot and the BIOS slot.
#include "bus/bus.h"
#include "cart/cartridge.h"
#include "cpuz80/cpuz80.h"
#include "input/input.h"
#include "mscart/stamped_game.h"

namespace {

// Checks which slot the CPU reads after writes to the memory control port, and what the slots keep
// while out of view. The first tests run stamped games from RAM, since switching takes their ROM
// away; the Bios fixture instead fills the global cartridge, hooks the BIOS loader and reads
// through cpu_z80. In the control values a clear bit turns a slot on: bit 6 the cartridge, bit 3
// the BIOS.
constexpr u8 CARTRIDGE_ON = 0xA8, BIOS_ON = 0xE0, BOTH_OFF = 0xE8;

ProgramZ80& switch_and_look(ProgramZ80& program, u8 control) {
    return program.out(MS_MEMORY_CONTROL, control).read(0x8000 + STAMP);
}

TEST(Slots, AGameThatSwitchesItsCartridgeOffBecomesTheBios) {
    ProgramZ80 program = ram_program().write(0xFFFF, 3);
    for (const u8 control : {BOTH_OFF, CARTRIDGE_ON, BIOS_ON}) switch_and_look(program, control);
    EXPECT_THAT(Console{stamped_game(program, {.size = 1 * MB})}.run_to_end(),
                ElementsAre(0xFF, 0xFF, 6));
    // At 2 MB the cartridge slot still shows the game, page 3 with stamp 6, where the 1 MB game
    // leaves 0xFF.
    EXPECT_THAT(Console{stamped_game(program, {.size = 2 * MB})}.run_to_end(),
                ElementsAre(0xFF, 6, 6));
}

TEST(Slots, StatesFromBeforeAndAfterTheMoveBothResume) {
    ProgramZ80 program = ram_program();
    program.write(0xFFFF, 3).wait_frames(3).read(0x8000 + STAMP);
    switch_and_look(program, BIOS_ON).write(0xFFFF, 4).wait_frames(3).read(0x8000 + STAMP);
    switch_and_look(program, CARTRIDGE_ON);

    Console console{stamped_game(program)};
    console.run_frames(2);
    const Bytes before = console.save_state();
    while (console.report().size() < 2) console.run_frames(1);
    const Bytes after = console.save_state();
    EXPECT_THAT(console.run_to_end(), ElementsAre(6, 6, 8, 0xFF));
    for (const Bytes& state : {before, after}) {
        // The earlier state is loaded after the game has moved, so loading must also undo the
        // move.
        ASSERT_TRUE(console.load_state(state));
        EXPECT_THAT(console.run_to_end(), ElementsAre(6, 6, 8, 0xFF));
    }
}

// No option turns the BIOS on, so these work from inside. The BIOS's bytes are 0xB0 plus the number
// of their 16 KB page, and the cartridge's likewise from 0xC0.
class Bios : public testing::Test {
protected:
    // Static so that the loader hook, a lambda without captures, can read it.
    static inline int bios_size;

    static void fill(u32 area, u32 size, u8 first) {
        for (u32 i = 0; i < size; ++i) cartridge.rom[area + i] = first + i / (16 * KB);
    }

    static void boot(SystemHardware hardware, int size, u8 bios_enable) {
        cart_eject();
        cartridge.rom_size = 64 * KB;
        fill(0, cartridge.rom_size, 0xC0);
        bios_size = size;
        mscart_hook_load_bios = [] {
            fill(MSCART_BIOS_AREA_OFFSET, bios_size, 0xB0);
            return bios_size;
        };
        sys_hardware = hardware;
        sys_config.bios_enable = bios_enable;
        // Cleared so that a byte left by an earlier test cannot pass for the one that the start
        // leaves at 0xC000.
        work_ram[0] = 0;
        mscart_init();
        mscart_reset();
    }

    // Clears bios_enable, which would otherwise carry over into later tests.
    void TearDown() override { sys_config = {}; }

    // Looks at the last byte of the first KB, the first byte after it, and area 2, the one that
    // 0xFFFF switches.
    static Bytes look() {
        return {cpu_z80.read_mem(0x03FF), cpu_z80.read_mem(0x0400), cpu_z80.read_mem(0x8000)};
    }

    static Bytes look_after(u8 control) {
        io_write_ms_control(control, 0, 0);
        return look();
    }

    static constexpr u8 WITH_CARTRIDGE = BIOS_ENABLE_BOOT | BIOS_ENABLE_KEEP_CARTRIDGE;
};

TEST_F(Bios, BootsFirstAndEachSlotKeepsItsOwnPages) {
    boot(HW_MASTER_SYSTEM, 128 * KB, WITH_CARTRIDGE);
    EXPECT_THAT(look(), ElementsAre(0xB0, 0xB0, 0xB2));
    EXPECT_EQ(io_regs[IO_REG_MS_MEMORY_CONTROL], BIOS_ON);
    cpu_z80.write_mem(0xFFFF, 7);
    EXPECT_THAT(look_after(CARTRIDGE_ON), ElementsAre(0xC0, 0xC0, 0xC2));
    cpu_z80.write_mem(0xFFFF, 3);
    // The 7 written while the BIOS was in view is still its page, though the cartridge has taken 3
    // since.
    EXPECT_THAT(look_after(BIOS_ON), ElementsAre(0xB0, 0xB0, 0xB7));
    EXPECT_THAT(look_after(BOTH_OFF), ElementsAre(0xFF, 0xFF, 0xFF));
    // With both slots on, the cartridge is the one that shows.
    EXPECT_THAT(look_after(0x00), ElementsAre(0xC0, 0xC0, 0xC3));
}

TEST_F(Bios, EmptiesTheCartridgeSlotUnlessToldNotTo) {
    boot(HW_MASTER_SYSTEM, 8 * KB, BIOS_ENABLE_BOOT);
    EXPECT_THAT(look_after(CARTRIDGE_ON), ElementsAre(0xFF, 0xFF, 0xFF));

    // A negative size keeps the BIOS that boot() has loaded.
    mscart_hook_load_bios = [] { return -1; };  // still in memory
    mscart_init();
    mscart_reset();
    EXPECT_EQ(look().front(), 0xB0);
}

TEST_F(Bios, OfTheGameGearCoversOnlyTheFirstKb) {
    boot(HW_GAME_GEAR, 1 * KB, WITH_CARTRIDGE);
    EXPECT_THAT(look(), ElementsAre(0xB0, 0xC0, 0xC2));
    EXPECT_THAT(look_after(CARTRIDGE_ON), ElementsAre(0xC0, 0xC0, 0xC2));
    EXPECT_THAT(look_after(BIOS_ON), ElementsAre(0xB0, 0xC0, 0xC2));
}

TEST_F(Bios, ThatIsMissingLeavesTheGameWhatItWouldHaveLeft) {
    boot(HW_MASTER_SYSTEM, 0, BIOS_ENABLE_BOOT);
    EXPECT_THAT(look(), ElementsAre(0xC0, 0xC0, 0xC2));
    EXPECT_EQ(cpu_z80.read_mem(0xC000), CARTRIDGE_ON);
}

}  // namespace
