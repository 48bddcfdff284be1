// When a header completes an earlier declaration, the earlier definition survives, since other code may already
// refer to it. It takes over what the new header adds.
#include "parser/routine_header/forward_matching.h"

#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "parser/routine_header/hidden_parameters.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"
#include "symbols/param_manager.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

#include <algorithm>

namespace {

// A header that leaves out the parameters and the result, which the mode allows for a body.
bool is_short_header(const tprocdef& routine)
{
    return !active_settings.has(df_full_headers) && is_parameterless_procedure(&routine);
}

// Assignment operators are the only routines that can be overloaded on their result.
bool have_same_conversion_target(const tprocdef& earlier, const tprocdef& routine)
{
    const tdef* a = earlier.result_def;
    const tdef* b = routine.result_def;
    return routine.proc_kind != pk_operator || routine.proc_sym->name != operator_symbol_name(tk_assignment) ||
           a == b || (are_defs_equal(a, b) && !(a->def_options | b->def_options).has(df_distinct_copy));
}

bool is_same_overload(const tprocdef& earlier, const tprocdef& routine)
{
    if (is_short_header(routine) && !routine.is_forward && !earlier.proc_options.has(po_overload))
        return true;
    return compare_parameter_lists(earlier.para_list, routine.para_list, cpm_types_only,
                                   {cpf_skip_hidden, cpf_default_values_equal}) >= eql_equal &&
           have_same_conversion_target(earlier, routine);
}

// Outside the compiler's own dialects, overloading has to be asked for.
bool check_may_overload(const tprocdef& earlier, const tprocdef& routine)
{
    if (active_settings.has(df_vlt))
        return true;
    const bool earlier_asks = earlier.proc_options.has(po_overload);
    const bool routine_asks = routine.proc_options.has(po_overload);
    if (!earlier_asks && !routine_asks) {
        if (!earlier.is_forward)
            emit_message_at(routine.file_pos, msg::overloading_switched_off);
        return earlier.is_forward;
    }
    if ((earlier_asks && routine_asks) || earlier.had_forward || routine.owner_class ||
        earlier.is_forward != routine.is_forward)
        return true;
    emit_message_at(routine.file_pos, msg::overload_directive_missing, routine.proc_sym->declared_name);
    return false;
}

template <class... Arguments>
void report_with_candidates(const tprocdef& routine, msg message, const Arguments&... arguments)
{
    emit_message_at(routine.file_pos, message, arguments...);
    routine.proc_sym->list_candidate_declarations(&routine);
}

void report_header_mismatch(const tprocdef& earlier, const tprocdef& routine)
{
    report_with_candidates(routine, msg::header_differs_from_forward, earlier.get_full_procedure_name());
}

// Its hidden parameters are fixed by now, and calls may have been made with them.
bool can_take_convention(const tprocdef& earlier, tcallingconvention convention)
{
    return !earlier.proc_options.has(po_has_call_convention) &&
           (is_void_def(earlier.result_def) ||
            parameter_manager->result_in_hidden_param(earlier.result_def, convention) ==
                parameter_manager->result_in_hidden_param(earlier.result_def, earlier.calling_convention));
}

// In Delphi mode only one of the two declarations needs to name the convention.
void reconcile_conventions(tprocdef& earlier, tprocdef& routine)
{
    if (earlier.calling_convention == routine.calling_convention)
        return;
    const bool routine_names_it = routine.proc_options.has(po_has_call_convention);
    if (!active_settings.has(df_delphi) ||
        (routine_names_it && !can_take_convention(earlier, routine.calling_convention)))
        report_with_candidates(routine, msg::convention_differs_from_forward);
    else if (routine_names_it)
        earlier.calling_convention = routine.calling_convention;
    routine.calling_convention = earlier.calling_convention;
}

bool check_same_signature(tprocdef& earlier, tprocdef& routine)
{
    // Different conventions may have given the two different hidden parameters.
    tcompareparaflags flags{cpf_default_values_equal};
    flags.set(cpf_skip_hidden,
              !active_settings.has(df_full_headers) && earlier.calling_convention != routine.calling_convention);
    reconcile_conventions(earlier, routine);

    if (is_short_header(routine) ||
        (compare_parameter_lists(earlier.para_list, routine.para_list, cpm_kinds_equal, flags) >= eql_equal &&
         are_defs_equal(earlier.result_def, routine.result_def)))
        return true;
    report_header_mismatch(earlier, routine);
    return false;
}

bool have_same_nature(const tprocdef& earlier, const tprocdef& routine)
{
    tprocoptionset must_agree{po_class_method, po_method_pointer};
    if (active_settings.has(df_vlt))
        must_agree.add(tprocoptionset{po_interrupt, po_varargs});
    return (earlier.proc_options & must_agree) == (routine.proc_options & must_agree) &&
           earlier.proc_kind == routine.proc_kind;
}

void check_same_nature(const tprocdef& earlier, const tprocdef& routine)
{
    if (earlier.is_forward && routine.is_forward)
        emit_message_at(routine.file_pos, msg::already_public_or_forward, routine.get_full_procedure_name());
    if (!have_same_nature(earlier, routine))
        report_header_mismatch(earlier, routine);
    if (earlier.proc_options.has(po_external))
        emit_message_at(routine.file_pos, msg::already_external);
}

tparalist declared_parameters(const tprocdef& routine)
{
    tparalist parameters = routine.para_list;
    std::erase_if(parameters, [](const tparavarsym* parameter) { return parameter->is_hidden(); });
    return parameters;
}

// The body will see the names of the earlier declaration.
void check_parameter_names(const tprocdef& earlier, const tprocdef& routine)
{
    if (!active_settings.has(df_full_headers) && routine.min_para_count == 0)
        return;
    const tparalist old_parameters = declared_parameters(earlier);
    const tparalist new_parameters = declared_parameters(routine);
    for (size_t i = 0; i < std::min(old_parameters.size(), new_parameters.size()); ++i) {
        const tparavarsym& old_one = *old_parameters[i];
        const tparavarsym& new_one = *new_parameters[i];
        const bool is_renamed_duplicate = (old_one.sym_options | new_one.sym_options).has(sp_duplicate);
        if (!is_renamed_duplicate && !equal_nocase(old_one.declared_name, new_one.declared_name)) {
            emit_message_at(routine.file_pos, msg::parameter_name_differs, routine.proc_sym->declared_name,
                            old_one.declared_name, new_one.declared_name);
            return;
        }
    }
}

void merge_into(tprocdef& earlier, tprocdef& routine)
{
    earlier.is_forward = routine.is_forward;
    earlier.had_forward = true;
    earlier.proc_options.add(routine.proc_options);
    if (earlier.proc_options.has(po_local) && earlier.owner->table_kind == tabkind_global)
        emit_message_at(earlier.file_pos, msg::export_of_local_routine);
    if (earlier.index_number == no_vmt_index)
        earlier.index_number = routine.index_number;
    earlier.alias_names.insert(earlier.alias_names.end(), routine.alias_names.begin(), routine.alias_names.end());

    earlier.file_pos = routine.file_pos;
    if (earlier.result_sym)
        earlier.result_sym->decl_pos = routine.file_pos;
    if (!routine.result_name.empty())
        earlier.result_name = routine.result_name;

    if (!routine.import_library.empty())
        earlier.import_library = routine.import_library;
    if (!routine.imported_name.empty())
        earlier.imported_name = routine.imported_name;
    earlier.import_number = routine.import_number;

    // From here on only the compiler can name the routine.
    if (earlier.proc_options.has(po_compilerproc))
        earlier.proc_sym->set_declared_name("$" + lower_shortstring(earlier.proc_sym->name));
    routine.owner->delete_def(&routine);
}

// Before a header is finished its list holds only the parameters that it declares.
bool repeats_parameters(const tprocdef& earlier, const tprocdef& routine)
{
    const tparalist& declared = routine.para_list;
    size_t count = 0;
    for (const tparavarsym* old_one : earlier.para_list) {
        if (old_one->is_hidden())
            continue;
        if (count == declared.size())
            return false;
        const tparavarsym& new_one = *declared[count++];
        if (new_one.param_kind != old_one->param_kind || new_one.var_type != old_one->var_type ||
            new_one.para_number != old_one->para_number || new_one.default_const_sym || old_one->default_const_sym ||
            (new_one.sym_options | old_one->sym_options).has(sp_duplicate) ||
            !equal_nocase(new_one.declared_name, old_one->declared_name))
            return false;
    }
    return count == declared.size();
}

// Methods, operators and generics are matched with rules of their own.
bool is_plain_routine(const tprocdef& routine)
{
    constexpr tdefoptionset generic_options{df_generic_template, df_specialisation};
    return !routine.owner_class && (routine.proc_kind == pk_function || routine.proc_kind == pk_procedure) &&
           !routine.def_options.has_any(generic_options);
}

// The earlier declaration still waits for a body, and merging the two reports nothing.
bool awaits_this_body(const tprocdef& earlier, const tprocdef& routine)
{
    return earlier.is_forward && !routine.is_forward && !earlier.proc_options.has(po_external) &&
           have_same_nature(earlier, routine);
}

// A convention that the header names, even the same one, is compared and reported by the rules of the dialect.
bool keeps_convention(const tprocdef& earlier, const tprocdef& routine)
{
    return !routine.proc_options.has(po_has_call_convention) &&
           earlier.calling_convention == routine.calling_convention && finishes_silently(routine);
}

// Everything that finishing the header and matching it would look at, down to the definitions of the types, is the
// same in both headers, so that matching can only merge them, without a message.
bool repeats_declaration(const tprocdef& earlier, const tprocdef& routine)
{
    return is_plain_routine(earlier) && is_plain_routine(routine) && awaits_this_body(earlier, routine) &&
           keeps_convention(earlier, routine) && earlier.result_def == routine.result_def &&
           earlier.para_table->level == routine.para_table->level && repeats_parameters(earlier, routine);
}

size_t count_hidden_parameters(const tprocdef& routine)
{
    return static_cast<size_t>(std::count_if(routine.para_list.begin(), routine.para_list.end(),
                                             [](const tparavarsym* parameter) { return parameter->is_hidden(); }));
}

// The forward declaration that the header is for. Null for a new overload, and for a clash, which is reported.
tprocdef* find_forward_declaration(const tprocdef& routine)
{
    for (tprocdef* earlier : routine.proc_sym->procdef_list) {
        // An overload that a method's symbol has borrowed from an ancestor.
        if (earlier->owner_class != routine.owner_class && routine.proc_sym->owner->table_kind == tabkind_object)
            continue;
        if (!is_same_overload(*earlier, routine)) {
            if (!check_may_overload(*earlier, routine))
                break;
        } else if (earlier->is_forward) {
            return earlier;
        } else {
            if (earlier->proc_options.has(po_abstract))
                emit_message_at(routine.file_pos, msg::abstract_method_has_body);
            else
                report_with_candidates(routine, msg::overloads_have_same_parameters);
            break;
        }
    }
    return nullptr;
}

// What a C or C++ compiler would call the routine; empty for other conventions.
std::string foreign_name(const tprocdef& routine)
{
    const std::string& prefix = active_target_record.c_prefix;
    if (routine.calling_convention == cc_cppdecl)
        return prefix + routine.get_cplusplus_mangled_name();
    if (routine.calling_convention != cc_cdecl)
        return {};
    const std::string class_part = routine.owner_class ? routine.owner_class->object_real_name + "_" : "";
    return prefix + class_part + routine.proc_sym->declared_name;
}

void set_assembler_name(tprocdef& routine)
{
    // Calls may already use the mangled name of a routine that was declared forward; it gets a jump instead.
    if (routine.proc_options.has(po_external)) {
        if (!routine.is_forward && routine.had_forward)
            return;
        std::string name = get_import_name(routine);
        replace_all_nocase(name, "?", "__q$$");
        replace_all_nocase(name, "@", "__a$$");
        if (!name.empty())
            routine.set_mangled_name(name);
    } else if (routine.proc_options.has(po_compilerproc)) {
        routine.set_mangled_name(lower_shortstring(routine.proc_sym->name));
    }
}

} // namespace

bool match_forward_declaration(tprocdef*& routine)
{
    tprocdef* earlier = find_forward_declaration(*routine);
    if (!earlier) {
        if (routine->proc_kind == pk_function && is_void_def(routine->result_def))
            emit_message_at(routine->file_pos, msg::result_type_missing, routine->proc_sym->declared_name);
        routine->proc_sym->procdef_list.push_back(routine);
        return false;
    }
    if (check_same_signature(*earlier, *routine)) {
        check_same_nature(*earlier, *routine);
        check_parameter_names(*earlier, *routine);
        merge_into(*earlier, *routine);
        routine = earlier;
    }
    return true;
}

bool complete_repeated_declaration(tprocdef*& routine)
{
    const std::vector<tprocdef*>& overloads = routine->proc_sym->procdef_list;
    if (overloads.size() != 1)
        return false;
    settle_calling_convention(*routine);
    tprocdef& earlier = *overloads.front();
    if (!repeats_declaration(earlier, *routine))
        return false;
    // Finishing would have given the header the same hidden parameters as the earlier one.
    active_module->skip_symbol_numbers(count_hidden_parameters(earlier));
    merge_into(earlier, *routine);
    routine = &earlier;
    return true;
}

void set_routine_assembler_names(tprocdef& routine)
{
    if (!routine.proc_options.has(po_mangled_name_set))
        set_assembler_name(routine);
    if (routine.proc_options.has_any({po_exported, po_public}) && routine.alias_names.empty()) {
        if (std::string name = foreign_name(routine); !name.empty())
            routine.alias_names.push_back(std::move(name));
        routine.proc_options.add(po_has_alias_names);
    }
}

std::string get_import_name(tprocdef& routine)
{
    if (!routine.proc_options.has(po_external))
        report_internal_error(200412151);
    const bool has_c_convention = routine.calling_convention == cc_cdecl || routine.calling_convention == cc_cppdecl;

    if (!routine.imported_name.empty()) {
        // An import table spells a name exactly as the library exports it.
        const bool is_in_import_table = !routine.import_library.empty() && active_target_record.system == target_wince;
        return has_c_convention && !is_in_import_table ? active_target_record.c_prefix + routine.imported_name
                                                       : routine.imported_name;
    }
    if (routine.import_number != 0)
        return extract_file_name(routine.import_library) + "_index_" + std::to_string(routine.import_number);
    return has_c_convention || !active_settings.has(df_mac) ? foreign_name(routine) : routine.proc_sym->declared_name;
}
