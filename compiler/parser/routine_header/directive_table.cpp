// The routine directives and their handlers. A handler is given a procedure type only if its directive has
// dir_in_procvar; all others can count on a routine.
#include "parser/routine_header/directive_table.h"

#include "base/files/file_names.h"
#include "base/messages.h"
#include "nodes/constant_nodes.h"
#include "parser/declarations/declaring.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/symbol.h"

#include <algorithm>

namespace {

template <void (*Handler)(tprocdef&)>
void for_routine(tabstractprocdef& routine)
{
    Handler(as<tprocdef>(routine));
}

bool is_nested(const tprocdef& routine)
{
    return routine.para_table->level > normal_routine_level;
}

/// An empty name would be an empty label, so it is not kept.
void add_alias_name(tprocdef& routine, std::string name)
{
    if (!name.empty())
        routine.alias_names.push_back(std::move(name));
}

void parse_alias_name(tprocdef& routine)
{
    add_alias_name(routine, parse_constant_string());
    routine.proc_options.add(po_has_alias_names);
}

void handle_abstract(tprocdef& method)
{
    if (!method.proc_options.has(po_virtual))
        emit_message(msg::abstract_needs_virtual);
    method.is_forward = false;
}

void handle_alias(tprocdef& routine)
{
    expect_token(tk_colon);
    parse_alias_name(routine);
}

void handle_asmname(tprocdef& routine)
{
    add_alias_name(routine, active_target_record.c_prefix + token_text);
    expect_token(cur_token == tk_cchar ? tk_cchar : tk_cstring);
    routine.is_forward = false;
}

void handle_dispid(tprocdef& method)
{
    const NodePtr id = parse_comparison_expression();
    if (is_constant_int_node(id))
        method.dispatch_id = checked_int32(ordinal_value(id)).value_or(0);
    else
        emit_message(msg::dispid_not_constant);
}

void handle_export(tprocdef& routine)
{
    if (routine.owner_class)
        emit_message(msg::exported_method);
    if (is_nested(routine))
        emit_message(msg::nested_export);
}

void parse_import_library(tprocdef& routine)
{
    std::string library = parse_constant_string();
    if (extract_file_ext(library).empty())
        library += active_target_record.shared_lib_ext;
    if (!library.starts_with(active_target_record.shared_lib_prefix))
        library.insert(0, active_target_record.shared_lib_prefix);
    routine.import_library = std::move(library);
    routine.proc_options.add(po_import_library);
}

void set_import_name(tprocdef& routine, std::string name)
{
    if (name.empty())
        emit_message(msg::import_name_required);
    routine.imported_name = std::move(name);
    routine.proc_options.add(po_import_name);
}

void handle_external(tprocdef& routine)
{
    routine.is_forward = false;
    if (is_nested(routine))
        emit_message(msg::local_external_routine);
    const bool names_library = cur_token != tk_semicolon && !at_token(tk_name);
    if (names_library)
        parse_import_library(routine);
    if (accept_token(tk_name))
        set_import_name(routine, parse_constant_string());
    if (!names_library)
        return;

    if (accept_token(tk_index)) {
        if (const tconstint index = parse_constant_integer(); index < 0 || index > UINT16_MAX)
            emit_message(msg::constant_range_error);
        else
            routine.import_number = static_cast<int32_t>(index.value);
    }
    if (routine.import_number == 0 && !routine.proc_options.has(po_import_name))
        set_import_name(routine, routine.proc_sym->declared_name);
}

void handle_far(tabstractprocdef&)
{
    emit_message(msg::routine_type_ignored, "FAR");
}

void handle_near(tabstractprocdef&)
{
    emit_message(msg::routine_type_ignored, "NEAR");
}

void handle_forward(tprocdef& routine)
{
    routine.is_forward = true;
}

void handle_inline(tprocdef& routine)
{
    if (std::none_of(routine.para_list.begin(), routine.para_list.end(),
                     [](const tparavarsym* parameter) { return is_array_constructor(parameter->var_type); }))
        return;
    emit_message(msg::unsupported_in_inline_routine, "array of const");
    emit_message(msg::inlining_disabled);
    routine.proc_options.remove(po_inline);
}

void handle_internconst(tprocdef& routine)
{
    expect_token(tk_colon);
    if (const std::optional<int32_t> number = checked_int32(parse_constant_integer()))
        routine.index_number = static_cast<uint16_t>(*number);
}

void handle_internproc(tprocdef& routine)
{
    handle_internconst(routine);
    routine.is_forward = false;
}

void handle_interrupt(tprocdef& routine)
{
    if (is_nested(routine))
        emit_message(msg::nested_interrupt_routine);
}

void handle_message(tprocdef& method)
{
    if (!is_class(method.owner_class))
        emit_message(msg::message_outside_class);
    if (method.para_list.size() != 1 || method.para_list.front()->param_kind != pmk_var)
        emit_message(msg::illegal_message_parameters);

    const NodePtr message = parse_comparison_expression();
    if (const std::optional<std::string> text = constant_text_of(*message)) {
        method.proc_options.add(po_message_string);
        method.message_string = *text;
    } else if (is_constant_int_node(message)) {
        method.proc_options.add(po_message_number);
        method.message_number = checked_int32(ordinal_value(message)).value_or(0);
    } else {
        emit_message(msg::illegal_message_expression);
    }
}

void handle_overload(tprocdef& routine)
{
    routine.proc_sym->sym_options.add(sp_overloaded);
}

template <msg Complaint>
void refuse_in_old_object(tprocdef& method)
{
    if (!is_class_or_interface(method.owner_class))
        emit_message(Complaint);
}

void handle_public(tprocdef& routine)
{
    if (accept_token(tk_name))
        parse_alias_name(routine);
}

void handle_static(tprocdef& method)
{
    method.proc_sym->sym_options.add(sp_static);
}

void handle_syscall(tabstractprocdef& routine)
{
    if (routine.def_kind == dk_proc)
        as<tprocdef>(routine).is_forward = false;
    else
        emit_message(msg::directive_not_allowed_in_procvar, token_name(tk_syscall));
}

void handle_virtual(tprocdef& method)
{
    if (method.proc_kind == pk_constructor && is_object(method.owner_class))
        emit_message(msg::virtual_constructor_in_object);
}

// The places that recur in the table.
constexpr tdirectiveflags with_body{dir_body_allowed, dir_in_implementation};
constexpr tdirectiveflags any_routine = with_body | tdirectiveflags{dir_in_interface};
constexpr tdirectiveflags anywhere = any_routine | tdirectiveflags{dir_in_procvar};
constexpr tdirectiveflags without_body{dir_in_implementation, dir_in_interface};
constexpr tdirectiveflags no_interfaces{dir_not_in_interface_type};
constexpr tdirectiveflags no_objects{dir_not_in_object, dir_not_in_interface_type};
constexpr tdirectiveflags method_declaration{dir_in_interface, dir_methods_only, dir_not_in_interface_type};

constexpr enum_set<tcallingconvention> built_in{cc_internproc};
constexpr enum_set<tprockind> structors{pk_constructor, pk_destructor};
constexpr enum_set<tprockind> structors_and_operators{pk_constructor, pk_destructor, pk_operator};
// What rules out a call through a table.
constexpr tprocoptionset statically_bound{po_interrupt, po_exported, po_external, po_inline};

constexpr troutinedirective convention(ttokenkind token, tcallingconvention convention, tprocoptionset excluded)
{
    return {token, anywhere, nullptr, convention, {}, {}, structors, excluded};
}

constexpr troutinedirective binding(ttokenkind token, void (*handler)(tabstractprocdef&), tprocoptionset options,
                                    tprocoptionset excluded)
{
    return {token, method_declaration, handler, cc_none, options, built_in, {}, statically_bound | excluded};
}

// clang-format off
constexpr troutinedirective routine_directive_table[] = {
    convention(tk_c,         cc_cdecl,     {po_assembler, po_external}),
    convention(tk_cdecl,     cc_cdecl,     {po_assembler, po_external}),
    convention(tk_cppdecl,   cc_cppdecl,   {po_assembler, po_external, po_virtual}),
    convention(tk_pascal,    cc_pascal,    {po_external}),
    convention(tk_register,  cc_register,  {po_external}),
    convention(tk_safecall,  cc_safecall,  {po_external}),
    convention(tk_softfloat, cc_softfloat, {}),
    convention(tk_stdcall,   cc_stdcall,   {po_external}),

    binding(tk_abstract,    for_routine<handle_abstract>,                  {po_abstract},             {}),
    binding(tk_dynamic,     for_routine<handle_virtual>,                   {po_virtual},              {po_override}),
    binding(tk_virtual,     for_routine<handle_virtual>,                   {po_virtual},              {po_override}),
    binding(tk_override,    for_routine<refuse_in_old_object<msg::override_in_object>>, {po_virtual, po_override}, {po_virtual}),
    binding(tk_reintroduce, for_routine<refuse_in_old_object<msg::reintroduce_in_object>>, {po_reintroduce},          {po_override}),

    {.token = tk_alias, .flags = with_body | no_interfaces, .handler = for_routine<handle_alias>,
     .excluded_options = {po_external, po_inline}},
    {.token = tk_asmname, .flags = without_body | no_interfaces, .handler = for_routine<handle_asmname>,
     .convention = cc_cdecl, .options = {po_external},
     .excluded_conventions = built_in, .excluded_options = {po_external, po_inline}},
    {.token = tk_assembler, .flags = any_routine | no_interfaces, .options = {po_assembler},
     .excluded_options = {po_external}},
    {.token = tk_compilerproc, .flags = any_routine | no_interfaces, .options = {po_compilerproc},
     .excluded_kinds = structors, .excluded_options = {po_interrupt}},
    {.token = tk_dispid, .flags = {dir_in_dispinterface}, .handler = for_routine<handle_dispid>,
     .options = {po_dispatch_id}, .excluded_conventions = built_in, .excluded_kinds = structors_and_operators,
     .excluded_options = {po_interrupt, po_external, po_inline}},
    {.token = tk_export, .flags = any_routine | no_interfaces, .handler = for_routine<handle_export>,
     .options = {po_exported, po_global_name}, .excluded_conventions = built_in, .excluded_kinds = structors,
     .excluded_options = {po_interrupt, po_external, po_inline}},
    {.token = tk_external, .flags = without_body | no_objects | tdirectiveflags{dir_in_cppclass},
     .handler = for_routine<handle_external>, .options = {po_external},
     .excluded_conventions = {cc_internproc, cc_syscall},
     .excluded_options = {po_interrupt, po_assembler, po_exported, po_public, po_inline}},
    {.token = tk_far, .flags = anywhere | no_objects, .handler = handle_far,
     .excluded_conventions = built_in, .excluded_options = {po_inline}},
    {.token = tk_far16, .flags = anywhere | tdirectiveflags{dir_not_in_object}, .convention = cc_far16,
     .excluded_options = {po_external}},
    {.token = tk_forward, .flags = tdirectiveflags{dir_in_implementation} | no_objects,
     .handler = for_routine<handle_forward>,
     .excluded_conventions = built_in, .excluded_options = {po_external, po_inline}},
    {.token = tk_inline, .flags = any_routine | no_interfaces, .handler = for_routine<handle_inline>,
     .options = {po_inline},
     .excluded_kinds = structors, .excluded_options = {po_virtual, po_interrupt, po_exported, po_external}},
    {.token = tk_internconst, .flags = tdirectiveflags{dir_body_allowed, dir_in_interface} | no_objects,
     .handler = for_routine<handle_internconst>, .options = {po_internconst}, .excluded_kinds = {pk_operator}},
    {.token = tk_internproc, .flags = tdirectiveflags{dir_in_interface} | no_objects,
     .handler = for_routine<handle_internproc>, .convention = cc_internproc, .excluded_kinds = structors_and_operators,
     .excluded_options = {po_virtual, po_interrupt, po_iocheck, po_assembler, po_exported, po_external}},
    {.token = tk_interrupt, .flags = with_body | no_objects, .handler = for_routine<handle_interrupt>,
     .convention = cc_oldvltcall, .options = {po_interrupt},
     .excluded_conventions = {cc_cdecl, cc_cppdecl, cc_far16, cc_oldvltcall, cc_internproc, cc_pascal, cc_stdcall},
     .excluded_kinds = structors_and_operators, .excluded_options = {po_external, po_inline}},
    {.token = tk_iocheck, .flags = with_body | no_interfaces, .options = {po_iocheck},
     .excluded_conventions = built_in, .excluded_options = {po_external}},
    {.token = tk_local, .flags = with_body, .options = {po_local},
     .excluded_conventions = {cc_far16, cc_internproc}, .excluded_options = {po_exported, po_external}},
    {.token = tk_message, .flags = method_declaration, .handler = for_routine<handle_message>,
     .excluded_conventions = built_in, .excluded_kinds = structors_and_operators,
     .excluded_options = {po_interrupt, po_external, po_inline}},
    {.token = tk_mwpascal, .flags = anywhere, .convention = cc_mwpascal},
    {.token = tk_near, .flags = with_body | no_interfaces | tdirectiveflags{dir_in_procvar}, .handler = handle_near,
     .excluded_conventions = built_in},
    {.token = tk_nostackframe, .flags = with_body | no_interfaces | tdirectiveflags{dir_in_procvar},
     .options = {po_no_stack_frame}, .excluded_conventions = built_in},
    {.token = tk_oldvltcall, .flags = anywhere, .convention = cc_oldvltcall},
    {.token = tk_overload, .flags = any_routine, .handler = for_routine<handle_overload>, .options = {po_overload},
     .excluded_conventions = built_in},
    {.token = tk_public, .flags = any_routine | no_objects, .handler = for_routine<handle_public>,
     .options = {po_public, po_global_name},
     .excluded_conventions = built_in, .excluded_options = {po_external, po_inline}},
    {.token = tk_static, .flags = method_declaration, .handler = for_routine<handle_static>, .options = {po_static},
     .excluded_conventions = built_in, .excluded_kinds = structors, .excluded_options = statically_bound},
    {.token = tk_syscall, .flags = without_body | tdirectiveflags{dir_in_procvar}, .handler = handle_syscall,
     .convention = cc_syscall,
     .excluded_kinds = structors, .excluded_options = {po_interrupt, po_assembler, po_exported, po_external}},
    {.token = tk_varargs, .flags = without_body | tdirectiveflags{dir_in_procvar}, .options = {po_varargs},
     .excluded_conventions = {cc_far16, cc_oldvltcall, cc_internproc, cc_register, cc_stdcall, cc_mwpascal},
     .excluded_options = {po_interrupt, po_assembler, po_inline}},
};
// clang-format on

} // namespace

const troutinedirective* find_routine_directive(ttokenkind keyword)
{
    for (const troutinedirective& directive : routine_directive_table)
        if (directive.token == keyword)
            return &directive;
    return nullptr;
}
