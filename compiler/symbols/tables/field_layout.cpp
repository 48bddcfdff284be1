// Places the fields of a record or object type one after the other, as the parser declares them.
//
// Three alignments are easily confused. `padding_alignment` limits the padding in front of a field. `field_alignment`
// is what the fields really got: a LongInt at offset 1 of a packed record contributes 1. That is the alignment of the
// type. `record_alignment` is what the size is rounded up to, so a packed record can be 5 bytes long and aligned to 4.

#include <algorithm>

#include "base/alignment.h"
#include "base/messages.h"
#include "base/settings.h"
#include "symbols/def_utils.h"
#include "symbols/syms/variable_symbols.h"
#include "symbols/symtable.h"

namespace {

/// How much of its natural alignment a field has at that offset.
int32_t get_common_alignment(int32_t offset, int32_t alignment)
{
    if (alignment <= 1 || offset % alignment == 0)
        return std::max(alignment, 1);
    int32_t common = 16;
    while (offset % common != 0 || alignment % common != 0)
        common /= 2;
    return common;
}

/// A type that is too large has been reported already and counts as empty.
int64_t field_size(const tfieldvarsym& field)
{
    return std::max(field.get_var_size(), 0);
}

int64_t field_bit_size(const tfieldvarsym& field)
{
    return is_ordinal_def(field.var_type) ? field.get_var_bit_size() : field_size(field) * 8;
}

// The run-time library reaches a managed value through its address and loads it as a whole word. Where that load
// cannot be misaligned, such a value must not be either.
void check_managed_alignment(const tfieldvarsym& field)
{
    if (field.field_offset % target_pointer_size != 0 && field.var_type->needs_init_table() &&
        !target_loads_misaligned_words())
        emit_message_at(field.decl_pos, msg::managed_misaligned_field, field.get_declared_name(), field.field_offset,
                        target_pointer_size);
}

} // namespace

tabstractrecordsymtable::tabstractrecordsymtable(tsymtablekind kind, std::string_view table_name, int packing)
    : tstoredsymtable(kind, table_name), packing(static_cast<int8_t>(packing)),
      padding_alignment(static_cast<int8_t>(packing < 0 ? 1 : packing))
{
}

void tabstractrecordsymtable::set_data_size(int32_t bytes)
{
    data_size = bytes;
    if (is_bitpacked_table())
        data_bit_size = static_cast<int32_t>(std::clamp<int64_t>(int64_t{bytes} * 8, 0, INT32_MAX));
}

void tabstractrecordsymtable::raise_field_alignment(int32_t alignment)
{
    field_alignment = static_cast<int8_t>(std::max<int32_t>(field_alignment, alignment));
}

void tabstractrecordsymtable::report_too_large()
{
    emit_message(msg::data_element_too_large);
    set_data_size(INT32_MAX);
}

void tabstractrecordsymtable::add_field(tfieldvarsym* field)
{
    add_symbol(field);
    layout_field(field);
}

void tabstractrecordsymtable::layout_field(tfieldvarsym* field)
{
    if (field->owner != this)
        report_internal_error(200602031);
    if (field->field_offset != -1)
        report_internal_error(200602032);
    field->reg_class = ra_none;
    if (is_bitpacked_table()) {
        layout_bitpacked_field(*field);
        return;
    }

    const talignmentrecord& limits = active_settings.alignment;
    const int32_t alignment = field->var_type->get_alignment();
    if (packing == packing_c)
        raise_c_padding(*field, alignment);
    const int64_t offset =
        align_up(int64_t{data_size}, clamp_alignment(alignment, limits.record_align_min, padding_alignment));
    const int64_t end = offset + field_size(*field);
    field->field_offset = static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX));
    if (end > INT32_MAX)
        report_too_large();
    else
        data_size = static_cast<int32_t>(end);

    raise_field_alignment(packing == packing_c
                              ? clamp_alignment(alignment, limits.record_align_min, c_record_align_limit())
                              : get_common_alignment(field->field_offset, alignment));
    check_managed_alignment(*field);
}

void tabstractrecordsymtable::layout_bitpacked_field(tfieldvarsym& field)
{
    if (!is_ordinal_def(field.var_type))
        set_data_size(data_size); // only ordinals may start inside a byte
    field.field_offset = data_bit_size;
    raise_field_alignment(get_common_alignment(field.field_offset % 8, field.var_type->get_alignment()));

    const int64_t end = field.field_offset + field_bit_size(field);
    if (end > INT32_MAX) {
        report_too_large();
        return;
    }
    data_bit_size = static_cast<int32_t>(end);
    data_size = static_cast<int32_t>((end + 7) / 8);
}

// In C layout a record is padded like its most demanding field, up to the target's limit.
void tabstractrecordsymtable::raise_c_padding(const tfieldvarsym& field, int32_t alignment)
{
    if (alignment > 4 && alignment % 4 != 0 && field.var_type->def_kind == dk_array)
        emit_message(msg::wrong_c_alignment, field.var_type->get_type_display_name());
    const int32_t step = alignment > 8 && alignment <= 12 ? 12 : alignment_for_size(alignment);
    const int32_t limit = c_record_align_limit();
    padding_alignment = static_cast<int8_t>(std::min(std::max<int32_t>(padding_alignment, step), limit));
}

void tabstractrecordsymtable::align_record_size()
{
    if (record_alignment == 1) {
        switch (packing) {
        case packing_bits: break;
        case packing_c: record_alignment = padding_alignment; break;
        case packing_default: record_alignment = field_alignment; break;
        default: record_alignment = std::min(packing, field_alignment);
        }
    }
    const int64_t padded = align_up(int64_t{data_size}, record_alignment);
    if (padded <= INT32_MAX)
        data_size = static_cast<int32_t>(padded);
    else if (data_size < INT32_MAX)
        report_too_large();
}

void tabstractrecordsymtable::merge_nested_record(tabstractrecordsymtable* other, int32_t base_offset)
{
    const bool in_bits = is_bitpacked_table();
    const int32_t units_per_byte = in_bits ? 8 : 1;
    for (tsym* sym : other->sym_list) {
        if (sym->sym_kind != symkind_fieldvar)
            report_internal_error(200601272);
        auto& field = *as<tfieldvarsym>(sym);
        add_symbol_to_symtable(&field, this);

        const int64_t offset = int64_t{base_offset} * units_per_byte + field.field_offset;
        if (offset + (in_bits ? field_bit_size(field) : field_size(field)) > INT32_MAX)
            emit_message(msg::data_element_too_large);
        field.field_offset = static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX));
        if (packing != packing_c)
            raise_field_alignment(
                get_common_alignment(field.field_offset / units_per_byte, field.var_type->get_alignment()));
    }
    if (packing == packing_c)
        raise_field_alignment(other->field_alignment);
    for (tdef* def : other->def_list)
        add_def_to_symtable(def, this);
    other->clear_table();
}
