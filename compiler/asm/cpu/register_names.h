// The names of the ARM registers in assembler text, and their numbers in debug information.
#pragma once

#include "symbols/registers.h"

#include <iterator>
#include <string>
#include <string_view>

// "r11", never an alias such as "fp". Imaginary registers get a generic name.
std::string register_std_name(tregcode reg);
// The names of the integer registers as a table, from which the text writer makes its fixed-width copies.
inline constexpr std::string_view integer_register_names[] = {"r0", "r1", "r2",  "r3",  "r4",  "r5",  "r6",  "r7",
                                                              "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15"};

// The name is in lower case. reg_none if it is unknown.
tregcode find_register_by_std_name(std::string_view name);

uint8_t register_dwarf_number(tregcode reg);
constexpr uint8_t no_debug_number = 255;
// no_debug_number for a register that has none.
uint8_t register_stabs_number(tregcode reg);
