// A boot ROM of our own, made of one program for each of the Mega CD's CPUs.
//
//     BootRom rom;
//     rom.main().write16(MAIN + 0x10, 0x1234);
//     rom.sub().read16(SUB + 0x10);
//     EXPECT_THAT(rom.run().sub, ElementsAre(0x1234));
#pragma once

#include <gmock/gmock.h>

#include <initializer_list>
#include <memory>

#include "host/console.h"
#include "host/program_68k.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

// The gate array's two sides, and the memories.
constexpr u32 MAIN = 0xA12000, SUB = 0xFF8000;
constexpr u32 MAIN_PRG_RAM = 0x020000, MAIN_WORD_RAM = 0x200000, MAIN_CELL_IMAGE = 0x220000;
constexpr u32 SUB_WORD_RAM = 0x080000, SUB_BANK = 0x0C0000, SUB_BACKUP_RAM = 0xFE0000;
constexpr u32 RAM_CARTRIDGE = 0x600000;
constexpr u32 pcm_register(u32 index) { return 0xFF0001 + 2 * index; }
constexpr u32 pcm_window(u32 offset) { return pcm_register(0x1000 + offset); }

constexpr u16 INTERRUPTS_ON = 0x2000;

// Places in the Mega CD's block of a save state.
constexpr std::size_t BLOCK_TIMER = 516, BLOCK_CDC = 550, BLOCK_DRIVE = 19319, BLOCK_PCM = 19344,
                      BLOCK_PRG_RAM = 85016, BLOCK_WORD_RAM = 609304, BLOCK_CPUS = 871448,
                      BLOCK_END = 871564;

std::span<u8> mega_cd_block(Bytes& state);
u16 prg_ram16(Console& console, u32 address);

struct Reports {
    Report main, sub;
};

// Runs until both CPUs have finished.
Reports run_both(Console& console);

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
