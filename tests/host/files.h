// Files for the tests. Whatever fails here throws.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "host/bytes.h"

Bytes read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::span<const u8> contents);

// A new, empty folder that goes away with this object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A game file. The name's extension tells the core what it is.
struct Game {
    std::string name;
    Bytes image;
};

// What the build made from the sources in tests/guests.
std::filesystem::path guest_path(const std::string& name);
Game guest(const std::string& name);
