// The real front end, playing a game on our library under Xvfb. Whatever fails here throws.
#pragma once

#include <cstdio>
#include <memory>

#include "host/files.h"

class RetroArch {
public:
    // Its settings, saves, states and BIOS files are all in `home`.
    RetroArch(const std::filesystem::path& home, const std::filesystem::path& game,
              const std::vector<std::string>& arguments = {});

    void send(const std::string& command);
    void wait_for_log(const std::string& text);
    void wait_for_exit();

private:
    std::string log() const;

    std::filesystem::path log_path_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> input_;
};
