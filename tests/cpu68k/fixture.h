// A 68000 fresh from reset, with a handler for every vector and one bank that is a device.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "cpu68k/cpu68k_rig.h"

constexpr u32 CODE = 0x1000, SUPERVISOR_STACK = 0x8000, USER_STACK = 0x9000, DEVICE = 0xC00000;
constexpr u16 NOP = 0x4E71, RTE = 0x4E73, STOP = 0x4E72, MOVE_TO_SR = 0x46FC;
constexpr u16 ADDQ_TO_D7 = 0x5287, WRITE_D0_TO_A0 = 0x3080, READ_A1_TO_D1 = 0x3211;

constexpr u32 handler_of(u32 vector) { return 0x4000 + vector * 0x20; }

class Cpu68kFixture : public testing::Test {
protected:
    explicit Cpu68kFixture(const Instance& instance = MAIN_CPU) : instance(instance) {
        memory.put_long(0, SUPERVISOR_STACK);
        memory.put_long(4, CODE);
        for (u32 vector = 2; vector < 48; ++vector) memory.put_long(vector * 4, handler_of(vector));

        MemoryMapEntry& bank = cpu.memory_map[bank_of(DEVICE)];
        bank.read_byte = [](u32 address) { return read("r8 %x", address); };
        bank.read_word = [](u32 address) { return read("r16 %x", address); };
        bank.write_byte = [](u32 address, u32 value) { write("w8 %x=%x", address, value); };
        bank.write_word = [](u32 address, u32 value) { write("w16 %x=%x", address, value); };
        device_value = 0;
        on_write = [] {};
        cpu68k_hook_acknowledge = [] { acknowledge(cpu_main); };
        cpu68k_sub_hook_acknowledge = [](u32 level) { acknowledge(cpu_sub, level); };
    }

    // Resets the CPU into the code, with A0 on the device and the other registers clear.
    void start(const std::vector<u16>& code, u32 sr = 0x2700) {
        memory.put(CODE, code);
        instance.reset();
        std::fill_n(cpu.regs.begin(), CPU68K_A7, 0);
        a(0) = DEVICE;
        cpu.stack_slots[0] = USER_STACK;
        instance.set_sr(sr);
        cpu.cycle_count = 0;
        bus_log.clear();
    }

    u32 step() { return ::step(instance); }
    u32& d(u32 number) { return cpu.regs[CPU68K_D0 + number]; }
    u32& a(u32 number) { return cpu.regs[CPU68K_A0 + number]; }
    u32 sr() const { return instance.get_reg(CPU68K_SR); }

    // The words on the stack.
    std::vector<u32> stack(u32 count) {
        std::vector<u32> words;
        for (u32 i = 0; i < count; ++i) words.push_back(memory.word(a(7) + 2 * i));
        return words;
    }

    Memory68k memory;
    const Instance& instance;
    Cpu68kState& cpu = instance.cpu;

    static inline std::string bus_log;  // the device's accesses, and the acknowledges
    static inline u32 device_value;
    static inline std::function<void()> on_write;

private:
    static void log(const char* format, u32 first, u32 second = 0) {
        char text[32];
        std::snprintf(text, sizeof text, format, first, second);
        bus_log += bus_log.empty() ? "" : ", ";
        bus_log += text;
    }

    static u32 read(const char* format, u32 address) {
        log(format, address - DEVICE);
        return device_value;
    }

    static void write(const char* format, u32 address, u32 value) {
        log(format, address - DEVICE, value);
        on_write();
    }

    static void acknowledge(Cpu68kState& cpu, u32 level = cpu_main.irq_mask >> 8) {
        log("ack %x", level);
        cpu.irq_level = 0;
    }
};

using MainCpu = Cpu68kFixture;

class EitherCpu : public Cpu68kFixture, public testing::WithParamInterface<const Instance*> {
protected:
    EitherCpu() : Cpu68kFixture(*GetParam()) {}
};

inline void PrintTo(const Instance* instance, std::ostream* out) { *out << instance->name; }
