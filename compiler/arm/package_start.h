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
    // words. It links the table into the list of users whose head the slot points to, through the two words of
    // `users_node`, for the package's library to finalise them at the end, the last started first.
    std::string_view unit_table;
    std::string_view users_slot;
    std::string_view users_node;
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
// block when the library is loaded, and when it is unloaded takes its node off the list of users and finalises the
// units of `unit_table` that are still started.
enum ImageEntry : uint8_t { entry_of_program, entry_of_library };
void emit_image_entry(ImageEntry kind, std::string_view main_name, const PackageStart& start);
// Finalises the units of each table on the list of users whose head the word holds, from the head, taking each node
// off before its units; the package's library calls it before it finalises its own units.
void emit_users_stop(std::string_view routine_name, std::string_view users_word);
