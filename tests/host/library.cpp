// Loading the built core with the dynamic linker.
#include "host/library.h"

#include <dlfcn.h>

#include <stdexcept>

#include "host/files.h"

namespace {

void* load(const std::filesystem::path& file) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(dlerror());
    return handle;
}

}  // namespace

std::filesystem::path Library::path() { return QUENLOW_LIBRARY; }

void* Library::open() {
    if (dlsym(RTLD_DEFAULT, "retro_run")) return dlopen(nullptr, RTLD_NOW);

    void* in_use = dlopen(path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!in_use) return load(path());
    dlclose(in_use);

    // The dynamic linker loads a file only once, so a second machine needs a second file.
    const TempFolder folder;
    const auto copy = folder.path() / path().filename();
    std::filesystem::copy_file(path(), copy);
    return load(copy);
}

void Library::Unloader::operator()(void* handle) const { dlclose(handle); }

void* Library::find(const char* name) const {
    void* symbol = dlsym(handle_.get(), name);
    if (!symbol) throw std::runtime_error(std::string{"the core does not export "} + name);
    return symbol;
}
