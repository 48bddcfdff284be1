// The log's level, stream and prefixes.
#include "export/log.h"

#include <cstdarg>

namespace {

// Both logging calls end in one filter, which drops messages above the current level and writes
// the level's prefix before the rest. The prefixes are indexed by `LogLevel`, so their order must
// follow that enum.
constexpr const char* prefixes[] = {"", "ERROR: ", "WARNING: ", "STATUS: ", ""};

LogLevel current_level = log_none;
std::FILE* current_stream = nullptr;

int write_message(LogLevel level, const char* format, va_list arguments)
{
    if (level > current_level)
        return 0;
    std::FILE* stream = current_stream ? current_stream : stderr;
    std::fputs(prefixes[level], stream);
    return std::vfprintf(stream, format, arguments);
}

} // namespace

void log_open(LogLevel level, std::FILE* stream)
{
    current_level = level;
    current_stream = stream;
}

// Only forgets the stream; closing it is left to whoever opened it.
void log_close()
{
    log_open(log_none, nullptr);
}

int log_message(LogLevel level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = write_message(level, format, arguments);
    va_end(arguments);
    return length;
}

bool log_failure(const char* format, ...)
{
    // Variadic arguments cannot be passed on to `log_message`, hence the shared `va_list`
    // function.
    va_list arguments;
    va_start(arguments, format);
    write_message(log_error, format, arguments);
    va_end(arguments);
    return false;
}
