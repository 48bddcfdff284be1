// The core's access to files. Outputs may hold hand-written text and other exports, so none is ever written in place.
#pragma once

#include "export/settings.h"

bool is_missing(const std::string& path);

// Logs the reason if it fails.
bool read_file(const std::string& path, std::string& contents);

// The files of one export. Each is first written beside its target under a temporary name; the targets are replaced
// only when all have been written in full. What is not committed is removed. Failures are logged.
class OutputFiles {
public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    ~OutputFiles();

    bool add(const std::string& path, ByteView contents);
    bool commit();

private:
    struct Staged {
        std::string temporary, target;
    };
    std::vector<Staged> staged;
};

inline ByteView bytes_of(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
