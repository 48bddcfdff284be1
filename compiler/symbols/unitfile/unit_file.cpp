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

// Counts the thresholds that the value passes, which is the number of bytes beyond the first: 200
// gives 0, 300 gives 1, 70000 gives 2.
int width_code(int32_t value)
{
    return (value > 0xFF) + (value > 0xFFFF) + (value > 0xFFFFFF);
}

void put_packed(tppufile& file, int32_t value)
{
    switch (width_code(value)) {
    case 0: file.put_byte(static_cast<uint8_t>(value)); break;
    // The top byte goes first and the fall-through adds the lower word: 70000, or 0x11170, becomes
    // the byte 0x01 and the word 0x1170.
    case 2: file.put_byte(static_cast<uint8_t>(value >> 16)); [[fallthrough]];
    case 1: file.put_word(static_cast<uint16_t>(value)); break;
    default: file.put_target_int(value);
    }
}

int32_t get_packed(tppufile& file, int code)
{
    // The mask lets callers pass the flag byte merely shifted, with the codes of later fields
    // still above the two bits.
    switch (code & 3) {
    case 0: return file.get_byte();
    case 1: return file.get_word();
    case 2: {
        // Read in a statement of its own, because C++ does not fix which operand of | is evaluated
        // first.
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
    // Dividing what is left avoids the overflow that multiplying a damaged count could cause. With
    // 100 bytes left and items of 8, a count of 12 passes and 13 does not. The item size must not
    // be zero.
    if (count > bytes_left_in_entry() / item_size)
        report_damaged_unit_file();
    return count;
}

tfileposition Tcompilerppufile::get_file_position()
{
    const int widths = get_byte();
    tfileposition result;
    result.file_index = static_cast<uint16_t>(get_packed(*this, widths >> file_width_shift));
    result.line = get_packed(*this, widths >> line_width_shift);
    result.column = static_cast<uint16_t>(get_packed(*this, widths >> column_width_shift));
    // The module is not part of the stored position; it is filled in from the module that is
    // active during the read.
    result.module_index = static_cast<uint16_t>(active_module->module_number);
    return result;
}

void Tcompilerppufile::put_file_position(const tfileposition& where)
{
    // Held to the end of the function, so that neither the flag byte nor the numbers count towards
    // the checksums.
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
    {
        // The inner block ends this guard before the target is summed below.
        const auto unchecked = without_checksums();
        put_target_int(ref.offset);
    }
    // An offset depends on which records were made before it, so stable checksums take a
    // description of the target in its place.
    if (stable_checksums) {
        const std::string target = stable_unitref_target(ref);
        sum_bytes({target.begin(), target.end()});
    }
}

void Tcompilerppufile::sum_bytes(const std::vector<uint8_t>& data)
{
    if (is_reading())
        return;
    const scoped_value only_summed(checksum_only, true);
    put_data(data.data(), data.size());
}

void Tcompilerppufile::entry_id(int32_t& id)
{
    // Ids shift when entries come or go, so stable checksums leave them out. Checksums that are
    // already off stay off.
    const scoped_value counted(crc_enabled, crc_enabled && !stable_checksums);
    dword(id);
}

void Tcompilerppufile::boolean(bool& value)
{
    // Goes through a byte so that a damaged value is checked before it becomes a bool.
    uint8_t stored = value;
    byte(stored);
    expect(stored <= 1);
    value = stored != 0;
}

void Tcompilerppufile::shortstring(std::string& text)
{
    if (is_reading())
        text = get_shortstring();
    else
        put_shortstring(text);
}

void Tcompilerppufile::text(std::string& text)
{
    if (is_reading())
        text = get_bytes(get_count());
    else {
        put_dword(static_cast<uint32_t>(text.size()));
        put_bytes(text);
    }
}

void Tcompilerppufile::bytes(std::vector<uint8_t>& data)
{
    count(data, cw_dword);
    if (is_reading())
        get_data(data.data(), data.size());
    else
        put_data(data.data(), data.size());
}

void Tcompilerppufile::padding(size_t count)
{
    if (!is_reading())
        return put_bytes(std::string(count, '\0'));
    expect(get_bytes(count).find_first_not_of('\0') == std::string_view::npos);
}

// The 64 bits are stored as they are; the flag says how to read them.
void Tcompilerppufile::const_int(tconstint& value)
{
    if (is_reading())
        value = {};
    else if (value.overflow)
        report_internal_error(200706102);
    boolean(value.is_signed);
    // An unsigned value above the signed range travels as a negative number, and the cast back
    // restores it: 2^64 - 1 is stored as -1.
    int64_t stored = value.signed_value();
    int64(stored);
    value.value = static_cast<uint64_t>(stored);
}

void Tcompilerppufile::guid(tguid& value)
{
    dword(value.D1);
    word(value.D2);
    word(value.D3);
    if (is_reading())
        get_data(value.D4.data(), value.D4.size());
    else
        put_data(value.D4.data(), value.D4.size());
}

void Tcompilerppufile::position(tfileposition& value)
{
    is_reading() ? void(value = get_file_position()) : put_file_position(value);
}

// A path starts at a field or variable, or is a single call of a method; the steps after the first go into the
// value that it has reached.
void Tcompilerppufile::access_list(tpropaccesslist& list)
{
    if (is_reading())
        list.clear();
    reference<tdef>(list.access_procdef_ref, ur_nil_allowed);
    for (size_t i = 0;; ++i) {
        // In writing, the index one past the last step yields pas_end, which is stored as the
        // terminator. In reading, the list is always i steps long here, so pas_end is only a
        // placeholder for the stored kind.
        tpropaccessstepkind kind = i < list.steps.size() ? list.steps[i].step_kind : pas_end;
        enumeration(kind, pas_typeconv);
        if (kind == pas_end)
            return;
        // The first step has to be pas_load or pas_call, no later one may be either, and nothing
        // but the end may follow pas_call.
        expect((i == 0) == (kind == pas_load || kind == pas_call) && (i == 0 || list.steps[0].step_kind != pas_call));
        if (is_reading())
            list.steps.emplace_back().step_kind = kind;
        // Taken only after the append above, which may move the steps.
        PropertyAccessStep& step = list.steps[i];
        if (kind == pas_index) {
            auto index = static_cast<int32_t>(convert_constint_to_int64(step.value));
            dword(index);
            if (is_reading())
                step.value = index;
        }
        if (step.names_symbol())
            reference<tsym>(step.ref, ur_required);
        else
            reference<tdef>(step.ref, ur_required);
    }
}

void Tcompilerppufile::transfer_reference(tunitref& ref, UnitRefTarget target, UnitRefNil nil)
{
    if (!is_reading())
        return put_unitref(ref);
    ref = get_unitref();
    // The kind of target is checked at once, while finding the target itself waits until
    // references are resolved.
    const UnitRefTarget stored = unitref_target(ref);
    expect(stored == target || (stored == urt_nil && nil == ur_nil_allowed));
}

size_t Tcompilerppufile::transfer_count(size_t count, CountWidth width, size_t item_size)
{
    if (!is_reading()) {
        // The first test keeps the shift below the width of size_t, as a full-width shift is
        // undefined. A count of 70000 in two bytes leaves 1 after the shift and is refused rather
        // than cut short.
        if (width < sizeof count && count >> 8 * width != 0)
            report_internal_error(200711021);
        put_integer(count, width);
        return count;
    }
    count = get_integer(width);
    // Checked before the caller can size anything by it.
    expect(count <= bytes_left_in_entry() / item_size);
    return count;
}

void Tcompilerppufile::close_entry(UnitEntry number)
{
    if (!is_reading())
        return write_entry(number);
    // Bytes left over mean that the reader and the writer disagree about the layout of the entry.
    expect(!error && bytes_left_in_entry() == 0);
}
