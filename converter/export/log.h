// The log, which is all that a conversion says to the user. It is silent until it is opened.
#pragma once

#include <cstdio>

enum LogLevel { log_none, log_error, log_warning, log_status, log_all };

// Messages above `level` are dropped. A null stream means standard error.
void log_open(LogLevel level, std::FILE* stream);
void log_close();

// Gives the length of the text without its prefix, or 0 when it was dropped.
[[gnu::format(printf, 2, 3)]] int log_message(LogLevel level, const char* format, ...);

// Logs an error and gives false, for the caller to return.
[[gnu::format(printf, 1, 2)]] bool log_failure(const char* format, ...);
