// Signatures, and the unit-file entries of routines and procedure-variable types.

#include "symbols/defs/proc_def.h"

#include <algorithm>

#include "base/messages.h"
#include "symbols/base_types.h"
#include "symbols/def.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"

namespace {

/// An explicit result location is a register or a pair, stored in a field of fixed size.
constexpr uint8_t stored_location_size = 52;
constexpr size_t stored_location_padding = stored_location_size - 2 - 2 * sizeof(tregcode);

void transfer_result_location(Tcompilerppufile& file, tvaluelocation& location)
{
    uint8_t size = stored_location_size;
    file.byte(size);
    file.expect(size == stored_location_size);
    file.enumeration(location.loc, LOC_CSSETREF);
    file.enumeration(location.size, sz_ms128);
    file.dword(location.reg);
    file.dword(location.reg_hi);
    file.padding(stored_location_padding);
}

} // namespace

// Declared parameters come in order, and only hidden ones can stand out of it; checking is cheaper than sorting.
void sort_by_parameter_number(tparalist& parameters)
{
    if (!std::ranges::is_sorted(parameters, {}, &tparavarsym::para_number))
        std::ranges::sort(parameters, {}, &tparavarsym::para_number);
}

tabstractprocdef::tabstractprocdef(tdefkind kind) : tstoreddef(kind)
{
    stored_size = target_pointer_size;
}

void tabstractprocdef::start_signature(int level)
{
    para_table = tparasymtable::create(this, level);
    result_def = void_def;
}

void tabstractprocdef::build_parameter_list()
{
    para_list.clear();
    para_list.reserve(para_table->sym_list.size());
    for (tsym* sym : para_table->sym_list)
        if (sym->sym_kind == symkind_paravar)
            para_list.push_back(as<tparavarsym>(sym));
    sort_by_parameter_number(para_list);

    // A call may leave out only the defaults at the end; one without a default after them is refused, but a call
    // must still give it.
    min_para_count = max_para_count = 0;
    for (const tparavarsym* parameter : para_list) {
        if (parameter->is_hidden())
            continue;
        ++max_para_count;
        if (!parameter->default_const_sym)
            min_para_count = max_para_count;
    }
}

bool tabstractprocdef::has_result_variable() const
{
    return proc_kind != pk_constructor && proc_kind != pk_destructor && !is_void_def(result_def);
}

bool tabstractprocdef::has_result_parameter() const
{
    return has_result_variable() && parameter_manager->result_in_hidden_param(result_def, calling_convention);
}

TSymtable* tabstractprocdef::get_symtable(DefTableKind kind) const
{
    return kind == dt_parameters ? para_table : nullptr;
}

void tabstractprocdef::build_unitref()
{
    if (!para_table)
        return;
    tstoreddef::build_unitref();
    encode_unitref(result_def_ref, result_def);
    if (original_def)
        encode_unitref(original_def_ref, original_def);
    else
        para_table->build_table_unitrefs();
}

void tabstractprocdef::resolve_unitref()
{
    tstoreddef::resolve_unitref();
    result_def = decode_unitref<tdef>(result_def_ref);
    if (!can_be_signature_type(result_def))
        report_damaged_unit_file();
    if (def_options.has(df_distinct_copy)) {
        original_def = decode_unitref<tprocvardef>(original_def_ref);
        if (original_def->def_options.has(df_distinct_copy))
            report_damaged_unit_file();
        para_table = original_def->para_table;
    } else {
        para_table->resolve_table_unitrefs();
    }
    build_parameter_list();
    // A bound or a type that a hidden parameter passes belongs to the parameter just before it.
    for (size_t i = 0; i < para_list.size(); ++i)
        if (para_list[i]->var_options.has_any({vo_high_value, vo_type_info}) &&
            (i == 0 || para_list[i - 1]->is_hidden()))
            report_damaged_unit_file();
}

// A call without the hidden result parameter has nowhere to leave a result that the caller keeps. Whether there must
// be one can depend on the fields of the result's record, which are not all resolved before the whole unit is.
void tabstractprocdef::resolve_implementation_unitref()
{
    const auto is_result = [](const tparavarsym* parameter) { return parameter->var_options.has(vo_function_result); };
    const auto result_parameters = std::ranges::count_if(para_list, is_result);
    if (result_parameters != (has_result_parameter() ? 1 : 0))
        report_damaged_unit_file();
    for (const tparavarsym* parameter : para_list)
        if (!has_type_of_hidden_parameter(*parameter))
            report_damaged_unit_file();
}

// The hidden parameters that carry addresses are untyped pointers, a high bound is an integer, and the result's
// address points to a value of the result's type.
bool tabstractprocdef::has_type_of_hidden_parameter(const tparavarsym& parameter) const
{
    const tdef* type = parameter.var_type;
    if (parameter.var_options.has_any({vo_vmt, vo_parent_frame, vo_type_info}))
        return has_def_kind(type, dk_pointer) && type->get_size() == target_pointer_size;
    if (parameter.var_options.has(vo_high_value))
        return is_integer_def(type);
    if (parameter.var_options.has(vo_function_result))
        return has_same_layout(type, result_def);
    return true;
}

// `options` are those of the routine as they are stored.
void tabstractprocdef::transfer_signature(Tcompilerppufile& file, tprocoptionset& options)
{
    tstoreddef::transfer(file);
    file.reference<tdef>(result_def_ref, ur_required);
    {
        // The implementation part may still add directives.
        const auto not_interface = file.outside_interface();
        uint8_t reserved = 0;
        file.byte(reserved);
        file.expect(reserved == 0);
        file.enumeration(proc_kind, pk_function);
        file.enumeration(calling_convention, cc_mwpascal);
        // Whether the body is stored is not known yet when a unit that this one's implementation uses records the sum.
        file.sum_normal_set(options - tprocoptionset{po_inline_info});
    }
    {
        const auto unchecked = file.without_checksums();
        file.normal_set(options);
    }
    if (file.is_reading())
        has_param_locations = options.has(po_explicit_result_location);
    if (options.has(po_explicit_result_location))
        transfer_result_location(file, caller_result_location);
}

tprocvardef* tprocvardef::create(int level)
{
    auto* def = create_registered<tprocvardef>(dk_procvar);
    def->start_signature(level);
    return def;
}

tdef* tprocvardef::get_copy()
{
    auto* copy = create_registered<tprocvardef>(dk_procvar);
    copy->original_def = original_def ? original_def : this;
    copy->def_options.add(df_distinct_copy);
    copy->para_table = para_table;
    copy->build_parameter_list();
    copy->result_def = result_def;
    copy->proc_kind = proc_kind;
    copy->calling_convention = calling_convention;
    copy->proc_options = proc_options;
    copy->param_stack_size = param_stack_size;
    copy->caller_result_location = caller_result_location;
    copy->callee_result_location = callee_result_location;
    copy->has_param_locations = has_param_locations;
    return copy;
}

void tprocvardef::transfer(Tcompilerppufile& file)
{
    transfer_signature(file, proc_options);
    const bool is_copy = def_options.has(df_distinct_copy);
    if (is_copy)
        file.reference<tprocvardef>(original_def_ref, ur_required);
    file.close_entry(ue_procvardef);
    if (is_copy)
        return;
    if (file.is_reading())
        para_table = tparasymtable::create(this, 0);
    para_table->transfer_entries(file);
}

tprocdef* tprocdef::create(int level)
{
    auto* def = create_registered<tprocdef>(dk_proc);
    def->start_signature(level);
    def->local_table = tlocalsymtable::create(def, level);
    def->file_pos = active_file_position;
    def->is_forward = true;
    return def;
}

bool tprocdef::is_address_only() const
{
    return owner && owner->table_kind != tabkind_object;
}

bool tprocdef::is_visible_for_object(const tobjectdef* current_class, const tobjectdef* context_class) const
{
    // A method is as visible to the classes of its own unit as to the unit being compiled.
    const tdef* declaring_class = owner->owner_def;
    const bool same_unit = declaring_class && context_class && context_class->owner == declaring_class->owner;
    const tsymoptions limits = same_unit ? visibility - tsymoptions{sp_private, sp_protected} : visibility;
    return is_member_visible(limits, owner, current_class, current_class);
}

TSymtable* tprocdef::get_symtable(DefTableKind kind) const
{
    return kind == dt_locals ? local_table : tabstractprocdef::get_symtable(kind);
}

void tprocdef::build_unitref()
{
    tabstractprocdef::build_unitref();
    encode_unitref(owner_class_ref, owner_class);
    encode_unitref(proc_sym_ref, proc_sym);
}

void tprocdef::build_implementation_unitref()
{
    stores_inline_body = proc_options.has(po_inline_info) && inline_info->can_be_stored();
    if (!stores_inline_body)
        return;
    local_table->build_table_unitrefs();
    local_table->build_implementation_table_unitrefs();
    encode_unitref(result_sym_ref, result_sym);
    inline_info->build_unitrefs();
}

void tprocdef::resolve_unitref()
{
    tabstractprocdef::resolve_unitref();
    owner_class = decode_unitref<tobjectdef>(owner_class_ref);
    proc_sym = decode_unitref<tprocsym>(proc_sym_ref);
    // A method belongs to the class whose table holds it, and only a method is virtual.
    const bool is_member = owner && owner->table_kind == tabkind_object;
    if ((is_member && owner_class != owner->owner_def) || (proc_options.has(po_virtual) && !is_member))
        report_damaged_unit_file();
    // The slots of virtual methods are given before the unit is written, except in a generic, which has no VMT.
    if (proc_options.has(po_virtual) && index_number == no_vmt_index &&
        !owner_class->def_options.has(df_generic_template))
        report_damaged_unit_file();
}

void tprocdef::resolve_implementation_unitref()
{
    tabstractprocdef::resolve_implementation_unitref();
    // Only now is everything resolved that the assembler name is made of.
    if (std::exchange(is_freshly_loaded, false))
        add_to_def_file();

    // A body that was not stored has no unitrefs, and may point into a unit that has been replaced.
    proc_options.set(po_inline_info, stores_inline_body);
    if (!stores_inline_body)
        return;
    local_table->resolve_table_unitrefs();
    local_table->resolve_implementation_table_unitrefs();
    result_sym = decode_unitref<tabstractvarsym>(result_sym_ref);
    inline_info->resolve_unitrefs();
}

void tprocdef::transfer_import_and_message(Tcompilerppufile& file)
{
    if (proc_options.has(po_import_name))
        file.shortstring(imported_name);
    if (proc_options.has(po_import_library))
        file.shortstring(import_library);
    file.word(import_number);
    if (proc_options.has(po_message_number))
        file.dword(message_number);
    if (proc_options.has(po_message_string))
        file.shortstring(message_string);
    if (proc_options.has(po_dispatch_id))
        file.dword(dispatch_id);
}

void tprocdef::transfer(Tcompilerppufile& file)
{
    if (!file.is_reading() && !para_table)
        return;
    tprocoptionset stored_options = proc_options;
    stored_options.set(po_inline_info, stores_inline_body);
    transfer_signature(file, stored_options);
    if (file.is_reading()) {
        is_freshly_loaded = true;
        // Nobody may inline the body before `resolve_implementation_unitref` has made it usable.
        stores_inline_body = stored_options.has(po_inline_info);
        proc_options = stored_options - tprocoptionset{po_inline_info};
    }

    if (proc_options.has(po_mangled_name_set))
        file.shortstring(mangled_name);
    auto stored_index = static_cast<uint16_t>(index_number);
    file.word(stored_index);
    index_number = stored_index == UINT16_MAX ? no_vmt_index : stored_index;
    // The index of a routine that the compiler evaluates says which one it is.
    file.expect(!proc_options.has(po_internconst) || index_number != no_vmt_index);
    auto level = static_cast<uint8_t>(file.is_reading() ? 0 : para_table->level);
    file.byte(level);
    file.reference<tobjectdef>(owner_class_ref, ur_nil_allowed);
    file.reference<tprocsym>(proc_sym_ref, ur_required);
    file.position(file_pos);
    file.small_set(visibility);
    transfer_import_and_message(file);
    {
        const auto unchecked = file.without_checksums();
        if (stores_inline_body) {
            file.reference<tabstractvarsym>(result_sym_ref, ur_nil_allowed);
            if (file.is_reading())
                inline_info.emplace();
            file.small_set(inline_info->inline_flags);
        }
        file.count(alias_names, cw_byte);
        for (std::string& alias : alias_names)
            file.shortstring(alias);
    }
    file.close_entry(ue_procdef);

    if (file.is_reading())
        para_table = tparasymtable::create(this, level);
    para_table->transfer_entries(file);
    // Other units expand the body, so it counts in what they compare, both where they use this unit in their
    // interface and where they use it in their implementation.
    if (stores_inline_body) {
        const auto stable = file.with_stable_checksums();
        if (file.is_reading())
            local_table = tlocalsymtable::create(this, level);
        local_table->transfer_entries(file);
        inline_info->transfer_tree(file);
    }
}
