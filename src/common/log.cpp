// Formats a line for the host's log.
#include "common/log.h"

#include <array>
#include <cstdarg>
#include <cstdio>

namespace {

// Formats on the stack, so that running out of memory can be reported too.
[[gnu::format(printf, 2, 0)]] void log_line(LogLevel level, const char* format,
                                            std::va_list arguments) {
    if (!host_log_printf) return;
    std::array<char, 8192> line;
    std::vsnprintf(line.data(), line.size(), format, arguments);
    host_log_printf(level, "%s", line.data());
}

}  // namespace

void log_info(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    log_line(LOG_LEVEL_INFO, format, arguments);
    va_end(arguments);
}

void log_error(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    log_line(LOG_LEVEL_ERROR, format, arguments);
    va_end(arguments);
}
