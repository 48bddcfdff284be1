// Dispatches on the keyword of each section, and takes a routine from its header to its body or its import.
#include "parser/routine/declaration_loop.h"

#include "asm/asm_data.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "codegen/routine/entry_exit.h"
#include "parser/declarations/sections.h"
#include "parser/module/exports_section.h"
#include "parser/parser_base.h"
#include "parser/routine/routine_body.h"
#include "parser/routine_header/forward_matching.h"
#include "parser/routine_header/header_parser.h"
#include "parser/routine_header/hidden_parameters.h"
#include "parser/routine_header/routine_directives.h"
#include "scanner/scanner.h"
#include "symbols/module.h"

namespace {

// A routine of a unit's implementation can stay local to its object file, unless that is taken apart or shared.
bool needs_global_name()
{
    // Headers of an interface and routines of a program or library get a global name under any
    // switches; the remaining tests matter to a unit's implementation.
    return parsing_interface || !active_module->module_is_unit || smartlink_sections_active() ||
           (active_settings.has(ms_create_smart) && target_has(tf_smartlink_library)) || active_settings.has(ms_pic);
}

tdirectivecontext start_declaration(tprocdef& routine)
{
    // An interface header counts as a forward until parse_routine_block has read its body.
    routine.is_forward = routine.declared_in_interface = parsing_interface;
    if (needs_global_name())
        routine.proc_options.add(po_global_name);
    // Without dctx_body, parse_routine_declaration reads no body after this header.
    if (parsing_interface)
        return {dctx_interface};
    if (active_module->in_interface_part)
        return {dctx_body};
    return {dctx_body, dctx_implementation};
}

// Without the own dialect's implicit overloading, a second header of that name must be meant to be the first.
bool misses_interface_declaration(const tprocdef& routine)
{
    // With exactly two overloads the earlier header is the one that could have been meant. With
    // more, there is no single candidate, and the check stays silent.
    const std::vector<tprocdef*>& overloads = routine.proc_sym->procdef_list;
    if (active_settings.has(df_vlt) || routine.is_forward || routine.declared_in_interface || overloads.size() != 2)
        return false;
    const tprocdef& first = *overloads.front();
    // If the interface has `procedure P(a: Integer)` and the implementation `procedure P(s:
    // string)`, the second is reported, unless both say `overload`.
    return first.is_forward && first.declared_in_interface &&
           !(first.proc_options.has(po_overload) && routine.proc_options.has(po_overload));
}

void check_unmatched_header(const tprocdef& routine, bool inside_method)
{
    // Inside a method, having an owner class does not make a header that of a method, so the first
    // message is left out there.
    if (routine.owner_class && !inside_method)
        emit_message_at(routine.file_pos, msg::header_matches_no_method, routine.get_full_procedure_name());
    else if (misses_interface_declaration(routine))
        emit_message_at(routine.file_pos, msg::header_differs_from_forward, routine.get_full_procedure_name());
    else
        return;
    // Reached after one of the two errors; the last branch has returned.
    routine.proc_sym->list_candidate_declarations(&routine);
}

void declare_external_routine(tprocdef& routine)
{
    const bool names_library = !routine.import_library.empty();
    const std::string import_name = get_import_name(routine);
    // Calls may have been compiled against the name of the earlier declaration, so that name must exist. On WinCE
    // the import library provides it.
    if (!routine.is_forward && routine.had_forward && !(names_library && active_target_record.system == target_wince) &&
        !import_name.empty() && import_name != routine.get_mangled_name())
        generate_external_stub(active_asm_data->lists[al_procedures], routine, import_name);

    if (names_library) {
        // Without a name the import goes by its number: an empty name and number 5 give an entry
        // of kind key_ordinal_only with 5. A given name takes precedence, and the number is passed
        // along with it.
        const bool by_index = routine.imported_name.empty();
        active_module->add_external_import(routine.import_library, by_index ? import_name : routine.imported_name,
                                           by_index ? key_ordinal_only : key_name, symbol_routine,
                                           routine.import_number);
    } else if (target_has(tf_has_dll_scanner)) {
        // No library was named, so the name is left for the scan of the DLLs.
        active_module->dll_scan_symbols.push_back(import_name);
    }
}

void define_routine_symbol(tprocdef& routine)
{
    // Profiling makes even a unit's local routines global.
    const bool is_global = routine.proc_options.has(po_global_name) || active_settings.has(ms_profile);
    active_asm_data->define_asm_symbol(routine.get_mangled_name(), is_global ? sb_global : sb_local, st_function);
}

void parse_routine_declaration()
{
    // Kept because the next line clears the active routine while the header and its directives are
    // read. It becomes the parent of the new routine's info.
    tprocinfo* const caller = active_procedure_info;
    const scoped_value no_routine(active_procedure_info, nullptr);
    tobjectdef* const enclosing_class = caller ? caller->procdef->owner_class : nullptr;
    tprocdef* routine = parse_routine_header(enclosing_class);
    if (!routine)
        return;

    tdirectivecontext context = start_declaration(*routine);
    parse_routine_directives(*routine, context);
    while (parse_hint_directives(routine->visibility))
        expect_token(tk_semicolon);
    // A header that repeats a known declaration is neither finished nor matched again. Of the
    // others, those without a forward go on to the check for near misses.
    if (!complete_repeated_declaration(routine)) {
        finish_routine_declaration(*routine);
        if (!match_forward_declaration(routine))
            check_unmatched_header(*routine, enclosing_class != nullptr);
    }
    // Has to come before the branches below, which use the mangled name for aliases, stubs and the
    // assembler symbol.
    set_routine_assembler_names(*routine);

    // The directives have been read by now, and the context tells whether a body follows. A plain
    // interface header takes neither branch and still gets its symbol below.
    if (context.has(dctx_body))
        parse_routine_after_header(caller, *routine);
    else if (routine->proc_options.has(po_external))
        declare_external_routine(*routine);
    if (!routine->proc_options.has(po_external))
        define_routine_symbol(*routine);
}

void parse_exports()
{
    // Exports belong to the module's own block; in a routine the section is reported and skipped
    // up to its semicolon.
    if (active_procedure_info->procdef->local_table->level > main_program_level) {
        emit_message(msg::syntax_error);
        skip_to(tk_semicolon);
        skip_semicolons();
    } else if (active_module->is_library || target_supports_exports()) {
        parse_exports_section();
    } else {
        emit_message(msg::unsupported_feature);
        // The current token is still `exports`, so this fails as a syntax error. Returning without
        // it would let parse_declarations find the same section again without end.
        expect_token(tk_begin);
    }
}

using SectionParser = void (*)();

// The sections that an interface part can have too.
SectionParser find_common_section()
{
    switch (cur_token) {
    case tk_var: return parse_var_section;
    case tk_type: return parse_type_section;
    case tk_const: return parse_const_section;
    case tk_threadvar: return parse_threadvar_section;
    case tk_function:
    case tk_operator:
    case tk_procedure: return parse_routine_declaration;
    default: break;
    }
    // Tested by keyword, since a mode that does not reserve these words delivers them as
    // identifiers.
    if (cur_keyword == tk_property && active_settings.has(df_vlt))
        return parse_property_section;
    // Null ends the loop of the caller, which leaves the token for whoever reads on.
    return cur_keyword == tk_resourcestring ? parse_resourcestring_section : nullptr;
}

SectionParser find_block_section()
{
    // These sections are open to blocks alone; an interface part stops at such a token.
    switch (cur_token) {
    case tk_label: return parse_label_section;
    case tk_exports: return parse_exports;
    case tk_class:
    case tk_constructor:
    case tk_destructor: return parse_routine_declaration;
    default: return find_common_section();
    }
}

// In the own dialect a forward class may be completed by any later type section of the block.
void check_forward_classes(const TSymtable& table)
{
    if (!active_settings.has(df_vlt))
        return;
    for (const tsym* symbol : table.sym_list) {
        if (symbol->sym_kind != symkind_type)
            continue;
        // Reported where the class was announced, since no later place belongs to it.
        const tdef* type = as<ttypesym>(symbol)->type_def;
        if (type->def_kind == dk_object && as<tobjectdef>(type)->object_options.has(oo_forward))
            emit_message_at(symbol->decl_pos, msg::forward_type_not_resolved, symbol->get_declared_name());
    }
}

} // namespace

void parse_declarations()
{
    // The block's local table is reached through the active routine, so there has to be one, even
    // for a module's main block.
    if (!active_procedure_info)
        report_internal_error(200304251);
    while (const SectionParser parse_section = find_block_section())
        parse_section();
    // Checked after the last section, as any of them may have completed the class.
    check_forward_classes(*active_procedure_info->procdef->local_table);
}

void parse_interface_declarations()
{
    while (const SectionParser parse_section = find_common_section())
        parse_section();
    // An interface part is read without relying on an active routine, so its table is taken from
    // the top of the scope stack.
    check_forward_classes(*scope_stack->top_table());
}
