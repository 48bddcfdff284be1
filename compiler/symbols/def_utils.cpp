// Predicates, ranges and operand sizes of types.

#include "symbols/def_utils.h"

#include <limits>

#include "base/messages.h"
#include "base/settings.h"

namespace {

// Any one of these makes an array special. An open array carries none of them and is told by its
// bounds, while ao_bitpacked, ao_constant_string and ao_from_pointer leave an array plain.
constexpr tarrayoptions special_array_options = {ao_dynamic, ao_variant_elements, ao_constructor, ao_array_of_const};

/// Null for a special array, and for anything that is no array.
const tdef* plain_array_element(const tdef* def)
{
    // The null goes straight into predicates such as is_char_def, which are false for null, so the
    // callers need no test of their own.
    return has_def_kind(def, dk_array) && !is_special_array(def) ? as<tarraydef>(def)->element_def : nullptr;
}

/// What a pointer points at, or the element when that is a zero-based array; null for other types.
const tdef* pointed_element(const tdef* def)
{
    if (!has_def_kind(def, dk_pointer))
        return nullptr;
    const tdef* pointed = as<tpointerdef>(def)->pointed_def;
    // A pointer to an array 0..9 of Char gives Char, but one to an array 1..10 gives the array
    // itself, so is_pchar_def is false for it.
    return is_zero_based_array(pointed) ? as<tarraydef>(pointed)->element_def : pointed;
}

struct IntegerType {
    tordkind kind;
    // The address of the global pointer, not its value: the table is built at compile time, and
    // the definition is read only when a lookup succeeds.
    tdef* const* def;
    ConstantRange range;
};

template <typename T>
constexpr ConstantRange range_of = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};

// In order of preference.
constexpr IntegerType integer_types[] = {
    {ord_shortint, &shortint_def, range_of<int8_t>},  {ord_byte, &byte_def, range_of<uint8_t>},
    {ord_smallint, &smallint_def, range_of<int16_t>}, {ord_word, &word_def, range_of<uint16_t>},
    {ord_longint, &longint_def, range_of<int32_t>},   {ord_dword, &ulong_def, range_of<uint32_t>},
    {ord_int64, &int64_def, range_of<int64_t>},
};

const IntegerType* find_integer_type(const ConstantRange& range)
{
    for (const IntegerType& type : integer_types)
        if (type.range.contains(range))
            return &type;
    return nullptr;
}

// Cuts the bits to the width of `Signed` and widens them again, with or without the sign. With
// int8_t, 200 becomes -56 if signed and stays 200 if not; 300 becomes 44 either way.
template <typename Signed>
tconstint wrap_to(uint64_t bits, bool is_signed)
{
    return is_signed ? tconstint(static_cast<Signed>(bits)) : static_cast<std::make_unsigned_t<Signed>>(bits);
}

tvaluesize float_kind_value_size(tfloatkind kind)
{
    // Indexed by the kind without a check, so the entries must stay in the order of tfloatkind.
    static constexpr tvaluesize sizes[] = {sz_f32, sz_f64, sz_f80, sz_c64, sz_c64, sz_f128};
    return sizes[kind];
}

} // namespace

// The range decides, not the ordinal kind: a subrange 0..100 of a signed type is unsigned. Null
// and kinds without a range end up false because get_ordinal_low gives 0 for them.
bool is_signed_def(const tdef* def)
{
    if (has_def_kind(def, dk_array))
        return is_signed_def(as<tarraydef>(def)->range_def);
    return get_ordinal_low(def).is_negative();
}

bool is_open_array(const tdef* def)
{
    if (!has_def_kind(def, dk_array))
        return false;
    const auto& array = *as<tarraydef>(def);
    // An open array is stored as 0..-1 indexed by exactly longint_def. The option test keeps out
    // the other special arrays, which may have the same bounds.
    return array.low_range == 0 && array.high_range == -1 && array.range_def == longint_def &&
           !array.array_options.has_any(special_array_options);
}

bool is_special_array(const tdef* def)
{
    return has_array_option(def, special_array_options) || is_open_array(def);
}

bool is_zero_based_array(const tdef* def)
{
    return has_def_kind(def, dk_array) && as<tarraydef>(def)->low_range == 0 && !is_special_array(def);
}

bool is_char_array(const tdef* def)
{
    return is_char_def(plain_array_element(def));
}

bool is_widechar_array(const tdef* def)
{
    return is_widechar_def(plain_array_element(def));
}

bool is_float_vector_array(const tdef* def)
{
    return has_float_kind(plain_array_element(def), {fk_single, fk_double});
}

bool is_open_char_array(const tdef* def)
{
    // The element is read directly, since plain_array_element gives null for an open array.
    return is_open_array(def) && is_char_def(as<tarraydef>(def)->element_def);
}

bool is_open_widechar_array(const tdef* def)
{
    return is_open_array(def) && is_widechar_def(as<tarraydef>(def)->element_def);
}

bool is_pchar_def(const tdef* def)
{
    return is_char_def(pointed_element(def));
}

bool is_pwidechar_def(const tdef* def)
{
    return is_widechar_def(pointed_element(def));
}

bool is_untyped_pointer_def(const tdef* def)
{
    return has_def_kind(def, dk_pointer) && is_void_def(as<tpointerdef>(def)->pointed_def);
}

bool is_set_without_register_size(const tdef* def)
{
    if (!has_def_kind(def, dk_set))
        return false;
    const int32_t size = def->get_size();
    // Sizes such as 3 or 8 bytes therefore count as having no register size.
    return size != 1 && size != 2 && size != 4;
}

bool is_bitpacked_record(const tdef* def)
{
    return (has_def_kind(def, dk_record) || has_def_kind(def, dk_object)) &&
           as<tabstractrecorddef>(def)->is_bitpacked();
}

bool is_field_of(const tsym& field, const tdef* def)
{
    for (; def; def = def->get_parent_def())
        if (field.owner && field.owner == def->get_symtable(dt_members))
            return true;
    return false;
}

bool has_same_layout(const tdef* a, const tdef* b)
{
    constexpr enum_set<tdefkind> scalars{dk_ord, dk_enum, dk_float, dk_pointer, dk_classref};
    // Sizes are compared for the scalar kinds alone, so two records of 4 and 12 bytes pass.
    return a && b && a->def_kind == b->def_kind && (!scalars.has(a->def_kind) || a->get_size() == b->get_size());
}

bool is_automation_type(const tdef* def)
{
    return has_array_option(def, {ao_constant_string}) ||
           has_ord_kind(def, {ord_byte, ord_smallint, ord_longint, ord_wordbool}) ||
           has_string_kind(def, {sk_ansi, sk_wide}) || has_float_kind(def, {fk_single, fk_double, fk_currency}) ||
           is_interface(def) || is_dispinterface(def) || has_def_kind(def, dk_variant);
}

bool is_parameterless_procedure(const tdef* def)
{
    if (!has_def_kind(def, dk_proc))
        return false;
    const auto& routine = *as<tprocdef>(def);
    // A constructor passes whatever its result type is; any other routine must return nothing.
    return routine.max_para_count == 0 && (is_void_def(routine.result_def) || routine.proc_kind == pk_constructor);
}

// `def` must not be null. Kinds without a range are an internal error, which is why
// get_ordinal_low and get_ordinal_high test the kind first.
ConstantRange get_def_range(const tdef* def)
{
    switch (def->def_kind) {
    case dk_ord: return {as<torddef>(def)->low_value, as<torddef>(def)->high_value};
    case dk_enum: return {as<tenumdef>(def)->min_value, as<tenumdef>(def)->max_value};
    case dk_array: return {as<tarraydef>(def)->low_range, as<tarraydef>(def)->high_range};
    default: report_internal_error(200611054);
    }
}

tconstint get_ordinal_low(const tdef* def)
{
    // An array gives 0 here, although get_def_range would return its lowest index.
    return has_def_kind(def, dk_ord) || has_def_kind(def, dk_enum) ? get_def_range(def).low : 0;
}

tconstint get_ordinal_high(const tdef* def)
{
    return has_def_kind(def, dk_ord) || has_def_kind(def, dk_enum) ? get_def_range(def).high : 0;
}

bool is_def_range_within(const tdef* inner, const tdef* outer)
{
    // An ordinal is never within an enumeration or the reverse, even when the numbers would fit.
    if (inner->def_kind != outer->def_kind)
        return false;
    switch (inner->def_kind) {
    case dk_ord:
    case dk_enum: return get_def_range(outer).contains(get_def_range(inner));
    case dk_set:
        return as<tsetdef>(inner)->set_base >= as<tsetdef>(outer)->set_base &&
               as<tsetdef>(inner)->set_max <= as<tsetdef>(outer)->set_max;
    default: return false;
    }
}

tordkind get_ordinal_kind_for_range(const tconstint& low, const tconstint& high)
{
    const IntegerType* type = find_integer_type({low, high});
    // The fallback differs from that of get_integer_def_for_range: for 0..2^63 this gives
    // ord_int64, the other qword_def.
    return type ? type->kind : ord_int64;
}

tdef* get_integer_def_for_range(const tconstint& low, const tconstint& high)
{
    const IntegerType* type = find_integer_type({low, high});
    return type ? *type->def : qword_def;
}

tdef* get_integer_def_for_value(const tconstint& value)
{
    return get_integer_def_for_range(value, value);
}

// Wraps to the size of the type, not to its range. For a one-byte subrange 0..100, 300 becomes 44,
// but 200 stays 200 and is still outside.
void test_constant_range(const tdef* def, tconstint& value, CastKind cast)
{
    // A value in range keeps its own signedness flag; only a wrapped one takes that of the type.
    if (get_def_range(def).contains(value))
        return;
    if (cast == cast_implicit) {
        // Without range checks this is a warning, except for an enumeration outside Delphi mode,
        // where it is an error all the same.
        const bool is_error =
            active_settings.has(ls_range_checks) || (def->def_kind == dk_enum && !active_settings.has(df_delphi));
        // Folding goes on after the message, even after an error, with the wrapped value.
        emit_message(is_error ? msg::constant_range_error : msg::constant_range_warning);
    }
    const bool is_signed = is_signed_def(def);
    switch (def->get_size()) {
    case 1: value = wrap_to<int8_t>(value.value, is_signed); break;
    case 2: value = wrap_to<int16_t>(value.value, is_signed); break;
    case 4: value = wrap_to<int32_t>(value.value, is_signed); break;
    // All 64 bits are kept here, and only the flag that tells how to read them can change.
    default: value = wrap_to<int64_t>(value.value, is_signed);
    }
}

tvaluesize get_def_value_size(const tdef* def)
{
    switch (def->def_kind) {
    case dk_ord:
    case dk_enum: {
        const tvaluesize size = value_size_for_bytes(def->get_size());
        // The sign comes from the range, so a subrange that starts at 0 gets the unsigned size.
        return is_signed_def(def) ? signed_value_size(size) : size;
    }
    case dk_float:
        if (!active_settings.has(ms_fp_emulation))
            return float_kind_value_size(as<tfloatdef>(def)->float_kind);
        // Under emulation a real is handled by its byte count alone, like a record or a pointer.
        return value_size_for_bytes(def->get_size());
    case dk_array:
        // A dynamic array is special too, but its value is a pointer and so has an operand size.
        if (is_special_array(def) && !is_dynamic_array(def))
            return sz_none;
        return value_size_for_bytes(def->get_size());
    case dk_set:
    case dk_string:
    case dk_pointer:
    case dk_classref:
    case dk_object:
    case dk_procvar:
    case dk_record: return value_size_for_bytes(def->get_size());
    default: return sz_none;
    }
}
