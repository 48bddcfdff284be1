// Where in the source something stands. Nodes, symbols and assembler items each carry a copy.
#pragma once

#include <cstdint>

struct tfileposition {
    int32_t line = 0; ///< From 1; 0 means "no position".
    uint16_t column = 0;
    uint16_t file_index = 0;   ///< The file's number in its module's input-file manager.
    uint16_t module_index = 0; ///< The module's `module_number`.

    bool operator==(const tfileposition&) const = default;
};

/// The position that messages report: the current token's while parsing, the current node's afterwards.
inline tfileposition active_file_position;

/// Where the current token starts. New symbols take it as the place of their declaration. A nested compilation
/// saves it with the rest of the scanner's position (`ScannerSavedState`).
inline tfileposition active_token_position;
