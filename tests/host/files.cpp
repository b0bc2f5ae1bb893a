// Files for the tests.
#include "host/files.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

// Moves whole files between disk and memory, ties a temporary folder's life to an object, and
// pairs a guest's image with its name to make a game.
Bytes read_file(const std::filesystem::path& path) {
    Bytes contents(std::filesystem::file_size(path));
    std::ifstream file{path, std::ios::binary};
    file.read(reinterpret_cast<char*>(contents.data()), std::ssize(contents));
    if (!file) throw std::runtime_error("cannot read " + path.string());
    return contents;
}

void write_file(const std::filesystem::path& path, std::span<const u8> contents) {
    std::ofstream file{path, std::ios::binary};
    file.write(reinterpret_cast<const char*>(contents.data()), std::ssize(contents));
    // The stream buffers, so an error such as a full disk may show only at the flush.
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

TempFolder::TempFolder() {
    // mkdtemp writes over the six X's in place, so it needs a string of our own.
    std::string name = std::filesystem::temp_directory_path() / "quenlow-XXXXXX";
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot create " + name);
    path_ = name;
}

TempFolder::~TempFolder() {
    // An exception out of a destructor would end the program, so a failed removal just leaves
    // files behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path guest_path(const std::string& name) {
    return std::filesystem::path{QUENLOW_GUESTS} / name;
}

Game guest(const std::string& name) { return {name, read_file(guest_path(name))}; }
