// A boot ROM of our own, made of one program for each of the Mega CD's CPUs.
//
//     BootRom rom;
//     rom.main().write16(MAIN + COMMANDS, 0x1234);
//     rom.sub().read16(SUB + COMMANDS);
//     EXPECT_THAT(rom.run().sub, ElementsAre(0x1234));
#pragma once

#include <gmock/gmock.h>

#include <initializer_list>
#include <memory>

#include "host/console.h"
#include "host/program_68k.h"
#include "host/state_layout.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

// The gate array's two sides, and the memories.
constexpr u32 MAIN = 0xA12000, SUB = 0xFF8000;
constexpr u32 MAIN_PRG_RAM = 0x020000, MAIN_WORD_RAM = 0x200000, MAIN_CELL_IMAGE = 0x220000;
constexpr u32 SUB_WORD_RAM = 0x080000, SUB_BANK = 0x0C0000, SUB_BACKUP_RAM = 0xFE0000;
constexpr u32 RAM_CARTRIDGE = 0x600000;
constexpr u32 pcm_register(u32 index) { return 0xFF0001 + 2 * index; }
constexpr u32 pcm_window(u32 offset) { return pcm_register(0x1000 + offset); }

// The gate array's registers, by their offset from either side.
enum GateArrayRegister : u32 {
    SUB_CONTROL = 0x01,  // on the main side
    CHIP_RESET = 0x01,   // on the sub side
    WRITE_PROTECT = 0x02,
    MEMORY_MODE = 0x03,
    CDC_TRANSFER = 0x04,
    CDC_ADDRESS = 0x05,
    HINT_VECTOR = 0x06,
    CDC_DATA = 0x07,
    HOST_DATA = 0x08,
    DMA_ADDRESS = 0x0A,
    STOPWATCH = 0x0C,
    MAIN_FLAG = 0x0E,
    SUB_FLAG = 0x0F,
    COMMANDS = 0x10,
    STATUSES = 0x20,
    TIMER = 0x31,
    INT_MASK = 0x33,
    FADER = 0x34,
    DRIVE_CONTROL = 0x37,
    DRIVE_ANSWER = 0x38,
    DRIVE_COMMAND = 0x42,
    DRIVE_SEND = 0x4A,
    DRIVE_ANSWERED = 0x4B,
    FONT_COLOURS = 0x4D,
    FONT_BITS = 0x4E,
    FONT_DATA = 0x50,
    GRAPHICS = 0x58,  // its status, then the graphics chip's other registers
    IMAGE_START = 0x5E,
    IMAGE_WIDTH = 0x62,
    IMAGE_LINES = 0x64,
    TRACE_BASE = 0x66,
};

inline std::span<u8> mega_cd_block(Bytes& state) { return std::span{state}.subspan(STATE_MCD); }
u16 prg_ram16(Console& console, u32 address);

struct Reports {
    Report main, sub;
};

// Runs until both CPUs have finished.
Reports run_both(Console& console);

// For the sub-CPU. The drive ticks between two lines, so this ends at the start of one.
Program68k wait_for_tick();

class BootRom {
public:
    // The main CPU loads the other's program and starts it; `area` is where the Mega CD appears.
    explicit BootRom(u32 area = 0) : area_(area) {}

    // What is added through these two happens in the order it is added: the CPUs take turns.
    Program68k& main();
    Program68k& sub();

    // What is added to these runs whatever the other CPU is doing. Only the sub-CPU's program
    // can have handlers or loop_from_here().
    Program68k main_cpu;
    Program68k sub_cpu{SUB_REPORT};

    // The drive, worked by the sub-CPU. Times are sectors of the program area.
    BootRom& command(std::initializer_list<u8> digits);
    BootRom& command_at(u8 code, int sector);
    BootRom& play(int sector) { return command_at(3, sector); }
    BootRom& report_answer();
    BootRom& wait_ticks(int count);

    // The data controller's registers, from the given one on.
    BootRom& write_cdc(u8 first, std::initializer_list<u8> values);
    BootRom& read_cdc(u8 first, int count);

    // Decodes one sector so that its data starts at this place in the buffer, and pauses.
    BootRom& buffer_sector(int sector, u16 place = 4);
    BootRom& start_transfer(u8 destination, u16 place, u16 bytes, u16 dma_address = 0);
    BootRom& wait_for_transfer();

    // One channel of the PCM chip, set up but not started.
    BootRom& pcm_channel(u8 channel, u8 envelope, u8 pan, u16 step, u8 start_page, u16 loop);

    // With the type "BR" it is a BIOS that can be loaded as a game.
    Game game(const CartridgeLabel& label = {.name = "boot.bin", .type = "BR"}) const;

    // Boots the disc at this path, with the ROM as the BIOS next to it.
    std::unique_ptr<Console> boot(const std::filesystem::path& disc) const;

    // Without a disc, and with one.
    Reports run() const;
    Reports run(const std::filesystem::path& disc) const { return run_both(*boot(disc)); }

    static constexpr u32 SUB_REPORT = 0x70000;

private:
    u32 area_;
    u8 turn_ = 0;  // the sub-CPU has the odd ones
};
