// Starting RetroArch, and talking to it through its standard input.
#include "retroarch/retroarch.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "host/library.h"

namespace fs = std::filesystem;

namespace {

// Runs RetroArch on a virtual X display through a shell, with commands going in by a pipe and
// output collected in a log file. The constructor writes the settings and starts it; callers then
// send commands, wait for text in the log and end with wait_for_exit. This limit holds both for
// the life of the process and for one wait.
constexpr std::chrono::seconds PATIENCE{90};

// Quotes a word for the shell, with a space before it. A quote inside closes the string, adds an
// escaped quote and opens it again.
std::string shell_word(const std::string& text) {
    std::string word = " '";
    for (char letter : text) word += letter == '\'' ? std::string{"'\\''"} : std::string{letter};
    return word + "'";
}

fs::path write_settings(const fs::path& home) {
    const fs::path path = home / "retroarch.cfg";
    std::ofstream settings{path};
    settings << std::ifstream{HEADLESS_SETTINGS}.rdbuf() << "stdin_cmd_enable = \"true\"\n"
             << "quit_press_twice = \"false\"\ncore_info_cache_enable = \"false\"\n";
    for (const char* key : {"libretro_directory", "libretro_info_path"}) {
        // Streaming a path puts it in double quotes, as the settings need.
        settings << key << " = " << Library::path().parent_path() << '\n';
    }
    for (const char* key : {"savefile_directory", "savestate_directory", "system_directory"}) {
        settings << key << " = " << home << '\n';
    }
    return path;
}

}  // namespace

RetroArch::RetroArch(const fs::path& home, const fs::path& game,
                     const std::vector<std::string>& arguments)
    : log_path_{home / "retroarch.log"}, input_{nullptr, pclose} {
    // A write to a RetroArch that has died then fails instead of killing the tests.
    std::signal(SIGPIPE, SIG_IGN);
    // Creates the log at once, as log() may be called before the shell has opened it.
    write_file(log_path_, {});
    std::string command = "env" + shell_word("XDG_CONFIG_HOME=" + home.string()) +
                          " xvfb-run -a timeout " + std::to_string(PATIENCE.count()) +
                          " retroarch --verbose -c" + shell_word(write_settings(home)) + " -L" +
                          shell_word(Library::path()) + shell_word(game);
    for (const std::string& argument : arguments) command += shell_word(argument);
    input_.reset(popen((command + " >" + shell_word(log_path_) + " 2>&1").c_str(), "w"));
    if (!input_) throw std::runtime_error{"cannot run " + command};
}

std::string RetroArch::log() const {
    const Bytes bytes = read_file(log_path_);
    return {bytes.begin(), bytes.end()};
}

void RetroArch::send(const std::string& command) {
    std::fprintf(input_.get(), "%s\n", command.c_str());
    std::fflush(input_.get());
}

// Searches the whole log, so text from before the call counts too.
void RetroArch::wait_for_log(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (log().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error{"RetroArch never said \"" + text + "\":\n" + log()};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
}

void RetroArch::wait_for_exit() {
    // release() keeps the deleter from closing the pipe a second time. pclose waits for the exit,
    // and a status other than zero, such as the timeout's, throws.
    if (pclose(input_.release()) != 0) throw std::runtime_error{"RetroArch failed:\n" + log()};
}
