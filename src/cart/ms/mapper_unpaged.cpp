// The boards that switch no pages, but have RAM or a drawing tablet beside their ROM.
#include "cart/ms/mapper.h"
#include "input/input.h"

namespace {

constexpr u16 TABLET_SELECT_AXIS = 0x6000;
constexpr u16 TABLET_STATUS = 0x8000;
constexpr u16 TABLET_POSITION = 0xA000;

u8 mscart_read_tablet(u16 address) {
    if (address == TABLET_STATUS) return high_byte(tablet_terebi_read());
    if (address == TABLET_POSITION) return low_byte(tablet_terebi_read());
    return mscart_read_plain(address);
}

void mscart_write_tablet(u16 address, u8 data) {
    if (address == TABLET_SELECT_AXIS) return tablet_terebi_write(data);
    mscart_write_plain(address, data);
}

}  // namespace

void mscart_install_unpaged_board() {
    switch (mscart_active.mapper) {
        case MSMAPPER_RAM_2000: mscart_map_ram({0x2000, 8 * KB}, mscart_extra_ram); break;
        case MSMAPPER_RAM_8000: mscart_map_ram({0x8000, 16 * KB}, mscart_extra_ram); break;
        case MSMAPPER_TEREBI:
            cpuz80_hook_reads(mscart_read_tablet);
            cpuz80_hook_writes(mscart_write_tablet);
            break;
        default: break;
    }
}
