// Applies the directive table. None of the words is reserved, so a word that cannot be a directive where it stands is
// left alone: it may be the name in the next declaration.
#include "parser/routine_header/routine_directives.h"

#include "base/messages.h"
#include "base/setting_names.h"
#include "parser/declarations/declaring.h"
#include "parser/parser_base.h"
#include "parser/routine_header/directive_table.h"
#include "parser/routine_header/hidden_parameters.h"
#include "scanner/scanner.h"
#include "symbols/symbol.h"

namespace {

// Directive words are read one at a time and applied to the definition of the routine or procedure
// type in front of them. parse_routine_directives loops over parse_directive_or_list, and
// parse_routine_directive looks each word up in the table, tests whether it fits, consumes it and
// then sets options or runs its handler. The word is consumed only after it has passed the tests
// for mode, conflict and owner, so a refused one is still there for the declaration parser. The
// context travels by reference, so a caller can see afterwards whether dctx_body has survived.
constexpr enum_set<tcallingconvention> supported_calling_conventions{cc_cdecl,    cc_cppdecl, cc_internproc,
                                                                     cc_safecall, cc_stdcall, cc_softfloat};

// The directives whose convention has been reported as unsupported; for the rest of the run they mean StdCall.
enum_set<ttokenkind, 256> replaced_by_stdcall;

// Null unless the current table belongs to an object type, so callers also use it as the test for
// standing inside one.
const tobjectdef* object_of_current_table()
{
    return current_table().table_kind == tabkind_object ? as<tobjectdef>(current_table().owner_def) : nullptr;
}

bool is_available(const troutinedirective& directive)
{
    // These two words depend on their mode switch alone and return before the object test. The
    // others are refused inside an object type when flagged dir_not_in_object, unless it is a C++
    // class and dir_in_cppclass is set too.
    if (directive.token == tk_c)
        return active_settings.has(df_mac);
    if (directive.token == tk_static)
        return active_settings.has(ms_static_keyword);
    const tobjectdef* object = object_of_current_table();
    return !object || !directive.flags.has(dir_not_in_object) ||
           (is_cpp_class(object) && directive.flags.has(dir_in_cppclass));
}

bool conflicts(const troutinedirective& directive, const tabstractprocdef& routine)
{
    // One match among kind, convention and options is enough. The routine is tested as it stands
    // now, so an option added by an earlier directive can exclude a later one.
    return directive.excluded_kinds.has(routine.proc_kind) ||
           directive.excluded_conventions.has(routine.calling_convention) ||
           directive.excluded_options.has_any(routine.proc_options);
}

void apply_convention(const troutinedirective& directive, tabstractprocdef& routine)
{
    // A word already in the set skips its own convention, and StdCall passes the test below, so
    // the unsupported message comes once for each word and not for each routine.
    tcallingconvention convention = replaced_by_stdcall.has(directive.token) ? cc_stdcall : directive.convention;
    // The option tells a written convention from a default one, so the first directive overrides
    // silently and a second one is reported. The last one read wins.
    if (routine.proc_options.has(po_has_call_convention))
        emit_message(msg::convention_overridden, calling_convention_names[routine.calling_convention],
                     calling_convention_names[convention]);
    if (!supported_calling_conventions.has(convention)) {
        emit_message(msg::convention_ignored, calling_convention_names[convention]);
        replaced_by_stdcall.add(directive.token);
        convention = cc_stdcall;
    }
    routine.calling_convention = convention;
    routine.proc_options.add(po_has_call_convention);
}

bool suits_owner(const troutinedirective& directive, const tobjectdef* owner)
{
    if (!owner)
        return !directive.flags.has(dir_methods_only);
    // A dispinterface takes just the directives that are expressly allowed for it, while another
    // interface takes those that are not expressly forbidden, so this test has to return first.
    if (is_dispinterface(owner))
        return directive.flags.has(dir_in_dispinterface);
    return !is_interface(owner) || !directive.flags.has(dir_not_in_interface_type);
}

bool check_place(const troutinedirective& directive, const tdirectivecontext& context)
{
    const std::string_view name = token_name(directive.token);
    // Only the first context that refuses the word is reported. A context with none of these three
    // flags, such as that of a method in an object type, passes.
    if (context.has(dctx_interface) && !directive.flags.has(dir_in_interface))
        emit_message(msg::directive_not_allowed_in_interface, name);
    else if (context.has(dctx_implementation) && !directive.flags.has(dir_in_implementation))
        emit_message(msg::directive_not_allowed_in_implementation, name);
    else if (context.has(dctx_procvar) && !directive.flags.has(dir_in_procvar))
        emit_message(msg::directive_not_allowed_in_procvar, name);
    else
        return true;
    return false;
}

// In an object type and behind a procedure type, an unknown word starts the next declaration.
void warn_of_unknown_directive(const tdirectivecontext& context)
{
    const bool is_hint =
        active_settings.has(df_hint_directives) && (cur_keyword == tk_library || cur_keyword == tk_platform ||
                                                    cur_keyword == tk_deprecated || cur_keyword == tk_unimplemented);
    // Hint words, if switched on, and PROPERTY may rightly follow a header, so they are left in
    // place without a message.
    if (!is_hint && cur_keyword != tk_property && !context.has_any({dctx_object, dctx_procvar}))
        emit_message(msg::unknown_routine_directive, token_text);
}

// False when the current token has been left where it is.
bool parse_routine_directive(tabstractprocdef& routine, tdirectivecontext& context)
{
    const troutinedirective* directive = find_routine_directive(cur_keyword);
    if (!directive)
        warn_of_unknown_directive(context);
    if (!directive || !is_available(*directive))
        return false;
    // The word stays unread after this message, and outside a bracketed list the false result ends
    // the caller's loop.
    if (conflicts(*directive, routine)) {
        emit_message(msg::directive_conflict, token_name(directive->token));
        return false;
    }
    if (directive->convention != cc_none)
        apply_convention(*directive, routine);
    if (routine.def_kind == dk_proc && !suits_owner(*directive, as<tprocdef>(routine).owner_class))
        return false;

    // The word scans as an identifier because it is not reserved. It is consumed before the
    // handler runs, so the handler starts at whatever follows it. A word in the wrong place is
    // consumed as well, and parsing goes on behind it after the message.
    expect_token(tk_id);
    if (check_place(*directive, context)) {
        // Nothing here puts the flag back, so a single directive without dir_body_allowed settles
        // that no body follows.
        if (!directive->flags.has(dir_body_allowed))
            context.remove(dctx_body);
        routine.proc_options.add(directive->options);
        if (directive->handler)
            directive->handler(routine);
    }
    return true;
}

bool parse_directive_or_list(tabstractprocdef& routine, tdirectivecontext& context)
{
    if (!accept_token(tk_lbracket))
        return cur_token == tk_id && parse_routine_directive(routine, context);
    // The result for a single word is ignored: a word left unread is then neither a comma nor the
    // closing bracket, and the check for the bracket reports it.
    do
        parse_routine_directive(routine, context);
    while (accept_token(tk_comma));
    expect_token(tk_rbracket);
    return true;
}

void export_by_switch(tprocdef& routine)
{
    routine.alias_names.push_back(routine.proc_sym->declared_name);
    routine.proc_options.add(tprocoptionset{po_public, po_has_alias_names, po_global_name});
}

} // namespace

bool is_routine_directive(DirectiveHolder holder)
{
    const troutinedirective* directive = find_routine_directive(cur_keyword);
    // Inside an object type PUBLIC opens a visibility section, so it is not taken as a directive
    // there.
    if (!directive || (cur_keyword == tk_public && object_of_current_table()))
        return false;
    return holder == directive_of_any_routine || directive->flags.has(dir_in_procvar);
}

void parse_routine_directives(tabstractprocdef& routine, tdirectivecontext& context)
{
    // Procedure types come through here too, and the kind test keeps them from the cast to
    // tprocdef.
    if (routine.def_kind == dk_proc && active_settings.has(df_mac) && active_settings.has(ls_exported_vars))
        export_by_switch(as<tprocdef>(routine));

    const bool is_procvar = context.has(dctx_procvar);
    while (parse_directive_or_list(routine, context)) {
        const bool value_may_follow = is_procvar || parser_block_kind == blk_type || parser_block_kind == blk_const;
        // An equals sign opens the value, as in `const p: procedure cdecl = nil`: once cdecl is
        // read the loop must stop without asking for a semicolon. A closing parenthesis or END
        // likewise belongs to what surrounds the procedure type.
        if ((value_may_follow && cur_token == tk_equal) ||
            (is_procvar && (cur_token == tk_rparen || cur_token == tk_end)))
            return;
        // Two directives may stand side by side with no semicolon between them.
        if (is_routine_directive(is_procvar ? directive_of_procvar : directive_of_any_routine))
            continue;
        if (context.has(dctx_embedded))
            return;
        // The semicolon is consumed before it is known whether another directive follows. If the
        // next word is none, the next pass returns false and leaves that word unread.
        expect_token(tk_semicolon);
    }
}

void parse_procvar_directives(tprocvardef& type)
{
    tdirectivecontext context{dctx_procvar};
    parse_routine_directives(type, context);
}

void parse_method_directives(tprocdef& method)
{
    tdirectivecontext context{dctx_object};
    parse_routine_directives(method, context);
}

void complete_procedure_type(tprocvardef& type)
{
    if (is_routine_directive(directive_of_procvar))
        parse_procvar_directives(type);
    // Runs with or without directives, but after them, when the calling convention is settled.
    finish_routine_declaration(type);
}

void complete_embedded_procedure_type(tprocvardef& type)
{
    tdirectivecontext context{dctx_procvar, dctx_embedded};
    // With dctx_embedded set, the loop returns in front of the semicolon, which the surrounding
    // declaration still has to read.
    if (is_routine_directive(directive_of_procvar))
        parse_routine_directives(type, context);
    finish_routine_declaration(type);
}

tprocvardef* as_anonymous_procedure_type(tdef* type)
{
    // A type with a symbol has a name and was completed where it was declared, so only a nameless
    // one qualifies.
    return type->def_kind == dk_procvar && !type->type_sym ? as<tprocvardef>(type) : nullptr;
}

bool parse_anonymous_procvar_directives(tdef* type)
{
    tprocvardef* procedure_type = as_anonymous_procedure_type(type);
    if (!procedure_type || !is_routine_directive(directive_of_procvar))
        return false;
    // Only the directives are read here. Unlike complete_procedure_type, this leaves
    // finish_routine_declaration to be called elsewhere.
    parse_procvar_directives(*procedure_type);
    return true;
}
