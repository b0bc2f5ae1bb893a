// The SVP in a console: a 68000 guest and a DSP program at work together.
#include <gmock/gmock.h>

#include "host/console.h"
#include "host/program_68k.h"
#include "host/state_layout.h"
#include "svp/ssp_code.h"

namespace {

using namespace ssp;
using testing::ElementsAre;

constexpr u32 MAILBOX_XST = 0xA15000, MAILBOX_PM0 = 0xA15004;
constexpr u32 DRAM = 0x300000, VIEW_32_ROWS = 0x390000, VIEW_16_ROWS = 0x3A0000;

// Word addresses. The table lies beyond the part of the ROM that the DSP can run from.
constexpr u16 START = 0x400, WORKER = 0x500;
constexpr u32 TABLE = 0x10000, TABLE_WORDS = 0x4000;

// Word i of the table is i. Told a factor, the DSP leaves i times that in DRAM word i, and answers
// with the factor plus one. It does the work in program RAM, which it fills from the ROM first.
Game svp_game(const Program68k& program, CartridgeLabel label = {.title = "Virtua Racing"}) {
    // The factor waits in X, so loading Y from the table makes P twice the product, and the shift
    // halves it again. RAM word 0 counts the words still to do. The loop branches to address 0
    // because it runs from there, not from WORKER.
    const Code worker = code({ld(Y, PM4), ld(A, P), mod(SHR), ld(PM4, AL), ld_a(0),
                              alu(SUB, small(1)), st_a(0), bra(0, NOT_ZERO), ret()});
    // Bit 1 of PM0 tells that the 68000 has written a command; until then the code goes round from
    // START. The ports are then aimed at the worker in ROM and at word 0 of program RAM, both
    // stepping by one.
    Code main = code({ld(A, PM0), alu(AND, small(2)), bra(START, ZERO), ld(X, XST),
                      aim_reads(PM4, 0x0800'0000 | WORKER), aim_writes(PM4, 0x081C'8000)});
    // Each copy instruction reads the next worker word through PM4 and writes it through the same
    // port's other pointer, so one is needed for each word.
    for (std::size_t i = 0; i < worker.size(); ++i) main = code({main, ld(PM4, PM4)});
    // The counter must be in RAM word 0 before the call. The answer is written last, so the 68000
    // sees it only when the DRAM is complete.
    main = code({main, aim_reads(PM4, 0x0800'0000 | TABLE), aim_writes(PM4, 0x0818'0000),
                 ld(A, imm(TABLE_WORDS)), st_a(0), call(0), ld(A, X), alu(ADD, small(1)),
                 ld(XST, A), bra(START)});

    label.size = 256 * KB;
    Game game = program.game(label);
    // The addresses are in words, the image is in bytes: START lies at byte 0x800 and the table at
    // 0x20000, which ends at 0x28000, well inside the 256 KB.
    const auto put = [&](u32 address, const Code& words) {
        for (const u16 word : words) put_word(game.image, 2 * address++, word);
    };
    put(START, main);
    put(WORKER, worker);
    for (u32 i = 0; i < TABLE_WORDS; ++i) put(TABLE + i, word(i));
    return game;
}

Program68k multiply_by(u16 factor) {
    // The DSP's write to XST raises bit 0 of PM0, and the read that finds it set clears it again.
    // The next command can therefore wait for the same bit.
    return Program68k{}.write16(MAILBOX_XST, factor).wait_until16(MAILBOX_PM0, 1, 1);
}

TEST(Svp, TakesACommandAndLeavesItsWorkInDram) {
    Program68k program;
    // The second factor is smaller and changes every expected value but the status, so results
    // left from the first round cannot pass for new ones.
    for (const u16 factor : {3, 2}) {
        program.append(multiply_by(factor)).read16(MAILBOX_PM0).read16(MAILBOX_XST + 2);
        program.read16(DRAM + 2 * 5).read16(DRAM + 2 * (TABLE_WORDS - 1));
    }
    EXPECT_THAT(Console{svp_game(program)}.run_to_end(),
                ElementsAre(0, 4, 15, 3 * 0x3FFF, 0, 3, 10, 2 * 0x3FFF));
}

// Programs for the board may carry another title, but they keep the serial of its game.
TEST(Svp, IsFoundByItsGamesTitleOrSerial) {
    const struct {
        const char* title;
        const char* serial;
        bool board;
    } cases[] = {{"QUENLOW DSP", " MK-1229 -00", true},
                 {"Virtua Racing", " QUENLOW-00", true},
                 {"QUENLOW DSP", " QUENLOW-00", false}};
    // With factor 3 the mailbox holds 4, DRAM word 5 holds 15, and the view's offset 4 shows word
    // 0x40, three times its index.
    Program68k with_board = multiply_by(3);
    with_board.read16(MAILBOX_XST).read16(DRAM + 2 * 5).read16(VIEW_32_ROWS + 4);
    Program68k without_board;
    // With nothing at these addresses the command is lost and the reads return the next opcode:
    // its low byte at an odd address, its high byte at an even one.
    without_board.write16(MAILBOX_XST, 0x1234).read16(MAILBOX_XST).read16(MAILBOX_PM0);
    without_board.read8(MAILBOX_XST + 1).read8(MAILBOX_PM0);
    for (const auto& [title, serial, board] : cases) {
        const CartridgeLabel label{.title = title, .serial = serial};
        if (board) {
            EXPECT_THAT(Console{svp_game(with_board, label)}.run_to_end(),
                        ElementsAre(4, 15, 3 * 0x40))
                << title;
        } else {
            EXPECT_THAT(Console{svp_game(without_board, label)}.run_to_end(),
                        ElementsAre(OPCODE_AFTER_READ, OPCODE_AFTER_READ,
                                    low_byte(OPCODE_AFTER_READ), high_byte(OPCODE_AFTER_READ)))
                << title;
        }
    }
}

// A byte read of the mailbox is the word read's cycle with one strobe, and has the same effect.
TEST(Svp, AnswersByteReadsOfTheMailbox) {
    Program68k program =
        Program68k{}.write16(MAILBOX_XST, 0x1233).wait_until8(MAILBOX_PM0 + 1, 1, 1);
    program.read8(MAILBOX_PM0 + 1).read8(MAILBOX_XST).read8(MAILBOX_XST + 1).read8(MAILBOX_XST + 2);
    program.read8(MAILBOX_XST + 3).read8(MAILBOX_PM0 + 2);
    // Here the guest waits for the value in the mailbox, not for the status, so the status bit is
    // still up when it is read: 1 the first time and 0 after that.
    program.write16(MAILBOX_XST, 2).wait_until16(MAILBOX_XST + 2, 0xFFFF, 3);
    program.read8(MAILBOX_PM0 + 1).read8(MAILBOX_PM0 + 1);
    program.write16(MAILBOX_XST, 4).wait_until16(MAILBOX_XST, 0xFFFF, 5);
    // The status bit is in the low byte, yet reading the high byte clears it too, so both reads
    // give 0.
    program.read8(MAILBOX_PM0).read8(MAILBOX_PM0 + 1);
    // A byte write to the mailbox changes nothing; the answer 5 is still there.
    program.write8(MAILBOX_XST + 1, 0x77).read16(MAILBOX_XST);
    EXPECT_THAT(Console{svp_game(program)}.run_to_end(),
                ElementsAre(0, 0x12, 0x34, 0x12, 0x34, high_byte(OPCODE_AFTER_READ),  //
                            1, 0,                                                     //
                            0, 0,                                                     //
                            5));
}

TEST(Svp, ShowsTheDramInCellOrder) {
    // Four bytes along the first view move 0x40 words in the DRAM, so offset 0x7C, the 31st such
    // step, shows 0x7C0. A step of 0x80 bytes moves on by one word. In the second view the row is
    // half as long: 0x3C shows 0x3C0, and 0x40 already shows word 1.
    const std::pair<u32, u16> words[] = {
        {VIEW_32_ROWS + 0x0004, 0x0040}, {VIEW_32_ROWS + 0x0006, 0x0040},
        {VIEW_32_ROWS + 0x007C, 0x07C0}, {VIEW_32_ROWS + 0x0080, 0x0001},
        {VIEW_32_ROWS + 0x2000, 0x0800}, {VIEW_32_ROWS + 0xFFFE, 0x3FFF},
        {VIEW_16_ROWS + 0x003C, 0x03C0}, {VIEW_16_ROWS + 0x0040, 0x0001},
        {VIEW_16_ROWS + 0x1000, 0x0400}, {VIEW_16_ROWS + 0xFFFE, 0x3FFF},
    };
    // A factor of 1 leaves each word equal to its index, so a read through a view gives the place
    // it maps to.
    Program68k program = multiply_by(1);
    Report expected;
    for (const auto& [address, index] : words) {
        program.read16(address);
        expected.push_back(index);
    }
    EXPECT_EQ(Console{svp_game(program)}.run_to_end(), expected);
}

TEST(Svp, DramTakesOnlyWordWrites) {
    Program68k program;
    // Neither the byte write nor the write through the view takes effect, so the last word keeps
    // 0x1234 and the first stays 0. The zero at 0xFFFE shows that the two 64 KB halves are
    // separate.
    program.write16(DRAM + 0x1FFFE, 0x1234).write8(DRAM + 0x1FFFF, 0x56).write16(VIEW_32_ROWS, 7);
    program.read16(DRAM + 0x1FFFE).read8(DRAM + 0x1FFFE).read16(DRAM + 0xFFFE).read16(DRAM);
    EXPECT_THAT(Console{svp_game(program)}.run_to_end(), ElementsAre(0x1234, 0x12, 0, 0));
}

// Switching the upper half back to ROM takes the board's banks with it, though not its DRAM.
TEST(Svp, LeavesTheUpperHalfToTheRomWhenBatteryRamIsSwitchedOff) {
    constexpr u32 BACKUP_CONTROL = 0xA130F1, ROM_MIRROR = 256 * KB;
    Program68k program;
    program.write16(DRAM + 2, 0x1234).read16(DRAM + 2).write8(BACKUP_CONTROL, 0);
    program.write16(DRAM + 2, 0x5678).read16(DRAM + 2).read16(VIEW_32_ROWS + 4);
    const Game game = svp_game(program);
    const auto rom_word = [&](u32 address) {
        // The ROM of 256 KB repeats through the space, so address 0x390004 shows the byte at
        // 0x10004 of the image.
        const u32 offset = address % ROM_MIRROR;
        return make_word(game.image[offset], game.image[offset + 1]);
    };
    Console console{game};
    EXPECT_THAT(console.run_to_end(),
                ElementsAre(0x1234, rom_word(DRAM + 2), rom_word(VIEW_32_ROWS + 4)));

    // The board's 0x800 bytes of program RAM come before the DRAM in the state. The 0x1234 found
    // there shows that the second write, made after the switch, did not reach the DRAM.
    constexpr std::size_t DRAM_IN_STATE = STATE_CART_END + 0x800;
    const Bytes state = console.save_state();
    EXPECT_EQ(load_word(&state[DRAM_IN_STATE + 2]), 0x1234);
}

TEST(Svp, IsAbsentFromOtherGamesEvenAfterItsOwn) {
    Program68k program;
    program.write16(MAILBOX_XST, 0x1234).read16(MAILBOX_XST).read16(0xA15006);
    Console console{svp_game(program)};
    const Report with_board = console.run_to_end();
    // The DSP has not answered yet, so the guest reads back its own command. The second read falls
    // on an address that the board leaves undriven, which provides the open-bus value for the
    // comparison below.
    EXPECT_EQ(with_board.at(0), 0x1234);

    console.unload();
    ASSERT_TRUE(console.load(svp_game(program, {.title = "Another game"})));
    const u16 open_bus = with_board.at(1);
    EXPECT_THAT(console.run_to_end(), ElementsAre(open_bus, open_bus));
}

TEST(Svp, ResumesFromAStateTakenInTheMiddleOfItsWork) {
    Program68k program;
    // The ten rounds with 2 keep the DSP busy beyond the third frame, and only the last round
    // makes word 0x1111 read 0x3333; after the others it is 0x2222.
    program.repeat(10, multiply_by(2)).append(multiply_by(3)).read16(DRAM + 2 * 0x1111);
    const Game game = svp_game(program);
    Console first{game};
    first.run_frames(3);
    // The state must be taken while the guest is still running, or the test would show nothing
    // about resuming.
    ASSERT_FALSE(first.finished());

    Console second{game};
    ASSERT_TRUE(second.load_state(first.save_state()));
    first.run_frames(1);
    second.run_frames(1);
    EXPECT_TRUE(first.save_state() == second.save_state());
    EXPECT_THAT(second.run_to_end(), ElementsAre(0x3333));
}

}  // namespace
