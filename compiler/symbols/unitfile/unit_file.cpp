// The compiler's own kinds of values in a unit file.

#include "symbols/unit_file.h"

#include "base/messages.h"
#include "symbols/module.h"
#include "symbols/syms/access_list.h"

namespace {

// A position is a flag byte, then file, line and column. Two bits of the flag byte for each say how many bytes,
// less one, that number takes.
constexpr int file_width_shift = 0;
constexpr int line_width_shift = 2;
constexpr int column_width_shift = 4;

int width_code(int32_t value)
{
    return (value > 0xFF) + (value > 0xFFFF) + (value > 0xFFFFFF);
}

void put_packed(tppufile& file, int32_t value)
{
    switch (width_code(value)) {
    case 0: file.put_byte(static_cast<uint8_t>(value)); break;
    case 2: file.put_byte(static_cast<uint8_t>(value >> 16)); [[fallthrough]];
    case 1: file.put_word(static_cast<uint16_t>(value)); break;
    default: file.put_target_int(value);
    }
}

int32_t get_packed(tppufile& file, int code)
{
    switch (code & 3) {
    case 0: return file.get_byte();
    case 1: return file.get_word();
    case 2: {
        const int32_t high = file.get_byte();
        return high << 16 | file.get_word();
    }
    default: return file.get_target_int();
    }
}

} // namespace

void report_damaged_unit_file()
{
    emit_message(msg::ppu_read_error);
    throw ECompilerAbort(); // even if a message file has made it a mere error
}

UnitEntry Tcompilerppufile::read_entry()
{
    const UnitEntry number = tppufile::read_entry();
    if (error)
        report_damaged_unit_file();
    return number;
}

size_t Tcompilerppufile::get_count(size_t item_size)
{
    const size_t count = get_dword();
    if (count > bytes_left_in_entry() / item_size)
        report_damaged_unit_file();
    return count;
}

tguid Tcompilerppufile::get_guid()
{
    tguid guid;
    guid.D1 = get_dword();
    guid.D2 = get_word();
    guid.D3 = get_word();
    get_data(guid.D4.data(), guid.D4.size());
    return guid;
}

void Tcompilerppufile::put_guid(const tguid& guid)
{
    put_dword(guid.D1);
    put_word(guid.D2);
    put_word(guid.D3);
    put_data(guid.D4.data(), guid.D4.size());
}

tconstint Tcompilerppufile::get_const_int()
{
    tconstint result;
    result.is_signed = get_bool();
    result.value = static_cast<uint64_t>(get_int64());
    return result;
}

void Tcompilerppufile::put_const_int(const tconstint& value)
{
    if (value.overflow)
        report_internal_error(200706102);
    put_byte(value.is_signed);
    put_int64(value.signed_value());
}

tfileposition Tcompilerppufile::get_file_position()
{
    const int widths = get_byte();
    tfileposition result;
    result.file_index = static_cast<uint16_t>(get_packed(*this, widths >> file_width_shift));
    result.line = get_packed(*this, widths >> line_width_shift);
    result.column = static_cast<uint16_t>(get_packed(*this, widths >> column_width_shift));
    result.module_index = static_cast<uint16_t>(active_module->module_number);
    return result;
}

void Tcompilerppufile::put_file_position(const tfileposition& where)
{
    const auto unchecked = without_checksums();
    put_byte(static_cast<uint8_t>(width_code(where.file_index) << file_width_shift |
                                  width_code(where.line) << line_width_shift |
                                  width_code(where.column) << column_width_shift));
    put_packed(*this, where.file_index);
    put_packed(*this, where.line);
    put_packed(*this, where.column);
}

void Tcompilerppufile::put_unitref(tunitref ref)
{
    const auto unchecked = without_checksums();
    put_target_int(ref.offset);
}

TAsmSymbol* Tcompilerppufile::get_asm_symbol()
{
    get_dword();
    return nullptr;
}

tpropaccesslist Tcompilerppufile::get_prop_access_list()
{
    tpropaccesslist list;
    list.access_procdef_ref = get_unitref();
    while (const tpropaccessstepkind kind = get_enum(pas_typeconv)) {
        PropertyAccessStep& step = list.steps.emplace_back();
        step.step_kind = kind;
        if (kind == pas_index)
            step.value = get_target_int();
        step.ref = get_unitref();
    }
    return list;
}

void Tcompilerppufile::put_prop_access_list(const tpropaccesslist& list)
{
    put_unitref(list.access_procdef_ref);
    for (const PropertyAccessStep& step : list.steps) {
        put_byte(step.step_kind);
        if (step.step_kind == pas_index)
            put_target_int(static_cast<int32_t>(convert_constint_to_int64(step.value)));
        put_unitref(step.ref);
    }
    put_byte(pas_end);
}
