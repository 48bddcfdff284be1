// What Pascal names mean inside an asm block. The names are keys: in upper case, and perhaps qualified by a unit.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class TAsmLabel;
class TAsmSymbol;
class tprocsym;
class tabstractvarsym;
class tsym;
class tunitsym;

tsym* search_asm_symbol(std::string_view name);
// Only a unit that the active module uses.
tunitsym* search_used_unit(std::string_view name);
std::optional<int32_t> search_type_size(std::string_view name);
// TRUE, FALSE, an ordinal constant or an element of an enumeration.
std::optional<int32_t> search_int_constant(std::string_view name);
// Null unless the name is a declared label, which is then marked as defined or as used.
/// Whether a label is placed in the block or only jumped to.
enum LabelAccess : uint8_t { label_referenced, label_placed };

TAsmLabel* find_pascal_label(std::string_view name, LabelAccess access);

// A static or local variable or a parameter.
bool is_addressable_variable(const tsym* sym);
// Nothing is known about what a block does with a variable that it names, so it stays in memory and counts as set.
void mark_named_in_asm_block(tabstractvarsym& variable);
// The type symbol of a record or object type, with which a field path may start.
bool is_structured_type_symbol(const tsym* sym);
// The entry point of the first overload, with a warning if there are more.
TAsmSymbol* reference_routine(tprocsym& routine);

// Where a dotted name such as TRect.TopLeft.X leads.
struct FieldPath {
    int32_t offset = 0;
    int32_t size = 0;
    TAsmSymbol* method = nullptr; // if it ends in a method and no VMT offset is wanted
    bool complete = false;        // every part of the name was understood
};

/// Whether a dotted name gives a field's offset, or a method's offset in the table of virtual methods.
enum WantedOffset : uint8_t { want_field_offset, want_vmt_offset };

FieldPath get_record_offset_size(std::string_view dotted_name, WantedOffset wanted);
