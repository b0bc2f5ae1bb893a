// Reading a game or a BIOS into memory.
#include "common/file.h"
#include "common/log.h"
#include "common/paths.h"
#include "system/rom.h"

namespace {

// Reads a whole file into the caller's buffer and, as a separate step, turns a loaded image into
// 16-bit words. host_load_file returns the number of bytes, with 0 both for a failure and for an
// empty file, so a caller needs only one test. When a file does not open, its path decides here
// between a message and silence.
void report_unopened(const std::string& path) {
    // The 8-bit consoles do well without a BIOS.
    if (path == host_path_ms_bios_u || path == host_path_ms_bios_e || path == host_path_ms_bios_j ||
        path == host_path_gg_bios) {
        return;
    }
    if (path == host_path_cd_bios_u || path == host_path_cd_bios_e || path == host_path_cd_bios_j) {
        log_error("Unable to open CD BIOS: %s.\n", path.c_str());
    } else {
        log_error("Unable to open file.\n");
    }
}

}  // namespace

std::size_t host_load_file(const std::string& path, std::span<u8> destination) {
    InputFile file{path};
    if (!file) {
        report_unopened(path);
        return 0;
    }
    if (file.size() > destination.size()) {
        log_error("File is too large.\n");
        return 0;
    }

    const auto size = static_cast<std::size_t>(file.size());
    log_info("INFORMATION - Loading %d bytes ...\n", static_cast<int>(size));
    if (size == 0) {
        log_error("File is empty: %s.\n", path.c_str());
    } else if (file.read(destination.first(size)) != size) {
        log_error("Unable to read all of %s.\n", path.c_str());
        // A short read counts as a failure, even though part of the destination may already be
        // overwritten.
        return 0;
    }
    return size;
}

std::size_t rom_convert_to_words(std::span<u8> memory, std::size_t size) {
    constexpr u8 ERASED_BYTE = 0xFF;
    // Swapping needs whole pairs, so 3 bytes become 4. For an odd size, memory must have room for
    // one byte beyond the image.
    if (is_odd(size)) memory[size++] = ERASED_BYTE;
    swap_byte_pairs(memory.first(size));
    return size;
}
