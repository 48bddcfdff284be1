/*
 * Resolves names written in an asm block against the compiler's symbol tables. The searches for
 * type sizes, integer constants and Pascal labels ask search_asm_symbol for a symbol and then
 * accept only the kind they want. get_record_offset_size walks a dotted name through one member
 * table after another, adding up offsets as it goes. Not all lookups are pure: naming a label
 * marks it and may create its jump label, and reading a virtual method's slot may be recorded in
 * the active procedure.
 */
#include "asm/inline/names.h"

#include "asm/asm_data.h"
#include "base/messages.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"
#include "symbols/procinfo.h"
#include "symbols/symbol.h"

#include <algorithm>

namespace {

// A null symbol has no kind, so callers can pass a failed lookup straight in.
bool has_kind(const tsym* sym, tsymkind kind)
{
    return sym && sym->sym_kind == kind;
}

// Cuts off the part before the first dot, and the dot.
std::string_view take_first_part(std::string_view& name)
{
    // With "TRECT.LEFT" this returns "TRECT" and leaves "LEFT". Without a dot the whole name is
    // the part; the min then keeps the cut within the text and leaves it empty, which ends the
    // caller's loop.
    const std::string_view part = name.substr(0, name.find('.'));
    name.remove_prefix(std::min(part.size() + 1, name.size()));
    return part;
}

tprocdef& first_overload(tprocsym& routine)
{
    if (routine.procdef_list.size() > 1)
        emit_message(msg::asm_calling_overloaded_routine);
    return *routine.procdef_list.front();
}

TSymtable* members_of(const tdef* type)
{
    return type ? type->get_symtable(dt_members) : nullptr;
}

tsym* find_member(const TSymtable& table, std::string_view name)
{
    if (table.table_kind == tabkind_object)
        return find_class_member(as<tobjectdef>(table.owner_def), name);
    return table.find_by_key(name);
}

// An array counts as its innermost element.
int32_t field_size(const tfieldvarsym& field)
{
    // For array[0..3, 0..4] of a two-byte type the loop below goes down both dimensions and the
    // result is 2, not 40.
    if (!has_def_kind(field.var_type, dk_array))
        return field.get_var_size();
    const auto* array = as<tarraydef>(field.var_type);
    while (has_def_kind(array->element_def, dk_array))
        array = as<tarraydef>(array->element_def);
    if (!is_bitpacked_array(array))
        return array->get_element_size();
    // Elements of 3 bits are reported as unaligned and then count as (3 + 7) / 8 = 1 byte.
    const int64_t bits = array->get_element_packed_bit_size();
    if (bits % 8 != 0)
        emit_message(msg::asm_packed_component_unaligned);
    return static_cast<int32_t>((bits + 7) / 8);
}

// The fields of a bit-packed record are placed in bits.
int32_t field_byte_offset(const tfieldvarsym& field)
{
    if (!as<tabstractrecordsymtable>(field.owner)->is_bitpacked_table())
        return field.field_offset;
    // Bit 16 is byte 2 without a message; bit 12 is reported and rounded down to byte 1.
    if (field.field_offset % 8 != 0)
        emit_message(msg::asm_packed_component_unaligned);
    return field.field_offset / 8;
}

void end_path_in_method(FieldPath& path, tprocsym& routine, WantedOffset wanted)
{
    // Here the routine itself is the result, and the offset gathered so far stays as it is.
    if (wanted == want_field_offset) {
        path.method = reference_routine(routine);
        return;
    }
    const tprocdef& method = first_overload(routine);
    if (method.proc_options.has(po_virtual)) {
        path.size = target_pointer_size;
        // The slot's offset replaces the sum of the field offsets, since it counts from the start
        // of the method table and not from the record.
        path.offset = method.owner_class->get_vmt_method_offset(method.index_number);
        if (active_settings.has(gs_link_vtable_pass) && active_procedure_info) // the linker must keep the slot
            active_procedure_info->vmt_slots_read.emplace_back(method.owner_class, path.offset);
    } else {
        emit_message(msg::asm_vmt_offset_needs_virtual, method.get_type_name());
    }
}

} // namespace

// The tokenizer relies on this to decide whether a dot belongs to a qualified name, so a unit
// symbol found in another module's table must not count.
tunitsym* search_used_unit(std::string_view name)
{
    const LookupResult found = lookup_symbol(name);
    if (!has_kind(found.sym, symkind_unit) || !found.table->belongs_to_current_module())
        return nullptr;
    return as<tunitsym>(found.sym);
}

tsym* search_asm_symbol(std::string_view name)
{
    if (name.find('.') == std::string_view::npos)
        return lookup_symbol(name).sym;
    // take_first_part shortens the name, so the lookup in the unit sees only what follows the
    // first dot. A prefix that is a variable or type and not a unit gives null; field paths have
    // to go through get_record_offset_size.
    const tunitsym* unit = search_used_unit(take_first_part(name));
    return unit ? lookup_in_unit(unit->module, name).sym : nullptr;
}

std::optional<int32_t> search_type_size(std::string_view name)
{
    tsym* sym = search_asm_symbol(name);
    if (!has_kind(sym, symkind_type))
        return std::nullopt;
    return as<ttypesym>(sym)->type_def->get_size();
}

std::optional<int32_t> search_int_constant(std::string_view name)
{
    // Tested before the symbol tables, so a declared symbol of the same name does not change the
    // value, which is 1 or 0.
    if (name == "TRUE" || name == "FALSE")
        return name == "TRUE";
    tsym* sym = search_asm_symbol(name);
    if (has_kind(sym, symkind_enumelement))
        return as<tenumsym>(sym)->value;
    // Only the low 32 bits are kept: 4294967295 becomes -1.
    if (has_kind(sym, symkind_const) && as<tconstsym>(sym)->const_kind == ck_ordinal)
        return static_cast<int32_t>(as<tconstsym>(sym)->ordinal_value.value);
    return std::nullopt;
}

TAsmLabel* find_pascal_label(std::string_view name, LabelAccess access)
{
    tsym* sym = search_asm_symbol(name);
    if (!has_kind(sym, symkind_label))
        return nullptr;
    auto* label = as<tlabelsym>(sym);
    // The first mention creates the jump label, whether it is a jump or the placement. Later
    // mentions get the same one, which is what ties a forward jump to its target.
    if (!label->jump_label)
        label->jump_label = active_asm_data->get_jump_label();
    (access == label_placed ? label->is_defined : label->is_used) = true;
    return label->jump_label;
}

bool is_addressable_variable(const tsym* sym)
{
    return has_kind(sym, symkind_staticvar) || has_kind(sym, symkind_localvar) || has_kind(sym, symkind_paravar);
}

void mark_named_in_asm_block(tabstractvarsym& variable)
{
    variable.var_state = vst_read_written;
    variable.add_ref_count(1);
    variable.reg_class = ra_none;
    variable.address_taken = true;
}

bool is_structured_type_symbol(const tsym* sym)
{
    const tdef* type = has_kind(sym, symkind_type) ? as<ttypesym>(sym)->type_def : nullptr;
    return has_def_kind(type, dk_record) || has_def_kind(type, dk_object);
}

TAsmSymbol* reference_routine(tprocsym& routine)
{
    return active_asm_data->reference_asm_symbol(first_overload(routine).get_mangled_name());
}

// If BOTTOMRIGHT lies at byte 8 and its four-byte field Y at byte 4, TRECT.BOTTOMRIGHT.Y gives
// offset 8 + 4 = 12 and size 4. The size is that of the last field, while the offsets add up.
FieldPath get_record_offset_size(std::string_view dotted_name, WantedOffset wanted)
{
    std::string_view rest = dotted_name;
    const std::string_view start = take_first_part(rest);
    const TSymtable* table = nullptr;
    if (start == "SELF") {
        table = members_of(current_method_class());
    } else {
        tsym* sym = search_asm_symbol(start);
        if (has_kind(sym, symkind_unit))
            sym = search_asm_symbol(std::string(start) + "." + std::string(take_first_part(rest)));
        if (!sym)
            return {.complete = true}; // the caller has reported the name
        if (is_addressable_variable(sym))
            table = members_of(as<tabstractvarsym>(sym)->var_type);
        else if (has_kind(sym, symkind_type))
            table = members_of(as<ttypesym>(sym)->type_def);
    }

    FieldPath path;
    while (table && !rest.empty()) {
        tsym* member = find_member(*table, take_first_part(rest));
        if (!member)
            return path;
        // Cleared before the member is examined: a member that is neither a method nor a field
        // with members of its own ends the loop, and anything left of the name must then be a
        // type.
        table = nullptr;
        if (member->sym_kind == symkind_proc) {
            end_path_in_method(path, *as<tprocsym>(member), wanted);
            // Nothing can follow a method, so leftover parts make the path incomplete.
            path.complete = rest.empty();
            return path;
        }
        if (member->sym_kind == symkind_fieldvar) {
            const auto& field = *as<tfieldvarsym>(member);
            path.offset += field_byte_offset(field);
            path.size = field_size(field);
            table = members_of(field.var_type);
        }
    }

    // A path may end in a type, which acts as a cast.
    const std::optional<int32_t> cast_size = rest.empty() ? std::nullopt : search_type_size(rest);
    // With a one-byte field F, a path ending in F.LONGINT keeps F's offset but gets size 4.
    path.size = cast_size.value_or(path.size);
    path.complete = rest.empty() || cast_size;
    return path;
}
