// Random scenes, set up through the ports, against the per-pixel model.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "video/picture_model.h"
#include "video/vdp_rig.h"

namespace {

using Random = std::mt19937;

// Half of the nibbles are 0, so that every layer shows somewhere.
Scene random_scene(Random& random, SystemHardware hardware) {
    Scene scene{.hardware = hardware,
                .vram = Bytes(hw_is_mega_drive_family(hardware) ? 64 * KB : 16 * KB)};
    for (u8& byte : scene.vram) byte = random() & std::array{0x00, 0x0F, 0xF0, 0xFF}[random() % 4];
    for (u8& value : scene.regs) value = random();
    for (u16& word : scene.cram) word = random();
    for (u16& word : scene.vsram) word = random();
    return scene;
}

// From a few sprites spread over the screen to a crowd on the same lines, some linked astray.
void place_sprites_mode5(Random& random, Scene& scene) {
    // The same table address as the model's, so that the sprites land in the list it reads.
    const int table = (scene.regs[5] & (scene.bit(12, 0) ? 0x7E : 0x7F)) * 0x200;
    const int count = scene.bit(12, 0) ? 80 : 64;
    // In the table Y 128 is the picture's first line. With a spread of 20, the sprites crowd
    // enough to pass the limit for a line.
    const int spread = 20 << random() % 5, top = random() % 2 ? 100 : 100 + random() % 250;
    // 0xF3 clears the width bits, leaving sprites one cell wide: 20 of them take 160 dots, so the
    // count runs out before the dots do.
    const u32 size_mask = random() % 2 ? 0xFF : 0xF3;
    for (int number = 0; number < count; ++number) {
        // Y doubles at double resolution. About one link in a hundred is random, and one X in
        // thirty is 0x200, which counts as 0 and so can mask.
        const u16 words[] = {
            u16((top + random() % spread) << (scene.regs[12] % 8 >= 6) | (random() & 0xFC00)),
            make_word(random() & size_mask, random() % 100 ? number + 1 : random()),
            u16(random()),
            u16(random() % 30 ? 90 + random() % 370 : 0x200),
        };
        for (int i = 0; i < 8; ++i) {
            scene.vram[table + 8 * number + i] = byte_of_word(words[i / 2], i);
        }
    }
}

Scene random_scene_mode5(Random& random) {
    Scene scene = random_scene(random, HW_MEGA_DRIVE);
    // Without this bit only the lowest bit of each colour level counts; a few scenes may go
    // without it.
    if (random() % 8) scene.regs[0] |= 0x04;
    scene.regs[1] |= 0x44;
    if (random() % 2) scene.regs[17] = 0;
    if (random() % 2) scene.regs[18] = 0;
    place_sprites_mode5(random, scene);
    return scene;
}

// Sprites gather round one line, which may be the top edge, and a few may end the list.
Scene random_scene_8bit(Random& random, SystemHardware hardware, bool mode4) {
    Scene scene = random_scene(random, hardware);
    // Bit 2 of register 0 chooses mode 4; bit 2 of register 1 must be clear, or the Mega Drive's
    // VDP would be in mode 5. 0x40 turns the display on.
    scene.regs[0] = (scene.regs[0] & ~0x04) | (mode4 ? 0x04 : 0);
    scene.regs[1] = (scene.regs[1] & ~0x04) | 0x40;
    const int table = (scene.regs[5] & (mode4 ? 0x7E : 0x7F)) * 0x80, stride = mode4 ? 1 : 4;
    const int spread = 32 << random() % 4, top = random() % 2 ? 224 : random() % 200;
    for (int number = 0; number < (mode4 ? 64 : 32); ++number) {
        // Sums past 255 wrap in the byte: from 224, sprites run over the top edge to the first
        // lines.
        scene.vram[table + stride * number] = random() % 150 ? top + random() % spread : 208;
    }
    return scene;
}

void upload(VdpRig& vdp, const Scene& scene, bool mode5) {
    // Register 1 goes first, since its mode bit decides whether registers above 10 can be reached.
    // The display is off meanwhile, as memory writes don't wait for access slots then.
    vdp.set(1, scene.regs[1] & ~0x40);
    for (int index = 0; index < (mode5 ? 19 : 11); ++index) {
        if (index != 1 && (index < 8 || !sys_is_sg1000())) vdp.set(index, scene.regs[index]);
    }
    if (mode5) {
        Words words;
        for (u32 i = 0; i < 64 * KB; i += 2) {
            words.push_back(make_word(scene.vram[i], scene.vram[i + 1]));
        }
        // Comes after the loop, which left a random step in register 15; words need a step of 2.
        vdp.set(15, 2);
        vdp.write(WRITE_VRAM, 0, words);
        vdp.write(WRITE_CRAM, 0, {scene.cram.begin(), scene.cram.end()});
        vdp.write(WRITE_VSRAM, 0, {scene.vsram.begin(), scene.vsram.end()});
    } else {
        vdp.write(WRITE_VRAM, 0, {scene.vram.begin(), scene.vram.begin() + 16 * KB});
        Words colours;
        for (int entry = 0; entry < 32; ++entry) {
            colours.push_back(low_byte(scene.cram[entry]));
            if (scene.hardware == HW_GAME_GEAR) colours.push_back(high_byte(scene.cram[entry]));
        }
        if (!sys_is_sg1000()) vdp.write(WRITE_CRAM, 0, colours);
    }
    vdp.set(1, scene.regs[1]);
}

// The ASSERT_ macros return only from this function, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE. The mask chooses which status bits are compared.
void expect_next_frame(VdpRig& vdp, const Frame& expected, u8 flag_mask) {
    std::vector<u8> flags;
    vdp.run_frame([&](int) {
        // The status port would withhold a collision until the beam has passed it.
        flags.push_back(vdp_status & flag_mask);
        // Cleared so that each line's entry holds only its own flags; the fifth sprite's number
        // stays.
        vdp_status &= ~(COLLISION | OVERFLOW);
    });
    const Picture picture = vdp.picture();
    ASSERT_EQ(picture.width, expected.picture.width);
    ASSERT_EQ(picture.height, expected.picture.height);
    const int same =
        std::ranges::mismatch(picture.pixels, expected.picture.pixels).in1 - picture.pixels.begin();
    ASSERT_EQ(same, std::ssize(picture.pixels))
        << "first wrong pixel: " << same % picture.width << ", " << same / picture.width;
    ASSERT_EQ(flags, expected.flags);
}

// The second scene of each run replaces the first without a reset, so that nothing cached may
// survive. In half of the runs it then goes through a save state.
TEST(Picture, Mode5MatchesTheModelInBothFields) {
    for (int seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        Random random(seed);
        VdpRig vdp;
        upload(vdp, random_scene_mode5(random), true);
        vdp.run_frame();

        const Scene scene = random_scene_mode5(random);
        upload(vdp, scene, true);
        if (seed % 2) vdp.load_state(vdp.save_state());
        // The model takes the line before the first from the same scene, so a whole frame of it
        // has to go by before comparing.
        vdp.run_frame();
        for (int field = 0; field < 2; ++field) {
            const bool odd = !(vdp.status() & VDP_STATUS_ODD);
            ASSERT_NO_FATAL_FAILURE(
                expect_next_frame(vdp, model_mode5(scene, odd), COLLISION | OVERFLOW));
        }
    }
}

void expect_8bit_scenes(std::initializer_list<SystemHardware> machines, bool mode4) {
    for (const SystemHardware hardware : machines) {
        for (int seed = 0; seed < 24; ++seed) {
            SCOPED_TRACE(testing::Message() << "hardware " << +hardware << ", seed " << seed);
            // Gives each machine its own sequence, which a failing seed repeats.
            Random random(seed << 8 | hardware);
            VdpRig vdp{hardware, false, {.gg_extra = true}};
            // Where a machine has both kinds of mode, the first scene alternates between them, so
            // that half of the runs also switch modes.
            const bool has_both = !sys_is_sg1000() && !sys_is_mega_drive_family();
            upload(vdp, random_scene_8bit(random, hardware, has_both ? seed % 2 : mode4), false);
            vdp.run_frame();

            const Scene scene = random_scene_8bit(random, hardware, mode4);
            upload(vdp, scene, false);
            if (seed % 4 >= 2) vdp.load_state(vdp.save_state());
            vdp_status &= ~(COLLISION | OVERFLOW);
            const Frame expected = mode4 ? model_mode4(scene) : model_tms(scene);
            ASSERT_NO_FATAL_FAILURE(
                expect_next_frame(vdp, expected, mode4 ? COLLISION | OVERFLOW : 0x7F));
        }
    }
}

TEST(Picture, Mode4MatchesTheModel) {
    expect_8bit_scenes({HW_MARK_III, HW_MASTER_SYSTEM, HW_MASTER_SYSTEM_II, HW_GAME_GEAR,
                        HW_GAME_GEAR_MS, HW_MEGA_DRIVE_MS},
                       true);
}

TEST(Picture, TmsModesMatchTheModel) {
    expect_8bit_scenes({HW_SG1000, HW_SG1000_II, HW_MASTER_SYSTEM, HW_MASTER_SYSTEM_II,
                        HW_GAME_GEAR, HW_GAME_GEAR_MS},
                       false);
}

}  // namespace
