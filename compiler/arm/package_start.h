// The start of a program or unit that takes units from a package.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class TAsmLabel;
class TAsmSymbol;

// A word of the program's data that must hold the address behind an import slot, plus an offset.
struct ImportedWord {
    TAsmLabel* place;
    TAsmSymbol* slot;
    int32_t offset;
};

struct PackageStart {
    std::string_view routine_name;
    // An image that takes the run-time library from a package starts its own units: those of this table, after the
    // words. A program leaves the table's address in the slot, for the package's library to finalise them at the end.
    std::string_view unit_table;
    std::string_view users_slot;
    // The program's memory manager takes that of the first package, and gives it to the others, so that all share
    // one heap; empty in a unit. Without a memory manager of its own, the program gives the first one's to the others.
    std::span<const std::string> heap_slots;
    std::string_view heap;
    int32_t heap_bytes;
    std::span<const ImportedWord> words;
    // Slots that the image only names, so that its loader refuses a package whose units no longer match.
    std::span<const std::string> required_slots;
};

void emit_package_start(const PackageStart& start);

// The entry of an image that holds no run-time library: a program's runs its main block, a library's runs the main
// block when the library is loaded and finalises the units of `unit_table` when it is unloaded.
enum ImageEntry : uint8_t { entry_of_program, entry_of_library };
void emit_image_entry(ImageEntry kind, std::string_view main_name, std::string_view unit_table);
// Finalises the units of the table whose address the word holds, if it holds one; the package's library calls it
// before it finalises its own units.
void emit_users_stop(std::string_view routine_name, std::string_view users_word);
