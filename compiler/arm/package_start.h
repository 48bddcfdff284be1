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
    // The program's memory manager takes that of the first package, and gives it to the others, so that all share
    // one heap; empty in a unit.
    std::span<const std::string> heap_slots;
    std::string_view heap;
    int32_t heap_bytes;
    std::span<const ImportedWord> words;
};

void emit_package_start(const PackageStart& start);
