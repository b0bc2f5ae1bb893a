// A load that runs out of memory. This program has its own allocator, which the core uses too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

#include "host/library.h"
#include "host/program_68k.h"

namespace {

std::optional<int> allocations_left;

}  // namespace

// Not inlined, or the compiler would see `free` called on the result of `new`.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (allocations_left && --*allocations_left < 0) throw std::bad_alloc{};
    return std::malloc(size);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

TEST(OutOfMemory, FailsTheLoadWhereverItStrikes) {
    const TempFolder folder;
    const auto path = folder.path() / "bios.bin";
    write_file(path, Program68k{}.game({.type = "BR"}).image);
    const retro_game_info game{path.c_str(), nullptr, 0, nullptr};

    const Library core;
    core.init();
    Bytes state(core.serialize_size());
    int failed_loads = 0;
    for (bool ran_out = true; ran_out; failed_loads += ran_out) {
        allocations_left = failed_loads;
        const bool loaded = core.load_game(&game);
        ran_out = *std::exchange(allocations_left, {}) < 0;

        EXPECT_EQ(loaded, !ran_out) << "allocation " << failed_loads;
        core.run();
        EXPECT_EQ(core.serialize(state.data(), state.size()), loaded);
        core.unload_game();
    }
    EXPECT_GT(failed_loads, 0);
    core.deinit();
}
