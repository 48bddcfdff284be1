// Signatures, and the unit-file entries of routines and procedure-variable types.

#include "symbols/defs/proc_def.h"

#include <algorithm>

#include "base/messages.h"
#include "symbols/base_types.h"
#include "symbols/def.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"

namespace {

/// An explicit result location is a register or a pair, stored in a field of fixed size.
constexpr uint8_t stored_location_size = 52;
constexpr size_t stored_location_padding = stored_location_size - 2 - 2 * sizeof(tregcode);

void write_result_location(Tcompilerppufile& file, const tvaluelocation& location)
{
    file.put_byte(stored_location_size);
    file.put_byte(location.loc);
    file.put_byte(location.size);
    file.put_dword(location.reg);
    file.put_dword(location.reg_hi);
    file.put_bytes(std::string(stored_location_padding, '\0'));
}

void read_result_location(Tcompilerppufile& file, tvaluelocation& location)
{
    if (file.get_byte() != stored_location_size)
        report_damaged_unit_file();
    location.loc = file.get_enum(LOC_CSSETREF);
    location.size = file.get_enum(sz_ms128);
    location.reg = static_cast<tregcode>(file.get_dword());
    location.reg_hi = static_cast<tregcode>(file.get_dword());
    file.get_bytes(stored_location_padding);
}

} // namespace

void sort_by_parameter_number(tparalist& parameters)
{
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
    result_def = decode_required_unitref<tdef>(result_def_ref);
    if (def_options.has(df_distinct_copy)) {
        original_def = decode_required_unitref<tprocvardef>(original_def_ref);
        if (original_def->def_options.has(df_distinct_copy))
            report_damaged_unit_file();
        para_table = original_def->para_table;
    } else {
        para_table->resolve_table_unitrefs();
    }
    build_parameter_list();
}

void tabstractprocdef::write_signature(Tcompilerppufile& file, tprocoptionset options)
{
    tstoreddef::write_to_unit_file(file);
    file.put_unitref(result_def_ref);
    {
        // The implementation part may still add directives.
        const scoped_value not_interface(file.interface_crc_enabled, false);
        file.put_byte(0); // reserved
        file.put_byte(proc_kind);
        file.put_byte(calling_convention);
        // Whether the body is stored is not known yet when a unit that this one's implementation uses records the sum.
        const scoped_value only_summed(file.checksum_only, true);
        file.put_normal_set(options - tprocoptionset{po_inline_info});
    }
    {
        const auto unchecked = file.without_checksums();
        file.put_normal_set(options);
    }
    if (options.has(po_explicit_result_location))
        write_result_location(file, caller_result_location);
}

void tabstractprocdef::read_from_unit_file(Tcompilerppufile& file)
{
    tstoreddef::read_from_unit_file(file);
    result_def_ref = file.get_unitref();
    file.get_byte();
    proc_kind = file.get_enum(pk_function);
    calling_convention = file.get_enum(cc_mwpascal);
    file.get_normal_set(proc_options);
    has_param_locations = proc_options.has(po_explicit_result_location);
    if (has_param_locations)
        read_result_location(file, caller_result_location);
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

void tprocvardef::write_to_unit_file(Tcompilerppufile& file)
{
    write_signature(file, proc_options);
    if (original_def)
        file.put_unitref(original_def_ref);
    file.write_entry(ue_procvardef);
    if (!original_def)
        para_table->write_table_entries(file);
}

void tprocvardef::read_from_unit_file(Tcompilerppufile& file)
{
    tabstractprocdef::read_from_unit_file(file);
    if (def_options.has(df_distinct_copy)) {
        original_def_ref = file.get_unitref();
        return;
    }
    para_table = tparasymtable::create(this, 0);
    para_table->read_table_entries(file);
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
    proc_sym = decode_required_unitref<tprocsym>(proc_sym_ref);
}

void tprocdef::resolve_implementation_unitref()
{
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

void tprocdef::write_import_and_message(Tcompilerppufile& file) const
{
    if (proc_options.has(po_import_name))
        file.put_shortstring(imported_name);
    if (proc_options.has(po_import_library))
        file.put_shortstring(import_library);
    file.put_word(static_cast<uint16_t>(import_number));
    if (proc_options.has(po_message_number))
        file.put_target_int(message_number);
    if (proc_options.has(po_message_string))
        file.put_shortstring(message_string);
    if (proc_options.has(po_dispatch_id))
        file.put_target_int(dispatch_id);
}

void tprocdef::read_import_and_message(Tcompilerppufile& file)
{
    if (proc_options.has(po_import_name))
        imported_name = file.get_shortstring();
    if (proc_options.has(po_import_library))
        import_library = file.get_shortstring();
    import_number = file.get_word();
    if (proc_options.has(po_message_number))
        message_number = file.get_target_int();
    if (proc_options.has(po_message_string))
        message_string = file.get_shortstring();
    if (proc_options.has(po_dispatch_id))
        dispatch_id = file.get_target_int();
}

void tprocdef::write_to_unit_file(Tcompilerppufile& file)
{
    if (!para_table)
        return;
    tprocoptionset stored_options = proc_options;
    stored_options.set(po_inline_info, stores_inline_body);
    write_signature(file, stored_options);
    if (proc_options.has(po_mangled_name_set))
        file.put_shortstring(mangled_name);
    file.put_word(static_cast<uint16_t>(index_number));
    file.put_byte(static_cast<uint8_t>(para_table->level));
    file.put_unitref(owner_class_ref);
    file.put_unitref(proc_sym_ref);
    file.put_file_position(file_pos);
    file.put_small_set(visibility);
    write_import_and_message(file);
    {
        const auto unchecked = file.without_checksums();
        if (stores_inline_body) {
            file.put_unitref(result_sym_ref);
            file.put_small_set(inline_info->inline_flags);
        }
        if (alias_names.size() > UINT8_MAX)
            report_internal_error(200711021);
        file.put_byte(static_cast<uint8_t>(alias_names.size()));
        for (const std::string& alias : alias_names)
            file.put_shortstring(alias);
    }
    file.write_entry(ue_procdef);

    para_table->write_table_entries(file);
    if (stores_inline_body) {
        const auto unchecked = file.without_checksums();
        local_table->write_table_entries(file);
        inline_info->write_tree(file);
    }
}

void tprocdef::read_from_unit_file(Tcompilerppufile& file)
{
    tabstractprocdef::read_from_unit_file(file);
    is_freshly_loaded = true;
    // Nobody may inline the body before `resolve_implementation_unitref` has made it usable.
    stores_inline_body = proc_options.has(po_inline_info);
    proc_options.remove(po_inline_info);

    if (proc_options.has(po_mangled_name_set))
        mangled_name = file.get_shortstring();
    const uint16_t stored_index = file.get_word();
    index_number = stored_index == UINT16_MAX ? no_vmt_index : stored_index;
    const int level = file.get_byte();
    owner_class_ref = file.get_unitref();
    proc_sym_ref = file.get_unitref();
    file_pos = file.get_file_position();
    file.get_small_set(visibility);
    read_import_and_message(file);
    if (stores_inline_body) {
        result_sym_ref = file.get_unitref();
        file.get_small_set(inline_info.emplace().inline_flags);
    }
    alias_names.resize(file.get_byte());
    for (std::string& alias : alias_names)
        alias = file.get_shortstring();

    para_table = tparasymtable::create(this, level);
    para_table->read_table_entries(file);
    if (stores_inline_body) {
        local_table = tlocalsymtable::create(this, level);
        local_table->read_table_entries(file);
        inline_info->read_tree(file);
    }
}
