// One of the two 68000s, alone with 16 MB of RAM.
#pragma once

#include <vector>

#include "cpu68k/cpu68k.h"

constexpr u32 FLAG_C = 0x01, FLAG_V = 0x02, FLAG_Z = 0x04, FLAG_N = 0x08, FLAG_X = 0x10;

struct Instance {
    const char* name;
    Cpu68kState& cpu;
    u32 clock;  // cycle units in one clock
    void (*reset)();
    void (*run_until)(u32 target);
    void (*set_sr)(u32 value);
    u32 (*get_reg)(Cpu68kRegister index);
};

inline const Instance MAIN_CPU{"main",        cpu_main,      7, cpu68k_reset, cpu68k_run_until,
                               cpu68k_set_sr, cpu68k_get_reg};
inline const Instance SUB_CPU{"sub",
                              cpu_sub,
                              4,
                              cpu68k_sub_reset,
                              cpu68k_sub_run_until,
                              cpu68k_sub_set_sr,
                              cpu68k_sub_get_reg};

// Powers both CPUs on, over the same memory. Each bank is an allocation of its own, so that a
// sanitizer sees an access that leaves it.
class Memory68k {
public:
    Memory68k() : banks_(BANK_COUNT, std::vector<u8>(BANK_SIZE)) {
        cpu68k_init();
        cpu_main.addr_check_enabled = true;
        for (u32 bank = 0; bank < BANK_COUNT; ++bank) {
            cpu_main.memory_map[bank].base = cpu_sub.memory_map[bank].base = banks_[bank].data();
        }
    }

    u8& byte(u32 address) { return banks_[bank_of(address)][byte_lane(bank_offset(address))]; }
    u32 word(u32 address) { return make_word(byte(address), byte(address + 1)); }
    u32 long_word(u32 address) { return word(address) << 16 | word(address + 2); }

    void put(u32 address, const std::vector<u16>& words) {
        for (const u16 word : words) {
            byte(address++) = high_byte(word);
            byte(address++) = low_byte(word);
        }
    }

    void put_long(u32 address, u32 value) {
        put(address, {static_cast<u16>(value >> 16), static_cast<u16>(value)});
    }

private:
    std::vector<std::vector<u8>> banks_;
};

// Executes one instruction and returns its clocks.
inline u32 step(const Instance& instance) {
    const u32 start = instance.cpu.cycle_count;
    instance.run_until(start + 1);
    const u32 units = instance.cpu.cycle_count - start;
    return units % instance.clock == 0 ? units / instance.clock : ~0u;
}
