// Catching a CPU up, and putting one that polls to sleep.
#include "megacd/cpu_sync.h"

#include "megacd/mcd_state.h"

namespace {

// How close two reads must be to belong to one tight loop.
constexpr u32 CPU68K_POLL_WINDOW_MAIN = 840;
constexpr u32 CPU68K_POLL_WINDOW_SUB = 392;

// In the poll mask: the same instruction has read the register twice.
constexpr u32 POLL_REPEATED = 1;

// While one CPU catches up, the other is in the middle of an instruction and cannot be run.
bool catching_up = false;

u32 sub_time_in_master_clocks() {
    return static_cast<u32>(u64{cpu_sub.cycle_count} * MASTER_CLOCKS_PER_LINE /
                            MCD_CLOCKS_PER_LINE);
}

void fall_asleep(Cpu68kState& cpu, u32 mask) {
    cpu.cycle_count = cpu.cycle_target;
    cpu.halt_bits = (cpu.halt_bits & CPU68K_HALT_BUS) | mask;
}

// The third read of a register by one instruction, each soon after the last, is an idle loop.
void detect_poll(Cpu68kState& cpu, u32 mask, u32 window) {
    Cpu68kPoll& poll = cpu.poll;
    const u32 deadline = cpu.cycle_count + window;
    if (!(poll.mask & mask)) {
        poll = {cpu.pc, deadline, mask};
    } else if (cpu.cycle_count > poll.deadline) {
        poll = {cpu.pc, deadline, poll.mask};
    } else if (cpu.pc != poll.pc) {
        return;
    } else if (poll.mask & POLL_REPEATED) {
        fall_asleep(cpu, mask);
    } else {
        poll = {cpu.pc, deadline, poll.mask | POLL_REPEATED};
    }
}

void catch_up(const Cpu68kState& cpu, void (*run_until)(u32), u32 time) {
    if (cpu.halt_bits || catching_up) return;
    catching_up = true;
    run_until(time);
    catching_up = false;
}

// A CPU that sleeps on the register resumes at the time of the change. Earlier reads no longer
// count, or the one that brings the new value could be the one that ends in sleep.
void announce_change(Cpu68kState& reader, u32 mask, u32 time) {
    if (reader.halt_bits & mask) {
        reader.cycle_count = time;
        reader.halt_bits &= CPU68K_HALT_STOP | CPU68K_HALT_BUS;
    }
    cpu_main.poll.mask &= ~mask;
    cpu_sub.poll.mask &= ~mask;
}

void announce_write(Cpu68kState& other, void (*run_until)(u32), u32 time, u32 mask) {
    catch_up(other, run_until, time);
    announce_change(other, mask, time);
}

}  // namespace

void bus_detect_main_poll(u32 mask) { detect_poll(cpu_main, mask, CPU68K_POLL_WINDOW_MAIN); }

void mcd_sub_poll_detect(u32 mask) { detect_poll(cpu_sub, mask, CPU68K_POLL_WINDOW_SUB); }

void mcd_catch_up_main() { catch_up(cpu_main, cpu68k_run_until, sub_time_in_master_clocks()); }

void mcd_catch_up_sub() { catch_up(cpu_sub, cpu68k_sub_run_until, mcd_main_time()); }

void mcd_sync_main(u32 mask) {
    announce_write(cpu_main, cpu68k_run_until, sub_time_in_master_clocks(), mask);
}

void bus_sync_sub_cpu(u32 mask) {
    announce_write(cpu_sub, cpu68k_sub_run_until, mcd_main_time(), mask);
}

void mcd_announce_to_sub(u32 mask) { announce_change(cpu_sub, mask, mcd_state.cycles); }
