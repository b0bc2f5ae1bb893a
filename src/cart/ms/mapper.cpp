// The memory map that every 8-bit cartridge starts from.
#include "cart/ms/mapper.h"

#include "common/machine.h"

namespace {

std::array<u8, CPUZ80_PAGE_SIZE> write_sink;

auto empty_slot_page = [] {
    std::array<u8, CPUZ80_PAGE_SIZE> page{};
    page.fill(0xFF);
    return page;
}();

u32 console_ram_size() {
    if (mscart_slot.mapper == MSMAPPER_RAM_C000_8K) return MS_RAM_SIZE;
    if (sys_hardware == HW_SG1000) return 1 * KB;
    return sys_hardware == HW_SG1000_II ? 2 * KB : MS_RAM_SIZE;
}

}  // namespace

void mscart_map_ram(MsWindow window, std::span<u8> ram) {
    std::size_t offset = 0;
    for (u32 done = 0; done < window.size; done += CPUZ80_PAGE_SIZE) {
        const u32 page = (window.start + done) / CPUZ80_PAGE_SIZE;
        cpu_z80.fetch_map[page] = cpu_z80.write_map[page] = &ram[offset];
        offset += CPUZ80_PAGE_SIZE;
        if (offset == ram.size()) offset = 0;
    }
}

void mscart_drop_writes(MsWindow window) {
    for (u32 offset = 0; offset < window.size; offset += CPUZ80_PAGE_SIZE) {
        cpu_z80.write_map[(window.start + offset) / CPUZ80_PAGE_SIZE] = write_sink.data();
    }
}

void mscart_reset_mapper() {
    cpuz80_hook_reads(mscart_read_plain, CPUZ80_MEMORY_SIZE);
    cpuz80_hook_writes(mscart_write_plain, CPUZ80_MEMORY_SIZE);
    mscart_map_ram(MSCART_RAM_WINDOW, mscart_console_ram.first(console_ram_size()));
    mscart_map_ram(MSCART_ROM_WINDOW, empty_slot_page);
    mscart_drop_writes(MSCART_ROM_WINDOW);
    if (mscart_active.pages == 0) return;

    mscart_map_reads(MSCART_ROM_WINDOW, mscart_active.rom);
    switch (mscart_page_size(mscart_active.mapper)) {
        case 16 * KB: mscart_install_16k_mapper(); break;
        case 8 * KB: mscart_install_8k_mapper(); break;
        default: mscart_install_unpaged_board(); break;
    }
}
