// Reading files.
#include "common/file.h"

#include <algorithm>
#include <filesystem>
#include <utility>

InputFile::InputFile(const std::string& path) {
    std::error_code error;
    // With an error code passed in, a missing path gives false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return;
    const u64 size = std::filesystem::file_size(path, error);
    if (error) return;
    stream_.open(path, std::ios::binary);
    if (stream_.is_open()) size_ = size;
}

void InputFile::seek(u64 position) {
    if (position == position_ && stream_.good()) return;
    position_ = position;
    // A short read sets the fail bit, and seekg does nothing until it is cleared.
    stream_.clear();
    // Only the stream is clamped: in a 100-byte file, seek(150) puts it at 100 while position()
    // gives 150.
    stream_.seekg(static_cast<std::streamoff>(std::min(position, size_)));
}

std::size_t InputFile::read(std::span<u8> destination) {
    stream_.read(reinterpret_cast<char*>(destination.data()),
                 static_cast<std::streamsize>(destination.size()));
    const auto count = static_cast<std::size_t>(stream_.gcount());
    position_ += count;
    return count;
}

void swap_byte_pairs(std::span<u8> image) {
    for (std::size_t i = 0; i + 1 < image.size(); i += 2) std::swap(image[i], image[i + 1]);
}
