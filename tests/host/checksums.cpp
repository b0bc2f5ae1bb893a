// Forging checksums.
#include "host/checksums.h"

#include <ogg/ogg.h>
#include <zlib.h>

#include "host/header_layout.h"

// Each function here solves for the bytes that make a checksum come out. This one clears the spare
// word, takes every byte behind the header from the wanted sum, and stores what is left. The spare
// word must itself lie behind the header, at an even offset.
void forge_checksum(Bytes& image, u16 checksum, std::size_t spare) {
    put_word(image, spare, 0);
    for (std::size_t i = HEADER_END; i < image.size(); ++i) checksum -= image[i] << (i % 2 ? 0 : 8);
    put_word(image, spare, checksum);
}

// Runs the CRC backwards over the last four bytes.
void forge_crc(Bytes& image, u32 crc) {
    constexpr u32 POLYNOMIAL = 0xEDB88320;
    u32 remainder = ~crc;
    for (int bit = 0; bit < 32; ++bit) {
        // The polynomial's top bit is set, so a set top bit shows that the forward step applied
        // it.
        remainder = remainder >> 31 ? (remainder ^ POLYNOMIAL) << 1 | 1 : remainder << 1;
    }
    const std::size_t tail = image.size() - 4;
    remainder ^= ~static_cast<u32>(crc32(0, image.data(), tail));
    std::memcpy(&image[tail], &remainder, 4);
}

void seal_ogg_pages(std::span<u8> file) {
    constexpr std::size_t FIXED_HEADER_SIZE = 27;
    while (file.size() >= FIXED_HEADER_SIZE) {
        const std::size_t header_size = FIXED_HEADER_SIZE + file[FIXED_HEADER_SIZE - 1];
        std::size_t size = header_size;
        for (std::size_t i = FIXED_HEADER_SIZE; i < header_size && i < file.size(); ++i) {
            size += file[i];
        }
        // Stops at a page that is cut short and leaves it as it is.
        if (size > file.size()) return;
        ogg_page page{file.data(), static_cast<long>(header_size), file.data() + header_size,
                      static_cast<long>(size - header_size)};
        ogg_page_checksum_set(&page);
        file = file.subspan(size);
    }
}
