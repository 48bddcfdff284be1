// The small questions that are asked about types all the time. Every predicate accepts a definition of any kind,
// and is false for null.
#pragma once

#include "symbols/base_types.h"
#include "symbols/def.h"
#include "symbols/value_size.h"

inline bool has_def_kind(const tdef* def, tdefkind kind)
{
    return def && def->def_kind == kind;
}

// Ordinals.

inline bool has_ord_kind(const tdef* def, enum_set<tordkind> kinds)
{
    return has_def_kind(def, dk_ord) && kinds.has(as<torddef>(def)->ord_kind);
}

inline constexpr auto integer_ord_kinds = enum_set<tordkind>::range(ord_byte, ord_int64);
inline constexpr auto boolean_ord_kinds = enum_set<tordkind>::range(ord_boolean, ord_qwordbool);
inline constexpr enum_set<tordkind> character_ord_kinds = {ord_char, ord_widechar};

// clang-format off
inline bool is_void_def(const tdef* def)          { return has_ord_kind(def, {ord_untyped}); }
inline bool is_integer_def(const tdef* def)       { return has_ord_kind(def, integer_ord_kinds); }
inline bool is_boolean_def(const tdef* def)       { return has_ord_kind(def, boolean_ord_kinds); }
inline bool is_char_def(const tdef* def)          { return has_ord_kind(def, {ord_char}); }
inline bool is_widechar_def(const tdef* def)      { return has_ord_kind(def, {ord_widechar}); }
inline bool is_any_char_def(const tdef* def)      { return has_ord_kind(def, character_ord_kinds); }
inline bool is_currency_def(const tdef* def)      { return has_ord_kind(def, {ord_currency}); }
inline bool is_64bit_integer_def(const tdef* def) { return has_ord_kind(def, {ord_qword, ord_int64}); }
inline bool is_64bit_ordinal_def(const tdef* def) { return has_ord_kind(def, {ord_qword, ord_int64, ord_currency}); }
// clang-format on

/// Integers, booleans, characters and enumerations; not Currency.
inline bool is_ordinal_def(const tdef* def)
{
    return has_ord_kind(def, integer_ord_kinds | boolean_ord_kinds | character_ord_kinds) || has_def_kind(def, dk_enum);
}

/// Whether the range goes below 0; for an array, that of its index type.
bool is_signed_def(const tdef* def);

// Reals.

inline bool has_float_kind(const tdef* def, enum_set<tfloatkind> kinds)
{
    return has_def_kind(def, dk_float) && kinds.has(as<tfloatdef>(def)->float_kind);
}

// clang-format off
inline bool is_single_def(const tdef* def)         { return has_float_kind(def, {fk_single}); }
inline bool is_double_def(const tdef* def)         { return has_float_kind(def, {fk_double}); }
inline bool is_extended_def(const tdef* def)       { return has_float_kind(def, {fk_extended}); }
inline bool is_hardware_float_def(const tdef* def) { return has_float_kind(def, {fk_single, fk_double, fk_extended}); }
// clang-format on

// Strings.

inline bool has_string_kind(const tdef* def, enum_set<tstringkind> kinds)
{
    return has_def_kind(def, dk_string) && kinds.has(as<tstringdef>(def)->string_kind);
}

// clang-format off
inline bool is_shortstring_def(const tdef* def) { return has_string_kind(def, {sk_short}); }
inline bool is_longstring_def(const tdef* def)  { return has_string_kind(def, {sk_long}); }
inline bool is_ansistring_def(const tdef* def)  { return has_string_kind(def, {sk_ansi}); }
inline bool is_widestring_def(const tdef* def)  { return has_string_kind(def, {sk_wide}); }
// clang-format on

/// WideString or UnicodeString, which differ in nothing but their helpers' names.
inline bool is_any_wide_string(const tdef* def)
{
    return has_string_kind(def, {sk_wide, sk_unicode});
}

inline constexpr int32_t max_shortstring_length = 255;

inline bool is_open_shortstring(const tdef* def)
{
    return is_shortstring_def(def) && as<tstringdef>(def)->string_length == 0;
}

// Arrays.

inline bool has_array_option(const tdef* def, tarrayoptions options)
{
    return has_def_kind(def, dk_array) && as<tarraydef>(def)->array_options.has_any(options);
}

// clang-format off
inline bool is_dynamic_array(const tdef* def)       { return has_array_option(def, {ao_dynamic}); }
inline bool is_array_constructor(const tdef* def)   { return has_array_option(def, {ao_constructor}); }
inline bool is_array_of_const(const tdef* def)      { return has_array_option(def, {ao_array_of_const}); }
inline bool is_bitpacked_array(const tdef* def)     { return has_array_option(def, {ao_bitpacked}); }
// clang-format on

bool is_open_array(const tdef* def);
/// An array whose bounds are not those of its type: open, dynamic, a constructor or an array of const.
bool is_special_array(const tdef* def);

// These are false for special arrays.
bool is_zero_based_array(const tdef* def);
bool is_char_array(const tdef* def);
bool is_widechar_array(const tdef* def);
bool is_float_vector_array(const tdef* def);

bool is_open_char_array(const tdef* def);
bool is_open_widechar_array(const tdef* def);

// Pointers. A pointer to a zero-based array of characters counts as a pointer to characters.

bool is_pchar_def(const tdef* def);
bool is_pwidechar_def(const tdef* def);
bool is_untyped_pointer_def(const tdef* def);

// Others.

inline bool is_small_set(const tdef* def)
{
    return has_def_kind(def, dk_set) && as<tsetdef>(def)->set_kind == stk_small;
}

bool is_set_without_register_size(const tdef* def);
/// A record or object type.
bool is_bitpacked_record(const tdef* def);
/// Whether `field` is a field of the record or object `def`, or of one of its ancestors.
bool is_field_of(const tsym& field, const tdef* def);
/// Of one kind, and for numbers, enumerations and pointers of one size, which is what the code for a value of one of
/// them must know. An array or a record may be retyped to an equal one of another size, an open array say.
bool has_same_layout(const tdef* a, const tdef* b);
/// Whether a value can be passed to a method of a dispatch interface.
bool is_automation_type(const tdef* def);
/// A routine without parameters that is a procedure or a constructor.
bool is_parameterless_procedure(const tdef* def);

// Ranges.

struct ConstantRange {
    tconstint low;
    tconstint high;

    bool contains(const tconstint& value) const { return low <= value && value <= high; }
    bool contains(const ConstantRange& other) const { return low <= other.low && other.high <= high; }
};

/// The values of an ordinal or enumeration, or the indexes of an array.
ConstantRange get_def_range(const tdef* def);
// 0 for anything but an ordinal or an enumeration.
tconstint get_ordinal_low(const tdef* def);
tconstint get_ordinal_high(const tdef* def);
/// For two ordinals, enumerations or sets: whether every value of `inner` is one of `outer`.
bool is_def_range_within(const tdef* inner, const tdef* outer);

/// The smallest integer kind that holds the range; never QWord.
tordkind get_ordinal_kind_for_range(const tconstint& low, const tconstint& high);
tdef* get_integer_def_for_range(const tconstint& low, const tconstint& high);
tdef* get_integer_def_for_value(const tconstint& value);

/// Whether a value is converted by a type cast that the program writes, or by the compiler.
enum CastKind : uint8_t { cast_implicit, cast_explicit };

/// Wraps a value that lies outside the type's range to the type's size, and reports that unless it is a type cast.
void test_constant_range(const tdef* def, tconstint& value, CastKind cast);

// Operand sizes.

tvaluesize get_def_value_size(const tdef* def);
