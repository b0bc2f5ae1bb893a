// Messages for the host's log. They are dropped while the host offers none.
#pragma once

enum LogLevel : int { LOG_LEVEL_INFO = 1, LOG_LEVEL_ERROR = 3 };

using LogFunction = void (*)(int level, const char* format, ...);

inline LogFunction host_log_printf = nullptr;

[[gnu::format(printf, 1, 2)]] void log_info(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void log_error(const char* format, ...);
