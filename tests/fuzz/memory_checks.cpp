// Checks that every bank and page lies within a memory.
#include "fuzz/memory_checks.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <functional>
#include <set>
#include <span>

#include "bus/bus.h"
#include "cart/cartridge.h"
#include "cpuz80/cpuz80.h"
#include "fuzz/require.h"
#include "megacd/mcd_state.h"

namespace {

using Memory = std::span<const u8>;

// The offset is unsigned, so a page that begins before the memory wraps to a huge offset and fails
// the one comparison. An empty memory holds no page, and a page of 1024 bytes may begin at 2048
// but not at 2100.
bool is_page_of(Memory page, Memory memory) {
    const auto offset = reinterpret_cast<std::uintptr_t>(page.data()) -
                        reinterpret_cast<std::uintptr_t>(memory.data());
    return offset < memory.size() && offset % page.size() == 0;
}

// Such as the page that an empty slot shows: a variable that is one page, or one bank of pages.
bool is_stand_in(Memory page) {
    static std::set<std::pair<const u8*, std::size_t>> known;
    if (known.contains({page.data(), page.size()})) return true;

    void* start = nullptr;
    std::size_t size = 0;
    // Gives the start and size of the variable around the page. The size is 0 when the sanitizer
    // knows of none, and the next test then refuses the page.
    __asan_locate_address(const_cast<u8*>(page.data()), nullptr, 0, &start, &size);
    if (size != page.size() && size != BANK_SIZE) return false;
    if (size < page.size() || !is_page_of(page, {static_cast<u8*>(start), size})) return false;
    known.emplace(page.data(), page.size());
    return true;
}

bool lies_in(Memory page, std::initializer_list<Memory> memories) {
    // The sanitizer is asked last, when no listed memory holds the page.
    return std::ranges::any_of(memories, std::bind_front(is_page_of, page)) || is_stand_in(page);
}

void check_banks() {
    const McdState& mcd = mcd_state;
    for (const Cpu68kState* cpu : {&cpu_main, &cpu_sub}) {
        for (const MemoryMapEntry& bank : cpu->memory_map) {
            require(lies_in({bank.base, BANK_SIZE},
                            {work_ram, cartridge.rom, mcd.word_ram_2m, mcd.bios, mcd.prg_ram,
                             mcd.word_ram_1m[0], mcd.word_ram_1m[1], mcd.empty_bank}),
                    "a bank lies inside one memory");
        }
    }
}

void check_z80_pages() {
    // Without a buffer the span is empty, and no page can lie in it.
    const Memory battery_ram{backup_mem.buffer, backup_mem.buffer ? BACKUP_BUFFER_SIZE : 0};
    for (const u8* page : cpu_z80.fetch_map) {
        require(lies_in({page, CPUZ80_PAGE_SIZE}, {work_ram, z80_ram, cartridge.rom}),
                "a Z80 page lies inside one memory");
    }
    // Unlike fetches, writes may reach battery RAM but not the cartridge's ROM. A page that
    // is_stand_in() accepts passes in both.
    for (const u8* page : cpu_z80.write_map) {
        require(lies_in({page, CPUZ80_PAGE_SIZE}, {work_ram, z80_ram, battery_ram}),
                "the Z80 writes only to RAM");
    }
}

}  // namespace

void check_memory_maps() {
    if (sys_hardware == HW_NONE) return;
    check_banks();
    check_z80_pages();
}
