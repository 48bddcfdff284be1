// Ordinals, enumerations and the sets over them.

#include <algorithm>

#include "base/numbers.h"
#include "base/settings.h"
#include "symbols/defs/simple_defs.h"
#include "symbols/syms/constant_symbols.h"
#include "symbols/unit_file.h"

namespace {

struct OrdKindInfo {
    const char* name;
    int32_t size;
    VariantTypeCode variant_code;
};

constexpr OrdKindInfo ord_kinds[] = {
    {"untyped", 0, var_none},      {"Byte", 1, var_byte},        {"Word", 2, var_word},
    {"DWord", 4, var_longword},    {"QWord", 8, var_qword},      {"ShortInt", 1, var_shortint},
    {"SmallInt", 2, var_smallint}, {"LongInt", 4, var_integer},  {"Int64", 8, var_int64},
    {"Boolean", 1, var_boolean},   {"WordBool", 2, var_boolean}, {"LongBool", 4, var_none},
    {"QWordBool", 8, var_none},    {"Char", 1, var_none},        {"WideChar", 2, var_none},
    {"Currency", 8, var_currency},
};
static_assert(std::size(ord_kinds) == ord_currency + 1);

constexpr int32_t small_set_size = 4;
constexpr int32_t normal_set_size = 32;
/// No load fetches three bytes, so such a set is widened to a small one.
constexpr int32_t unloadable_set_size = 3;

/// The bits of a magnitude below 2 to the 62nd: those of the power of two above it.
int magnitude_bits(int64_t magnitude)
{
    int exponent = 0;
    const int64_t power = next_power_of_two(magnitude, exponent);
    return power > magnitude ? exponent : exponent + 1;
}

/// The bits that hold every value of the range; in two's complement when it goes below 0. A sign bit comes on top
/// of the larger magnitude, so -4..3 takes 3 bits but -4..4 takes 4.
int64_t bits_for_range(int64_t low, int64_t high)
{
    if (low >= 0)
        return std::max(magnitude_bits(high), 1);
    return magnitude_bits(std::max(high, ~low)) + 1;
}

bool fits_ordinal_size(const tconstint& value, int32_t size)
{
    if (size == 0 || size >= 8)
        return true;
    const int bits = 8 * size;
    return value >= tconstint(-(int64_t{1} << (bits - 1))) && value <= tconstint((int64_t{1} << bits) - 1);
}

} // namespace

torddef* torddef::create(tordkind kind, tconstint low, tconstint high)
{
    auto* def = create_registered<torddef>(dk_ord);
    def->ord_kind = kind;
    def->low_value = low;
    def->high_value = high;
    def->stored_size = ord_kinds[kind].size;
    return def;
}

std::string torddef::get_type_name() const
{
    return ord_kinds[ord_kind].name;
}

int64_t torddef::get_packed_bit_size() const
{
    constexpr int64_t packable_limit = int64_t{1} << 62;
    if (ord_kind == ord_untyped)
        return 0;
    if (ord_kind == ord_qword || low_value <= -packable_limit || high_value >= packable_limit)
        return 64;
    return bits_for_range(low_value.signed_value(), high_value.signed_value());
}

int32_t torddef::get_variant_type_code() const
{
    return ord_kinds[ord_kind].variant_code;
}

tdef* torddef::get_copy()
{
    return create(ord_kind, low_value, high_value);
}

// The range of an ordinal is never empty, and fits its size, signed or not.
void torddef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    file.enumeration(ord_kind, ord_currency);
    file.const_int(low_value);
    file.const_int(high_value);
    file.expect(low_value <= high_value && fits_ordinal_size(low_value, ord_kinds[ord_kind].size) &&
                fits_ordinal_size(high_value, ord_kinds[ord_kind].size));
    file.close_entry(ue_orddef);
    if (file.is_reading())
        stored_size = ord_kinds[ord_kind].size;
}

tenumdef* tenumdef::create()
{
    return create_subrange(nullptr, 0, 0);
}

tenumdef* tenumdef::create_subrange(tenumdef* base, int32_t min, int32_t max)
{
    auto* def = create_registered<tenumdef>(dk_enum);
    def->base_def = base;
    def->min_value = min;
    def->max_value = max;
    def->update_enum_size();
    def->find_first_enum_in_base();
    return def;
}

void tenumdef::set_min_value(int32_t value)
{
    min_value = value;
    update_enum_size();
}

void tenumdef::set_max_value(int32_t value)
{
    max_value = value;
    update_enum_size();
}

void tenumdef::update_enum_size()
{
    const int64_t bytes = (bits_for_range(min_value, max_value) + 7) / 8;
    stored_size = std::max<int32_t>(active_settings.pack_enum, bytes <= 2 ? static_cast<int32_t>(bytes) : 4);
}

void tenumdef::insert_into_enum_chain(tenumsym* element)
{
    // Elements nearly always come in ascending order, so the search starts at the end.
    tenumsym** link = last_enum && last_enum->value <= element->value ? &last_enum->next_enum : &first_enum;
    while (*link && (*link)->value <= element->value)
        link = &(*link)->next_enum;
    element->next_enum = *link;
    *link = element;
    if (!element->next_enum)
        last_enum = element;
}

void tenumdef::find_first_enum_in_base()
{
    if (!base_def)
        return;
    first_enum = base_def->first_enum;
    while (first_enum && first_enum->value != min_value)
        first_enum = first_enum->next_enum;
}

const tenumdef* tenumdef::get_root_def() const
{
    const tenumdef* root = this;
    while (root->base_def)
        root = root->base_def;
    return root;
}

int64_t tenumdef::get_packed_bit_size() const
{
    return bits_for_range(min_value, max_value);
}

tdef* tenumdef::get_copy()
{
    tenumdef* copy = create_subrange(base_def, min_value, max_value);
    copy->stored_size = stored_size;
    copy->has_gaps = has_gaps;
    copy->first_enum = first_enum;
    return copy;
}

void tenumdef::build_unitref()
{
    tstoreddef::build_unitref();
    encode_unitref(base_def_ref, base_def);
}

void tenumdef::resolve_unitref()
{
    tstoreddef::resolve_unitref();
    base_def = decode_unitref<tenumdef>(base_def_ref);
    first_enum = last_enum = nullptr; // the elements link themselves in when they are resolved
}

void tenumdef::resolve_implementation_unitref()
{
    if (!first_enum)
        find_first_enum_in_base();
}

// Elements only ever widen the range of an enumeration, and its size is a power of two up to 8.
void tenumdef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    file.reference<tenumdef>(base_def_ref, ur_nil_allowed);
    file.dword(min_value);
    file.dword(max_value);
    file.expect(min_value <= max_value);
    file.dword(stored_size);
    // However the elements are packed, each of them fits.
    file.expect(stored_size <= 8 && std::has_single_bit(static_cast<uint32_t>(stored_size)) &&
                bits_for_range(min_value, max_value) <= 8 * int64_t{stored_size});
    file.close_entry(ue_enumdef);
}

tsetdef* tsetdef::create(tdef* element, int32_t low, int32_t high)
{
    auto* def = create_registered<tsetdef>(dk_set);
    def->element_def = element;
    def->set_max = high;
    if (const int64_t unit = active_settings.set_alloc) {
        const int64_t unit_bits = 8 * unit;
        def->set_base = static_cast<int32_t>(low & -unit_bits);
        const auto size = static_cast<int32_t>((high + unit_bits - def->set_base) / unit_bits * unit);
        def->stored_size = size == unloadable_set_size ? small_set_size : size;
    } else if (high < 8 * normal_set_size) {
        def->stored_size = high < 8 * small_set_size ? small_set_size : normal_set_size;
    } else {
        def->stored_size = high / 8 + 1;
    }
    def->set_kind = def->stored_size <= small_set_size ? stk_small : stk_normal;
    return def;
}

std::string tsetdef::get_type_name() const
{
    return element_def ? "Set Of " + element_def->get_type_display_name() : "Empty Set";
}

tdef* tsetdef::get_copy()
{
    tsetdef* copy = create(element_def, set_base, set_max);
    copy->set_base = set_base;
    copy->set_kind = set_kind;
    copy->stored_size = stored_size;
    return copy;
}

void tsetdef::build_unitref()
{
    tstoreddef::build_unitref();
    encode_unitref(element_def_ref, element_def);
}

void tsetdef::resolve_unitref()
{
    tstoreddef::resolve_unitref();
    element_def = decode_unitref<tdef>(element_def_ref);
    if (element_def && element_def->def_kind != dk_ord && element_def->def_kind != dk_enum)
        report_damaged_unit_file();
}

void tsetdef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    file.reference<tdef>(element_def_ref, ur_nil_allowed);
    file.enumeration(set_kind, stk_small);
    file.dword(stored_size);
    file.dword(set_base);
    file.dword(set_max);
    // A set starts at a whole byte, its bytes hold all of its elements, and only a set that fits a register is small.
    file.expect(set_base >= 0 && set_base % 8 == 0 && set_base <= set_max && set_max <= max_set_element);
    file.expect(stored_size >= 1 && stored_size <= normal_set_size && stored_size != unloadable_set_size &&
                set_max - set_base < 8 * stored_size &&
                set_kind == (stored_size <= small_set_size ? stk_small : stk_normal));
    file.close_entry(ue_setdef);
}
