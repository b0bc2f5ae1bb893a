// Formatting, reading and safely replacing the Mega CD's backup files.
#include "libretro/backup_files.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/file.h"
#include "common/log.h"
#include "common/paths.h"
#include "megacd/megacd.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// The BIOS keeps a directory header in the last of a memory's 64-byte blocks.
constexpr std::size_t BLOCK_SIZE = 64;
constexpr std::size_t RESERVED_BLOCKS = 3;
constexpr std::size_t FREE_COUNT_COPIES = 4;
constexpr auto VOLUME_NAME = "___________\0\0\0\0\x40"sv;
constexpr auto FORMAT_SIGNATURE = "SEGA_CD_ROM\0\1\0\0\0RAM_CARTRIDGE___"sv;

// A memory of the running machine, and the file that it came from.
struct BackupFile {
    std::span<u8> memory;
    std::string path;
    u32 crc;      // of the memory as the game was given it
    bool is_new;  // there is no file yet
};

std::vector<BackupFile> files_in_use;

// Saves that have not reached their files. Until they do, they are loaded in the files' place.
std::map<std::string, std::vector<u8>> unwritten_saves;

u32 crc_of(std::span<const u8> memory) {
    return crc32(0, memory.data(), static_cast<uInt>(memory.size()));
}

bool is_formatted(std::span<const u8> memory) {
    return std::ranges::equal(memory.last(FORMAT_SIGNATURE.size()), FORMAT_SIGNATURE);
}

void format(std::span<u8> memory) {
    std::ranges::fill(memory, 0);
    const u32 free_blocks = memory.size() / BLOCK_SIZE - RESERVED_BLOCKS;
    auto next = std::ranges::copy(VOLUME_NAME, memory.last(BLOCK_SIZE).begin()).out;
    for (std::size_t copy = 0; copy < FREE_COUNT_COPIES; ++copy) {
        *next++ = high_byte(free_blocks);
        *next++ = low_byte(free_blocks);
    }
    std::ranges::copy(FORMAT_SIGNATURE, memory.last(FORMAT_SIGNATURE.size()).begin());
}

bool read_file(const std::string& path, std::span<u8> memory) {
    if (const auto save = unwritten_saves.find(path); save != unwritten_saves.end()) {
        std::ranges::copy(save->second, memory.begin());
        return true;
    }
    return InputFile{path}.read(memory) == memory.size();
}

// The old file stays whole until the new one is complete.
bool replace_file(const std::string& path, std::span<const u8> contents) {
    std::error_code error;
    fs::path target = fs::canonical(path, error);  // a link stays a link
    if (error) target = path;
    const fs::path temporary = fs::path{target} += ".tmp";

    std::ofstream file{temporary, std::ios::binary};
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(contents.data()),
               static_cast<std::streamsize>(contents.size()));
    file.close();
    if (file) {
        fs::rename(temporary, target, error);
        if (!error) return true;
    }
    fs::remove(temporary, error);
    return false;
}

bool write_file(const std::string& path, std::span<const u8> contents) {
    const bool written = replace_file(path, contents);
    if (!written) log_error("Unable to write backup RAM: %s.\n", path.c_str());
    return written;
}

// A file that cannot be used is still the player's: only a new save replaces it.
void load(std::span<u8> memory, const std::string& path) {
    if (memory.empty()) return;
    const bool usable = read_file(path, memory) && is_formatted(memory);
    if (!usable) format(memory);

    std::error_code error;
    const bool is_new = !usable && fs::status(path, error).type() == fs::file_type::not_found;
    files_in_use.push_back({memory, path, crc_of(memory), is_new});
}

void save(const BackupFile& file) {
    if (!is_formatted(file.memory)) return;
    if (crc_of(file.memory) != file.crc) {
        unwritten_saves[file.path].assign(file.memory.begin(), file.memory.end());
    } else if (file.is_new) {
        write_file(file.path, file.memory);
    }
}

}  // namespace

void host_load_backup_ram() {
    files_in_use.clear();
    load(mcd_backup_ram(), path_for_region(host_path_bram_u, host_path_bram_e, host_path_bram_j));
    load(ramcart_memory(), host_path_cart_bram);
}

void host_save_backup_ram() {
    for (const BackupFile& file : files_in_use) save(file);
    files_in_use.clear();
    std::erase_if(unwritten_saves,
                  [](const auto& save) { return write_file(save.first, save.second); });
}
