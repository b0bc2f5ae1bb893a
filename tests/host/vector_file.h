// Reads a file of CPU vectors from the folder that QUENLOW_VECTORS names.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

// Removes the text up to the separator, and the separator with it.
inline std::string_view take_until(std::string_view& text, char separator) {
    const auto taken = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(taken.size() + 1, text.size()));
    return taken;
}

// Without the folder the test is skipped, unless it runs in CI.
inline void for_each_vector(const char* file_name, auto check_line) {
    const char* named = std::getenv("QUENLOW_VECTORS");
    const std::filesystem::path folder = named ? named : "../shared/vectors";
    if (!std::filesystem::is_directory(folder)) {
        ASSERT_STRNE(std::getenv("CI"), "true") << "no vectors in " << folder;
        GTEST_SKIP() << "no vectors in " << folder;
    }
    const std::unique_ptr<gzFile_s, decltype(&gzclose)> file{
        gzopen((folder / file_name).string().c_str(), "rb"), gzclose};
    ASSERT_TRUE(file) << "no " << file_name << " in " << folder;

    std::array<char, 8192> line;
    while (!testing::Test::HasFatalFailure() && gzgets(file.get(), line.data(), line.size())) {
        check_line(std::string_view{line.data()});
    }
    int status = Z_OK;
    const char* problem = gzerror(file.get(), &status);
    EXPECT_EQ(status, Z_OK) << problem;
    EXPECT_GT(gztell(file.get()), 0) << file_name << " is empty";
}
