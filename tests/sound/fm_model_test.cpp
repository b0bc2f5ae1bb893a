// Random programs played on each FM chip and on its plain model. Every sample that the host gets,
// every status read and every byte of the saved block has to agree.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "host/state_layout.h"
#include "sound/plain_models.h"
#include "sound/sound_rig.h"

namespace {

// Plays the same accesses on an emulated FM chip and on its plain model, and compares them after
// each frame. SideBySide brings the model up to the time of an access before it passes the access
// to both, and turns the model's samples into steps in output buffers of its own. compare_frame
// closes the frame on both sides and compares the saved block and the sound exactly. play supplies
// the times, and the two tests supply the registers and values.
template <class Model>
class SideBySide {
public:
    SideBySide(SystemHardware hardware, bool pal, u8 dac_bits = 14) : rig{hardware, pal} {
        ym2612_set_dac_bits(sys_config.dac_bits = dac_bits);
        model.power_on();
        // Comes after the rig has been built, because it copies a buffer that the rig has set up.
        restart_output();
    }

    void write(u32 reg, u8 value, u32 clocks) {
        // The model has to play up to this moment with the old value before the write changes it.
        run_model(clocks);
        model.write(reg, value);
        rig.write(reg, value, clocks);
    }

    void reset(u32 clocks) {
        run_model(clocks);
        model.reset();
        fm_reset_at(clocks);
    }

    void run_model(u32 clocks) {
        s32 batch = 0;
        // A sample that falls exactly on `clocks` is left for later, so a write at time 1008 still
        // counts for the sample at 1008.
        for (; next_sample_ < clocks; next_sample_ += Model::CLOCKS_PER_SAMPLE, ++batch) {
            const PlainLevels levels = model.sample();
            // The model moves on past the end of the frame, but the sound of those samples is
            // dropped. last_ stays, so that the next step starts from the level last sent.
            if (next_sample_ >= sys_clocks_per_frame()) continue;
            stepbuf_add_step(&buffers_[0], next_sample_, levels.left - last_.left);
            stepbuf_add_step(&buffers_[1], next_sample_, levels.right - last_.right);
            last_ = levels;
        }
        if (batch) model.end_batch(batch);
    }

    void compare_frame() {
        run_model(sys_clocks_per_frame());
        // Late accesses may have run the model several samples past the frame. If the next sample
        // is due 3000 clocks after the end, the new frame has its first at 3000 % 1008 = 984.
        // run_model has brought next_sample_ to the end at least, so the subtraction cannot wrap.
        next_sample_ = (next_sample_ - sys_clocks_per_frame()) % Model::CLOCKS_PER_SAMPLE;

        const Sound sound = rig.run_frames(1);
        std::vector<s16> expected(2 * sound.size());
        for (StepBuffer& buffer : buffers_) stepbuf_advance(&buffer, sys_clocks_per_frame());
        stepbuf_read_stereo(expected, {&buffers_[0], &buffers_[1]}, sound.size());

        const Bytes block = rig.save();
        // The PSG's part follows the FM chip's and is not compared here.
        ASSERT_EQ(block.size(), sizeof model + STATE_PSG_SIZE);
        const u8* const model_bytes = reinterpret_cast<const u8*>(&model);
        // Goes byte by byte so that a failure names the offset, which leads to the member of the
        // model. Padding is compared as well.
        for (std::size_t i = 0; i < sizeof model; ++i) {
            ASSERT_EQ(block[i], model_bytes[i]) << "saved byte " << i;
        }
        for (std::size_t i = 0; i < sound.size(); ++i) {
            ASSERT_EQ(sound[i].left, expected[2 * i]) << "sample " << i;
            ASSERT_EQ(sound[i].right, expected[2 * i + 1]) << "sample " << i;
        }
    }

    // Through a machine that has been switched off, so that only the block carries anything over.
    void save_and_load() {
        const Bytes block = rig.save();
        audio_init_chips();
        rig.load(block);
        // The model plays on from its own state, but its output has to lose its past just as the
        // rig's has.
        restart_output();
    }

    SoundRig rig;
    Model model;

private:
    void restart_output() {
        // The left buffer serves as the pattern for both sides, which gives them the rig's own
        // rates.
        for (StepBuffer& buffer : buffers_) buffer = audio.buffers[AUDIO_BUF_LEFT];
        last_ = {};
    }

    std::vector<StepBuffer> buffers_{2};
    u32 next_sample_ = 0;
    PlainLevels last_{};
};

// Busy frames and quiet ones in turn, so that slow envelopes get somewhere too. Some accesses come
// within one sample of each other, and some after the end of the frame.
template <class Model>
void play(SideBySide<Model>& chips, std::mt19937& random, auto access) {
    // Stops at the first frame that fails, since the two sides would stay apart from there on.
    for (int frame = 0; frame < 150 && !testing::Test::HasFailure(); ++frame) {
        SCOPED_TRACE(frame);
        // Out of 30 frames, 3 are crowded, 17 have a few accesses, and in the last 10 the gap can
        // be longer than a frame.
        const u32 gap = frame % 30 < 3 ? 8000 : frame % 30 < 20 ? 150000 : 2000000;
        const u32 end = sys_clocks_per_frame() + MASTER_CLOCKS_PER_LINE;
        // One step in three is shorter than 600 clocks, less than one sample of either chip.
        for (u32 time = random() % gap; time < end; time += random() % (random() % 3 ? gap : 600)) {
            if (random() % 3000 == 0) chips.reset(time);
            access(time);
        }
        chips.compare_frame();
        if (frame % 7 == 6) chips.save_and_load();
    }
}

class FmModel : public testing::TestWithParam<int> {};

TEST_P(FmModel, Ym2612) {
    const int seed = GetParam();
    std::mt19937 random(seed);
    // Seeds 0, 3 and 6 run at PAL timing, and seeds 1 and 5 with a 9-bit DAC.
    SideBySide<PlainYm2612> chips{HW_MEGA_DRIVE, seed % 3 == 0, u8(seed % 4 == 1 ? 9 : 14)};

    play(chips, random, [&](u32 time) {
        const u32 kind = random() % 16;
        u32 reg = kind < 3 ? 0x28 : kind < 6 ? 0x22 + random() % 10 : random() % 0x200;
        u8 value = random();
        // Half of the writes are moved to registers 0x30 to 0xB7 of the same bank, where the
        // operators and channels have their settings.
        if (kind > 7) reg = (reg & 0x100) | (0x30 + random() % 0x88);
        if ((reg & 0xF0) == 0x40 && kind % 4) value &= 0x0F;  // mostly loud
        if ((reg & 0xF0) == 0x90 && seed % 2) value &= 0x07;  // no SSG-EG
        if (reg == 0x24 && random() % 2) value |= 0xFE;       // timer A at its fastest
        chips.write(reg, value, time);
        EXPECT_EQ(fm_read_status(time), chips.model.status);
    });
}

TEST_P(FmModel, Ym2413) {
    const int seed = GetParam();
    std::mt19937 random(seed);
    SideBySide<PlainYm2413> chips{seed % 2 ? HW_MASTER_SYSTEM : HW_MEGA_DRIVE_MS, seed % 3 == 0};

    play(chips, random, [&](u32 time) {
        const u32 kind = random() % 16;
        const u32 reg = kind == 0 ? 0x0E : random() % (kind == 1 ? 0x100 : 0x40);
        u8 value = random();
        if (reg >> 4 == 3 && kind % 3 == 0) value &= 0x03;  // the user's patch, loud
        chips.write(reg, value, time);
        // The write above has already run the model up to `time`, so the enable changes at the
        // same moment on both sides.
        if (kind == 2) fm_write(time, 2, chips.model.enable = random() % 8 != 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Seeds, FmModel, testing::Range(0, 8));

}  // namespace
