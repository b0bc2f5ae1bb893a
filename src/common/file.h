// Reading files.
#pragma once

#include <fstream>
#include <span>
#include <string>

#include "common/types.h"

// A regular file open for reading. Directories, pipes and devices do not open.
class InputFile {
public:
    InputFile() = default;
    explicit InputFile(const std::string& path);

    explicit operator bool() const { return stream_.is_open(); }
    u64 size() const { return size_; }
    u64 position() const { return position_; }

    // Reads past the end, wherever a seek has led, give no bytes.
    void seek(u64 position);

    // Returns the number of bytes read, which is short at the end of the file or on an error.
    std::size_t read(std::span<u8> destination);

private:
    std::ifstream stream_;
    u64 size_ = 0;
    u64 position_ = 0;
};

// Turns an image in file order into host-order words. A last odd byte stays where it is.
void swap_byte_pairs(std::span<u8> image);
