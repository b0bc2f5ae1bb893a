// Assembles the boot ROM's two programs, and runs them.
#include "megacd/boot_rom.h"

#include <stdexcept>

namespace {

constexpr u32 SUB_STACK = 0x7FE00;

// Whose turn it is, in a byte of PRG-RAM that cannot be protected, seen by the main CPU through an
// image of its window that cannot be switched.
constexpr u32 SUB_TURN = 0x1FFF0;
constexpr u32 MAIN_TURN = 0x060000 + SUB_TURN;

constexpr int SETTLING_TICKS = 10;

}  // namespace

// Reads the word out of a saved state, so the guest does not run in the meantime.
u16 prg_ram16(Console& console, u32 address) {
    Bytes state = console.save_state();
    return load_word(&mega_cd_block(state)[STATE_MCD_PRG_RAM + address]);
}

Reports run_both(Console& console) {
    const Report main = console.run_to_end();
    // The main CPU is done by now but the sub-CPU may still be working. Its report is looked for
    // before each further frame, and after 600 frames it is given up.
    for (int frame = 0; frame < 600; ++frame, console.run_frames(1)) {
        Bytes state = console.save_state();
        const auto block = mega_cd_block(state).subspan(STATE_MCD_PRG_RAM + BootRom::SUB_REPORT);
        if (report_is_finished(block)) return {main, read_report(block)};
    }
    throw std::runtime_error("the sub-CPU did not finish");
}

// The drive marks a command as answered at its next tick.
Program68k wait_for_tick() {
    // The mark is cleared first, because one left from an earlier tick would end the wait at once.
    return Program68k{}
        .write8(SUB + DRIVE_ANSWERED, 0)
        .wait_until8(SUB + DRIVE_ANSWERED, 0xF0, 0xF0);
}

// An even turn belongs to the main CPU, an odd one to the sub-CPU. To change sides, the CPU that
// was working writes the next number and the other waits for it, so steps added through main() and
// sub() run in the order of the calls.
Program68k& BootRom::main() {
    if (turn_ % 2 == 0) return main_cpu;
    sub_cpu.write8(SUB_TURN, ++turn_);
    return main_cpu.wait_until8(area_ + MAIN_TURN, 0xFF, turn_);
}

Program68k& BootRom::sub() {
    if (turn_ % 2 == 1) return sub_cpu;
    // The first call makes the turn 1: the main CPU writes it through its window and the sub-CPU
    // waits for that 1 in its own RAM.
    main_cpu.write8(area_ + MAIN_TURN, ++turn_);
    return sub_cpu.wait_until8(SUB_TURN, 0xFF, turn_);
}

BootRom& BootRom::command(std::initializer_list<u8> digits) {
    Bytes all{digits};
    // Missing digits become 0, so {6} is sent as a 6 and seven zeros. The write to DRIVE_SEND
    // comes last, when all four words are in place.
    all.resize(8);
    for (u32 i = 0; i < all.size(); i += 2) {
        sub().write16(SUB + DRIVE_COMMAND + i, make_word(all[i], all[i + 1]));
    }
    sub().write16(SUB + DRIVE_SEND, 0);
    return *this;
}

BootRom& BootRom::command_at(u8 code, int sector) {
    // Disc time runs 150 frames ahead of the sector number, with 75 frames a second. Sector 170
    // becomes 320, which is 00:04:20.
    const int time = sector + 150, minutes = time / 4500, seconds = time / 75 % 60,
              frames = time % 75;
    return command({code, 0, u8(minutes / 10), u8(minutes % 10), u8(seconds / 10), u8(seconds % 10),
                    u8(frames / 10), u8(frames % 10)});
}

BootRom& BootRom::report_answer() {
    for (u32 i = 0; i < 10; ++i) sub().read8(SUB + DRIVE_ANSWER + i);
    return *this;
}

BootRom& BootRom::wait_ticks(int count) {
    sub().repeat(count, wait_for_tick());
    return *this;
}

BootRom& BootRom::write_cdc(u8 first, std::initializer_list<u8> values) {
    // The chip moves to its next register after each data access, so the address is set once.
    sub().write8(SUB + CDC_ADDRESS, first);
    for (const u8 value : values) sub().write8(SUB + CDC_DATA, value);
    return *this;
}

BootRom& BootRom::read_cdc(u8 first, int count) {
    sub().write8(SUB + CDC_ADDRESS, first);
    for (int i = 0; i < count; ++i) sub().read8(SUB + CDC_DATA);
    return *this;
}

BootRom& BootRom::buffer_sector(int sector, u16 place) {
    // The pointer starts one sector early, and four bytes of header come before the data, which so
    // begins at `place`. For place 4 the result wraps round in 16 bits to 63,184.
    const u16 pointer = place - 4 - 2352;
    write_cdc(10, {0x84, 0, low_byte(pointer), high_byte(pointer)});
    return wait_ticks(1).play(sector).wait_ticks(SETTLING_TICKS + 1).command({6});
}

BootRom& BootRom::start_transfer(u8 destination, u16 place, u16 bytes, u16 dma_address) {
    sub().write8(SUB + CDC_TRANSFER, destination).write16(SUB + DMA_ADDRESS, dma_address);
    // Fills registers 1 to 6 in order. The length is stored less one, so 2048 becomes 0x07FF, and
    // the write to register 6 starts the transfer, which is why it comes last.
    return write_cdc(
        1, {0x42, low_byte(bytes - 1), high_byte(bytes - 1), low_byte(place), high_byte(place), 0});
}

BootRom& BootRom::wait_for_transfer() {
    sub().wait_until8(SUB + CDC_TRANSFER, 0x80, 0x80);
    return *this;
}

BootRom& BootRom::pcm_channel(u8 channel, u8 envelope, u8 pan, u16 step, u8 start_page, u16 loop) {
    // Selects the channel and keeps the chip running. It must come first, because registers 0 to 6
    // belong to the selected channel; they are filled in the order of the list below.
    sub().write8(pcm_register(7), 0xC0 | channel);
    u32 index = 0;
    for (const u8 value : {envelope, pan, low_byte(step), high_byte(step), low_byte(loop),
                           high_byte(loop), start_page}) {
        sub().write8(pcm_register(index++), value);
    }
    return *this;
}

Game BootRom::game(const CartridgeLabel& label) const {
    Program68k start;
    // The turn is cleared and the program copied before the sub-CPU is released, or it could run
    // old code or take a turn left from before a reset.
    start.write8(area_ + MAIN_TURN, 0).copy(area_ + MAIN_PRG_RAM, sub_cpu.image(SUB_STACK));
    return start.write8(MAIN + SUB_CONTROL, 0x01).append(main_cpu).game(label);
}

std::unique_ptr<Console> BootRom::boot(const std::filesystem::path& disc) const {
    // The boot ROM serves as the BIOS file in the disc's own folder, so loading the disc starts
    // it.
    auto console = std::make_unique<Console>(
        ConsoleSetup{.files = {{"bios_CD_U.bin", game().image}}, .folder = disc.parent_path()});
    if (!console->load_path(disc)) throw std::runtime_error("the disc was refused");
    return console;
}

Reports BootRom::run() const {
    Console console{game()};
    return run_both(console);
}
