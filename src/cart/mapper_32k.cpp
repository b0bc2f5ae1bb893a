// The 32 KB page mapper.
#include "cart/mapper_32k.h"

#include <algorithm>

#include "cart/banks.h"

namespace {

constexpr u32 SMALL_PAGE_SIZE = 32 * KB;
constexpr u8 SMALL_PAGE_MASK = 0x3F;
constexpr u8 SMALL_PAGES_COPIED = 0x40;

}  // namespace

void cart_copy_32k_pages(u32 data) {
    const u32 select = data & SMALL_PAGE_MASK;
    for (u32 page = 0; page < MB / SMALL_PAGE_SIZE; ++page) {
        std::ranges::copy(cart_area((page | select) * SMALL_PAGE_SIZE, SMALL_PAGE_SIZE),
                          &cartridge.rom[CART_PAGE_COPY_AREA + page * SMALL_PAGE_SIZE]);
    }
    cart_copied_pages = low_byte(SMALL_PAGES_COPIED | select);
}

void cart_map_32k_pages(u32 data) {
    if (data == 0) return cart_show_linear(CART_FIRST_MEGABYTE);
    cart_copy_32k_pages(data);
    cart_show_pages(CART_FIRST_MEGABYTE, cart_page_of(CART_PAGE_COPY_AREA));
}
