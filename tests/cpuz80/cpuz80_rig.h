// A Z80 on 64 KB of RAM, with a record of every access that goes through a hook.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "cpuz80/cpuz80.h"

// An access as one of the hooks saw it. Equality compares kind, address and data, so comparing two
// lists of these also checks the order of the accesses.
struct Access {
    enum Kind : char { READ = 'R', WRITE = 'W', PORT_READ = 'r', PORT_WRITE = 'w' };

    Kind kind;
    u16 address;
    u8 data;

    bool operator==(const Access&) const = default;

    friend std::ostream& operator<<(std::ostream& out, const Access& access) {
        return out << char{access.kind} << std::hex << access.address << '=' << +access.data;
    }
};

struct Z80Rig {
    static inline std::array<u8, 64 * KB> memory;
    static inline u8 port_input;
    static inline std::vector<Access> accesses;
    static inline std::function<void()> after_access;

    // Leaves the memory as it is.
    static void power_on() {
        // Has to come first, because it puts its own defaults in the map and the hooks.
        cpuz80_init();
        for (u32 page = 0; page < CPUZ80_PAGE_COUNT; ++page) {
            // Instructions are fetched through this map and not through a hook, so they leave
            // nothing in `accesses`.
            cpu_z80.fetch_map[page] = &memory[page * CPUZ80_PAGE_SIZE];
        }
        cpu_z80.read_mem = [](u16 at) { return record({Access::READ, at, memory[at]}); };
        // The byte is in memory before record() calls after_access.
        cpu_z80.write_mem = [](u16 at, u8 data) { record({Access::WRITE, at, memory[at] = data}); };
        cpu_z80.read_port = [](u16 at) { return record({Access::PORT_READ, at, port_input}); };
        cpu_z80.write_port = [](u16 at, u8 data) { record({Access::PORT_WRITE, at, data}); };
        accesses.clear();
        after_access = nullptr;
    }

    // The address wraps, so bytes put at 0xFFFF go on at 0x0000.
    static void put(u16 address, std::initializer_list<u8> bytes) {
        for (const u8 byte : bytes) memory[address++] = byte;
    }

    // One instruction, or the entry to an interrupt.
    static void step() { cpuz80_run_until(cpu_z80.cycles + 1); }

    // Returns the data, which the read hooks hand to the core. The access is already in the list
    // when after_access runs.
    static u8 record(Access access) {
        accesses.push_back(access);
        if (after_access) after_access();
        return access.data;
    }
};
