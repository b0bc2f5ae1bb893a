// The VDP's block of a save state, and its registers after a reset.
#include <gmock/gmock.h>

#include "host/state_layout.h"
#include "video/picture_model.h"
#include "video/vdp_rig.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Saves the VDP, compares bytes at fixed places in the block, then loads the block or an altered
// copy and looks at what comes back. get_busy() supplies a state with much in progress, and
// slice() cuts out the bytes, throwing if the block is too short. load_state() resets the VDP
// first, so whatever survives a load came from the block. The last test checks only the registers
// that a new rig starts with.
Bytes slice(const Bytes& state, std::size_t offset, std::size_t count) {
    return {&state.at(offset), &state.at(offset + count - 1) + 1};
}

// Leaves the VDP with a pending interrupt, in the middle of a copy and of a command.
void get_busy(VdpRig& vdp) {
    vdp.enter_mode5(true);
    vdp.write(WRITE_VRAM, 2, {0x1122});
    vdp.write(WRITE_CRAM, 2, {0x0E42});
    vdp.write(WRITE_VSRAM, 2, {0x3344});
    // Registers 19 and 20 give a length of $0170 = 368 bytes, and 21 and 22 a source of $5000.
    vdp.set({{19, 0x70}, {20, 0x01}, {21, 0x00}, {22, 0x50}, {23, 0xC0}});
    vdp.seek(BY_COPY | BY_DMA, 0x8000);
    // Only the first half of a command. It replaces the low 14 bits of the address, so $8000
    // becomes $8567, the value expected in the port fields.
    vdp.control(0x4567);
    vdp_vint_pending = VDP_MODE2_VINT_ENABLE;
}

TEST(VdpState, HasItsFieldsInPlaceAndLoadsThemBack) {
    VdpRig vdp{HW_MEGA_DRIVE, true};
    get_busy(vdp);
    const Bytes state = vdp.save_state();
    ASSERT_EQ(state.size(), STATE_VDP_SIZE);
    EXPECT_THAT(slice(state, 2, 2), ElementsAre(0x22, 0x11));
    EXPECT_THAT(slice(state, STATE_VDP_VRAM + 2, 2), ElementsAre(0x22, 0x11));
    // Colours are packed to three bits a channel: $0E42 has blue 7, green 2 and red 1, and 7 x 64
    // + 2 x 8 + 1 = $01D1, stored low byte first.
    EXPECT_THAT(slice(state, STATE_VDP_CRAM + 2, 2), ElementsAre(0xD1, 0x01));
    EXPECT_THAT(slice(state, STATE_VDP_VSRAM + 2, 2), ElementsAre(0x44, 0x33));
    EXPECT_THAT(slice(state, STATE_VDP_REGS, 2), ElementsAre(0x04, 0x14));
    EXPECT_THAT(slice(state, STATE_VDP_PORTS, 8),
                ElementsAre(0x67, 0x85, 0x00, 0x80, 0x31, 4, 0x03, 0x02));
    EXPECT_THAT(
        slice(state, STATE_VDP_FILL_PENDING, 16),
        ElementsAreArray({0, 0, 0, 0, 3, 0, 0, 0, 0x22, 0x11, 0x42, 0x0E, 0x44, 0x33, 0, 0}));
    // One line has copied 102 of the 368 bytes.
    EXPECT_THAT(
        slice(state, STATE_VDP_INTERRUPTS, 13),
        ElementsAreArray({0, 0x20, 0x0A, 0x01, 0, 0, 3, 102, 0x50, 0xFF, 0xFF, 0xFF, 0xFF}));

    vdp = VdpRig{HW_MEGA_DRIVE, true};
    EXPECT_EQ(vdp.load_state(state), state.size());
    EXPECT_TRUE(vdp.save_state() == state);

    vdp = VdpRig{};
    vdp.load_state(state);
    EXPECT_FALSE(vdp.status() & VDP_STATUS_PAL) << "the region is this machine's";
}

TEST(VdpState, OlderLayoutHasOneFillByteForTheFifo) {
    VdpRig vdp;
    get_busy(vdp);
    const Bytes current = vdp.save_state();
    Bytes older = current;
    // Leaves two bytes, the fill value and its pending flag, where the current layout has its FIFO
    // fields. What follows moves down, and the resize pads the end, so only the digit '4' tells
    // the loader of the difference.
    older.erase(older.begin() + STATE_VDP_FILL_PENDING + 2, older.begin() + STATE_VDP_INTERRUPTS);
    older[STATE_VDP_FILL_PENDING] = 0x5A;
    older[STATE_VDP_FILL_PENDING + 1] = 1;
    older.resize(current.size());

    EXPECT_EQ(vdp.load_state(older, '4'), 66871);
    const Bytes loaded = vdp.save_state();
    EXPECT_THAT(slice(loaded, STATE_VDP_FILL_PENDING, 8), ElementsAre(1, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(slice(loaded, STATE_VDP_FIFO_INDEX + 4, 8), Bytes(8, 0x5A));
    EXPECT_EQ(slice(loaded, STATE_VDP_INTERRUPTS, 13), slice(current, STATE_VDP_INTERRUPTS, 13));
}

TEST(VdpState, FieldsThatIndexTablesAreMasked) {
    VdpRig vdp;
    vdp.enter_mode5(true);
    vdp.write(WRITE_VRAM, 0x100, {0, 0, 0, 0xF000});
    Bytes state = vdp.save_state();
    std::fill_n(&state[STATE_VDP_CRAM], 2, 0xFF);
    std::fill_n(&state[STATE_VDP_FIFO_INDEX], 4, 0xFF);
    vdp.load_state(state);
    // $0EEE is the colour with its unused bits dropped. The top $F is left over from the FIFO's
    // fourth entry, $F000, which shows that the index of all ones was masked to 3.
    EXPECT_THAT(vdp.read(READ_CRAM, 0, 1), ElementsAre(0xFEEE));
    vdp.run_frame();
    EXPECT_EQ(vdp.pixel(0, 0), rgb565(14, 14, 14));
}

TEST(VdpState, Sg1000VramComesBackAsItWas) {
    VdpRig vdp{HW_SG1000};
    vdp.set(1, 0x80);
    vdp.write(WRITE_VRAM, 0x0040, {0xAB});
    const Bytes state = vdp.save_state();
    vdp.load_state(state);
    EXPECT_TRUE(vdp.save_state() == state);
}

TEST(VdpState, FieldsAlternateThoughAStateIsLoadedEveryFrame) {
    VdpRig vdp;
    vdp.enter_mode5(true);
    vdp.set(12, 0x07);
    for (const bool odd : {false, true, false, true}) {
        vdp.run_frame();
        EXPECT_EQ(bool(vdp.status() & VDP_STATUS_ODD), odd);
        // The reset inside load_state() would restart the alternation if the block did not carry
        // the field.
        vdp.load_state(vdp.save_state());
    }
}

TEST(VdpReset, LeavesTheRegistersAsEachBootRomWould) {
    const struct {
        SystemHardware hardware;
        u8 bios_enable;
        std::array<u8, 32> regs;
    } cases[] = {
        {HW_MASTER_SYSTEM, 0, {0x36, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF}},
        {HW_GAME_GEAR, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}},
        {HW_MEGA_CD, 1, {4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0x81, 0, 0, 2}},
        {HW_MEGA_DRIVE, 0, {}},
        {HW_PICO, 1, {}},
    };
    // Registers left out of a row must be 0, so an empty row demands 32 zeros.
    for (const auto& [hardware, bios_enable, regs] : cases) {
        VdpRig vdp{hardware, false, {.bios_enable = bios_enable}};
        EXPECT_EQ(vdp_regs, regs) << +hardware;
    }
}

}  // namespace
