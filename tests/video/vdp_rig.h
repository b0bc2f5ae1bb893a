// The VDP on its own, driven through its ports, with the beam and the CPUs' clocks set by hand.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "common/config.h"
#include "host/addresses.h"
#include "host/files.h"
#include "host/media.h"
#include "video/vdp.h"
#include "video/video_out.h"

constexpr u32 LINE = MASTER_CLOCKS_PER_LINE;
constexpr u32 time_at(int line, u32 clock = 0) { return (line + 1) * LINE + clock; }

using Words = std::vector<u16>;
using Registers = std::initializer_list<std::pair<u8, u8>>;

class VdpRig {
public:
    explicit VdpRig(SystemHardware hardware = HW_MEGA_DRIVE, bool pal = false,
                    const SystemConfig& config = {});

    // Full colours, DMA enabled, an increment of 2, and the display off.
    void enter_mode5(bool h40);

    // Through the ports of whichever CPU runs this hardware's games.
    void control(u16 word);
    void set(u8 index, u8 value) { control(make_word(0x80 | index, value)); }
    void set(Registers values);
    void seek(u8 code, u16 address);
    void write(u8 code, u16 address, const Words& units);
    Words read(u8 code, u16 address, int count);
    u16 status();

    void set_time(u32 time);
    void begin_frame();
    void begin_line(int line);  // as a frame loop does: continues DMA, and draws
    void begin_vblank();
    void run_frame(const std::function<void(int line)>& during_line = [](int) {});

    Picture picture() const;
    u16 pixel(int x, int row) const { return host_frame_buffer.at(row * VIDEO_MAX_WIDTH + x); }

    Bytes save_state() const;
    std::size_t load_state(const Bytes& state, char patch_digit = '5');

    // The levels given to the two interrupt outputs.
    static inline std::vector<u32> irq_levels, irq_raises;
};
