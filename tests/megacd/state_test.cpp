// The Mega CD's block of a save state.
#include <random>

#include "host/measure.h"
#include "megacd/boot_rom.h"
#include "megacd/discs.h"

namespace {

// Everything at once: CD audio, a PCM loop, the timer, and DMA after DMA into word RAM.
class MegaCdState : public testing::Test {
protected:
    // Loads the machine so that a state saved at an arbitrary moment catches many parts in motion.
    // After the setup the sub-CPU loops, starting a drawing and a CDC transfer each time round,
    // while timer interrupts count at 0x6000.
    MegaCdState() {
        folder.put("disc02.ogg", as_ogg(raw_tones(60, 400, 500) + raw_tones(90, 600, 700)));
        disc = folder.put("disc.iso", data_track(20));

        rom.sub_cpu.on_interrupt(3, Program68k{}.increment16(0x6000));
        rom.main().write8(MAIN + MEMORY_MODE, 0xC2).write16(MAIN + HINT_VECTOR, 0x1234);
        rom.sub().write8(SUB + INT_MASK, 0x08).write8(SUB + TIMER, 40).enable_interrupts();
        rom.sub().write8(pcm_window(1), 0xC0).write8(pcm_window(9), 0xFF);
        rom.pcm_channel(0, 255, 0x22, 0x345, 0, 0).sub().write8(pcm_register(8), 0xFE);
        rom.buffer_sector(5, 0x2000).write_cdc(10, {0}).play(170);
        rom.sub().write16(SUB + FADER, 0x4000);
        rom.sub().write16(SUB + IMAGE_WIDTH, 200).write8(SUB + CDC_TRANSFER, 7);
        // The loop begins after the address is set, so each transfer carries on from the last
        // instead of returning to 0.
        rom.sub().write16(SUB + DMA_ADDRESS, 0).loop_from_here();
        rom.sub().write16(SUB + IMAGE_LINES, 9).write16(SUB + TRACE_BASE, 0x7000);
        rom.write_cdc(1, {0x02, 0xFF, 0x0F, 0x00, 0x20, 0}).wait_for_transfer();
        // That loop raises no flag, so the main CPU stays here and the tests run by time, not to
        // an end.
        rom.main_cpu.wait_until8(MAIN + SUB_FLAG, 0xFF, 1);
    }

    DiscFolder folder;
    std::filesystem::path disc;
    BootRom rom;
};

TEST_F(MegaCdState, ResumesDmaAndPlaybackOnAnotherMachine) {
    const auto original = rom.boot(disc);
    original->run_seconds(1.3);
    Bytes state = original->save_state();
    // Without this the test could pass on a state saved between transfers and prove nothing about
    // resuming one.
    ASSERT_EQ(mega_cd_block(state)[STATE_MCD_DMA_TARGET], 5) << "no DMA into word RAM is under way";

    const auto resumed = rom.boot(disc);
    ASSERT_TRUE(resumed->load_state(state));
    EXPECT_TRUE(resumed->save_state() == state);

    original->run_frames(20);
    resumed->run_frames(20);
    const Sound sound = resumed->take_sound();
    // These are the second pair of tones, so playback went on from its saved place; a restart
    // would begin with 400 and 500.
    EXPECT_NEAR(amplitudes_at(sound, 600).left, TONE_AMPLITUDE, 300);
    EXPECT_NEAR(amplitudes_at(sound, 700).right, TONE_AMPLITUDE, 300);

    // The output's place within a sample is not saved, so the audio's own data may differ.
    Bytes expected = original->save_state(), reached = resumed->save_state();
    const std::pair<std::size_t, std::size_t> ranges[] = {{0x0E, STATE_MCD_CDC_BUFFER},
                                                          {STATE_MCD_DRIVE, STATE_MCD_PCM},
                                                          {STATE_MCD_PCM_CONTROL, STATE_MCD_END}};
    for (const auto& [start, end] : ranges) {
        EXPECT_TRUE(std::ranges::equal(mega_cd_block(expected).subspan(start, end - start),
                                       mega_cd_block(reached).subspan(start, end - start)))
            << start;
    }
}

TEST_F(MegaCdState, DamagedBlocksRunAndLeaveNoTrace) {
    const auto console = rom.boot(disc);
    console->run_seconds(0.5);
    const Bytes good = console->save_state();
    // Queued sound is dropped after the load, so the result depends only on the good state. The
    // reference run goes through the same load.
    const auto after_good_state = [&] {
        EXPECT_TRUE(console->load_state(good));
        console->take_sound();
        console->run_frames(3);
        return std::pair{console->save_state(), console->take_sound()};
    };
    const auto expected = after_good_state();

    // Everything but the memories.
    const std::pair<std::size_t, std::size_t> ranges[] = {
        {0, 0x68},
        {512, STATE_MCD_CDC_BUFFER},
        {STATE_MCD_DMA_TARGET, STATE_MCD_PCM_CONTROL + 4},
        {STATE_MCD_CPUS, STATE_MCD_END}};
    std::mt19937 random{1};
    for (int round = 0; round < 200; ++round) {
        Bytes state = good;
        const std::span<u8> block = mega_cd_block(state);
        for (const auto& [start, end] : ranges) {
            for (std::size_t i = start; i < end; ++i) {
                const u8 damage[] = {0x00, 0x7F, 0x80, 0xFF, u8(random())};
                // Round 0 replaces every byte, round 19 about one in 20, and round 20 starts over.
                // Each round damages a fresh copy of the good state.
                if (random() % (1 + round % 20) == 0) block[i] = damage[random() % 5];
            }
        }
        // A damaged block must still be accepted; a refused one would never be run.
        ASSERT_TRUE(console->load_state(state));
        console->run_frames(2);
    }
    EXPECT_TRUE(after_good_state() == expected);
}

TEST(MegaCdStateMaps, BanksAndASleepingCpuAreRestored) {
    BootRom rom;
    rom.sub().write16(0x60000, 0x3333).write32(SUB_WORD_RAM, 0xABCD1234);
    rom.sub().write8(SUB + MEMORY_MODE, 0x04);
    // The user stack pointer is not the active one in supervisor mode, so a state that kept only
    // the active stack would lose 0x4444.
    rom.sub().opcodes({0x41F8, 0x4444, 0x4E60});  // lea $4444,a0; move a0,usp
    rom.main().write8(MAIN + MEMORY_MODE, 0xC0);
    // The report tells the loop below to save, and the wait keeps the reads that follow for the
    // resumed console.
    rom.main().write16(MAIN + HINT_VECTOR, 0x5555).report(0).wait_frames(3);
    rom.main().read16(MAIN_PRG_RAM).read16(MAIN_CELL_IMAGE).read16(0x72);
    rom.main().write8(MAIN + MAIN_FLAG, 1);
    rom.sub_cpu.wait_until8(SUB + MAIN_FLAG, 0xFF, 1).read16(SUB_WORD_RAM).read16(SUB_BANK);
    rom.sub_cpu.opcodes({0x4E68, 0x3008}).report_d0();  // move usp,a0; move.w a0,d0

    Console console{rom.game()};
    while (console.report().empty() && console.input_polls < 20) console.run_frames(1);
    Console resumed{rom.game()};
    ASSERT_TRUE(resumed.load_state(console.save_state()));

    const Reports reports = run_both(resumed);
    EXPECT_THAT(reports.main, ElementsAre(0, 0x3333, 0xABCD, 0x5555));
    // The dot image spreads 0x1234 into one pixel a byte, so its first word is 0x0102, while the
    // bank shows the word itself. The sub-CPU reads both only after the main CPU raises its flag.
    EXPECT_THAT(reports.sub, ElementsAre(0x0102, 0x1234, 0x4444));
}

}  // namespace
