// A unit file cannot hold pointers, so whatever points at a symbol or definition keeps a `tunitref` beside the
// pointer. Before writing, the pointer is encoded ("build"); after reading, once everything exists, it is decoded
// ("resolve"). A unit is resolved again when a unit that it uses has been reloaded, so resolving must be repeatable.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

class tdef;
class tsym;

/// The offset of a reference record in the unitref data of the active module.
struct tunitref {
    int32_t offset = -1;
};

/// Enters a loaded definition or symbol under its stored id, so that references can find it.
void enter_loaded_def(tdef* def, uint32_t id, uint32_t id_count);
void enter_loaded_symbol(tsym* sym, uint32_t id, uint32_t id_count);

/// Fatal: the unit file being read makes no sense.
[[noreturn]] void report_damaged_unit_file();

void encode_unitref(tunitref& ref, const tdef* def);
void encode_unitref(tunitref& ref, const tsym* sym);

/// What the reference leads to, in words that do not change when unrelated entries of the module come or go.
std::string stable_unitref_target(tunitref ref);

tdef* decode_def_unitref(tunitref ref);
tsym* decode_symbol_unitref(tunitref ref);

/// The target, or null. A target of another class than `T` means a damaged file.
template <typename T>
T* decode_unitref(tunitref ref)
{
    const auto checked = [](auto* target) {
        T* result = dynamic_cast<T*>(target);
        if (target && !result)
            report_damaged_unit_file();
        return result;
    };
    if constexpr (std::is_base_of_v<tdef, T>)
        return checked(decode_def_unitref(ref));
    else
        return checked(decode_symbol_unitref(ref));
}

/// For references that are never null.
template <typename T>
T* decode_required_unitref(tunitref ref)
{
    T* target = decode_unitref<T>(ref);
    if (!target)
        report_damaged_unit_file();
    return target;
}
