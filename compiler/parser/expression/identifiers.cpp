// What an identifier stands for in an expression, by the kind of its symbol; and "inherited".
#include "base/text/text.h"
#include "nodes/call/overload_resolution.h"
#include "nodes/expression_nodes.h"
#include "nodes/flow_nodes.h"
#include "parser/expression/expression.h"
#include "parser/expression/factor.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/lookup.h"
#include "symbols/module.h"
#include "symbols/procinfo.h"

namespace {

// Inside a function its name is the result variable, unless it is evidently meant as a recursive call.
bool is_recursive_call(const tsym& symbol)
{
    // The name counts as a recursive call in two cases. With a parenthesis, F(2) calls F; only an
    // alias of procedural type is left as the result, so that the value it holds can be called.
    // Without one, the name must be read or passed as an argument in the df_tp or df_delphi mode:
    // there "x := F + 1" calls F, while "F := 1" still stores the result.
    if (!is_function_result_symbol(&symbol))
        return false;
    const auto& result = as<tabstractvarsym>(symbol);
    const bool is_alias = result.var_options.has(vo_result_alias);
    if (cur_token == tk_lparen)
        return !is_alias || result.var_type->def_kind != dk_procvar;
    return !is_alias && (reading_value || in_argument_list) &&
           active_settings.mode_switches.has_any({df_tp, df_delphi});
}

LookupResult enclosing_function(const tsym& result)
{
    // The routine is found through the table that owns the result variable, not through the active
    // procedure. A nested routine that names the outer function therefore gets the outer one.
    const tdef* owner = result.owner->owner_def;
    if (has_def_kind(owner, dk_proc)) {
        // The table returned is the function's own, in place of the local scope where the result
        // variable was found. For a method that is the object's table, which makes
        // parse_symbol_reference treat the call as a member of self.
        tprocsym* function = as<tprocdef>(owner)->proc_sym;
        return {function, function->owner};
    }
    emit_message(msg::illegal_expression);
    return {error_symbol};
}

// Members of self and of with statements.

bool is_member_scope(const TSymtable* table)
{
    return table->table_kind == tabkind_object || table->table_kind == tabkind_with;
}

// Gives the class whose members the scope exposes, or null when the scope is that of a record. A
// "with" on a class reference is followed to the class it refers to.
tobjectdef* class_of_scope(const TSymtable& table)
{
    tdef* def = table.table_kind == tabkind_with ? as<twithsymtable>(table).with_node->result_def : table.owner_def;
    if (def->def_kind == dk_classref)
        def = as<tclassrefdef>(def)->pointed_def;
    return def->def_kind == dk_object ? as<tobjectdef>(def) : nullptr;
}

ParsedReference parse_implied_member(tsym* symbol, const TSymtable& table, bool take_address)
{
    // Routines and properties supply self themselves, and a static field needs none.
    const bool needs_object = table.table_kind == tabkind_with ||
                              (symbol->sym_kind == symkind_fieldvar && !symbol->sym_options.has(sp_static));
    // A null object is passed on for routines, properties and static fields found through self.
    // Inside "with" the object is built for every kind of member, because self would be the wrong
    // instance there.
    NodePtr object = needs_object ? make_implied_object(table) : nullptr;
    // A field owned by a record becomes a plain subscript. This test has to come before
    // class_of_scope, which has no class to give for a record. The class passed below is that of
    // the scope, not the symbol's owner, which may be an ancestor.
    if (symbol->owner->table_kind != tabkind_object)
        return {tsubscriptnode::create(as<tfieldvarsym>(symbol), std::move(object))};
    return parse_member_access(class_of_scope(table), symbol, std::move(object), {.take_address = take_address});
}

// Types.

// TObject.Member for an old-style object: in a method an ancestor's member, elsewhere a static one.
ParsedReference parse_object_type_member(tobjectdef* object, bool take_address)
{
    // Taking an address skips the ancestor rule even inside a method, so @TObject.Member goes to
    // the lookup in the else branch.
    const tobjectdef* current_class = current_method_class();
    if (current_class && !take_address) {
        if (current_class->is_related(object))
            return parse_member_name(object, lookup_class_member(object, current_class, token_text).sym,
                                     ttypenode::create(object), factor_for_value);
        emit_message(msg::not_a_parent_class);
    } else {
        tsym* member = find_class_member(object, token_text);
        // A missing member also goes to parse_member_name, as null, so only an existing instance
        // member that is used without @ reaches the message below.
        if (!member || take_address || member->sym_options.has(sp_static))
            return parse_member_name(object, member, ttypenode::create(object),
                                     take_address ? factor_for_address : factor_for_value);
        emit_message(msg::only_static_variables);
    }
    // After either message the member name is still the current token. It is consumed together
    // with its arguments, so that parsing goes on behind the whole reference.
    expect_token(tk_id);
    parse_optional_arguments();
    return {terrornode::create()};
}

ParsedReference parse_type_identifier(tdef* def, bool take_address)
{
    // A type symbol may have no definition; the error node then stands for it, and no token is
    // consumed.
    if (!def)
        return {terrornode::create(), false};
    // Merely naming Variant marks the module as using variants, even if no value of the type
    // follows. Modules compiled as part of the system are exempt.
    if (def == variant_def && !active_settings.has(ms_compile_system))
        active_module->module_flags.add(uf_uses_variants);

    // In the three tests from here on accept_token comes last, so the token is consumed only when
    // the other conditions hold. During specialization a parenthesis is therefore left for the
    // caller instead of starting a cast.
    if (parser_block_kind != blk_specialize && accept_token(tk_lparen))
        return {parse_type_cast(def)};
    if (is_object(def) && accept_token(tk_point))
        return parse_object_type_member(as<tobjectdef>(def), take_address);
    // For a class the point is taken here only after @, as in @TFoo.Bar. Otherwise it stays
    // current, and the class becomes a class reference or type node below.
    if (is_class(def) && take_address && accept_token(tk_point)) {
        auto* class_def = as<tobjectdef>(def);
        return parse_member_name(class_def, find_class_member(class_def, token_text), ttypenode::create(def),
                                 factor_for_address);
    }
    // Where a value is expected, a class stands for its class reference.
    if (is_class(def) && parser_block_kind != blk_type && parser_block_kind != blk_specialize)
        return {tloadvmtaddrnode::create(ttypenode::create(def))};
    return {ttypenode::create(def)};
}

// Other symbols.

NodePtr make_constant_reference(tconstsym* constant, TSymtable* table)
{
    switch (constant->const_kind) {
    case ck_resource_string: return tloadnode::create(constant, table);
    case ck_guid: return tguidconstnode::create(constant->guid_value);
    // With long strings off, the constant is cut to max_shortstring_length characters; with them
    // on, npos keeps the whole text.
    case ck_string:
        return tstringconstnode::create(constant->string_value.substr(
            0, active_settings.has(ls_long_strings) ? std::string::npos : max_shortstring_length));
    default: return make_constant_node_from_symbol(*constant);
    }
}

// Tells whether a label may be defined, or have its address taken, in the routine being compiled.
// Outside any routine the answer is no.
bool is_label_of_current_routine(const tlabelsym& label)
{
    if (!active_procedure_info)
        return false;
    const TSymtable* locals = active_procedure_info->procdef->local_table;
    // A routine's label must sit in exactly its local table. For a body at unit level the label
    // may sit in another unit-level table, as long as that belongs to the current module.
    return label.owner == locals ||
           (locals->is_unit_level() && label.owner->is_unit_level() && label.owner->belongs_to_current_module());
}

// Handles both @Label, which loads the label's address, and "Label:", which defines it. The
// messages do not stop the parse: a label that is out of place or defined twice still yields a
// node.
NodePtr parse_label(tlabelsym* label, bool take_address)
{
    if (take_address) {
        if (!is_label_of_current_routine(*label))
            emit_message(msg::address_of_outer_label);
        return tloadnode::create(label);
    }
    if (!is_label_of_current_routine(*label))
        emit_message(msg::goto_between_routines);
    expect_token(tk_colon);
    // Tested before the flag is set, since the flag is how a second "L:" in the same routine is
    // recognised.
    if (label->is_defined)
        emit_message(msg::label_already_defined);
    label->is_defined = true;
    return tlabelnode::create(nullptr, label);
}

NodePtr make_absolute_reference(tabsolutevarsym* variable, TSymtable* table)
{
    // Only a variable laid over another variable needs its access path rebuilt. For "B: Byte
    // absolute W" the result is the node for W, cast to Byte as a variable so that it can still be
    // assigned to. Other kinds are loaded through their own symbol.
    if (variable->abs_kind != abs_variable)
        return tloadnode::create(variable, table);
    NodePtr aliased;
    build_access_path_nodes(aliased, nullptr, variable->abs_path);
    return ttypeconvnode::create_variable_cast(std::move(aliased), variable->var_type);
}

// The central dispatch: parse_identifier_factor comes here with the symbol and the table it was
// found in. The identifier has been consumed, so the branches read only what follows it.
ParsedReference parse_symbol_reference(tsym* symbol, TSymtable* table, bool take_address)
{
    // Checked before the table is looked at, because the table is null when the error symbol is
    // passed in for an unknown identifier.
    const bool can_be_member = symbol->sym_kind == symkind_fieldvar || symbol->sym_kind == symkind_proc ||
                               symbol->sym_kind == symkind_property;
    if (can_be_member && is_member_scope(table))
        return parse_implied_member(symbol, *table, take_address);

    switch (symbol->sym_kind) {
    case symkind_staticvar:
    case symkind_localvar:
    case symkind_paravar: return {tloadnode::create(symbol, table)};
    case symkind_absolutevar: return {make_absolute_reference(as<tabsolutevarsym>(symbol), table)};
    case symkind_type: return parse_type_identifier(as<ttypesym>(symbol)->type_def, take_address);
    case symkind_proc:
        return parse_routine_reference(as<tprocsym>(symbol), table, nullptr, nullptr, {.take_address = take_address});
    case symkind_property: return {parse_property_access(as<tpropertysym>(symbol), table, nullptr)};
    case symkind_const: return {make_constant_reference(as<tconstsym>(symbol), table)};
    case symkind_enumelement: return {make_enum_constant(as<tenumsym>(*symbol))};
    case symkind_system:
        return {parse_internal_routine(static_cast<tintrinsicnumber>(as<tsyssym>(symbol)->internal_number))};
    // What follows a label is a statement of its own.
    case symkind_label: return {parse_label(as<tlabelsym>(symbol), take_address), false};
    // The mistake has been reported by now. Reading the arguments and dropping them keeps "Foo(1,
    // 2)" with an unknown Foo from causing further messages at the parenthesis.
    case symkind_error: parse_optional_arguments(); return {terrornode::create()};
    default: return {reject_expression(msg::illegal_expression)};
    }
}

// "inherited".

MessageHandler find_inherited_counterpart(const tobjectdef* parent, const tprocdef& routine)
{
    // Message methods are matched by their number or string, so the ancestor's handler may have a
    // different name. Other routines are matched by name.
    if (routine.proc_options.has(po_message_number))
        return lookup_message_method_by_number(parent, routine.message_number);
    if (routine.proc_options.has(po_message_string))
        return lookup_message_method_by_name(parent, routine.message_string);
    return {lookup_class_member(parent, routine.owner_class, routine.proc_sym->name)};
}

NodePtr parse_inherited_member(tsym* member, const tprocdef& routine, MemberOptions options)
{
    report_symbol_hints(member, member->sym_options);
    if (member->sym_kind != symkind_proc && member->sym_kind != symkind_property)
        return reject_expression(msg::method_identifier_expected);

    // The search and the call start at the parent of the class that declares the routine, whatever
    // the class of the instance at run time.
    tobjectdef* parent = routine.owner_class->parent;
    NodePtr object;
    // A routine gets a type node in place of an instance: the parent itself, or a class reference
    // to it when the calling method is a class method or static. A property gets no object.
    if (member->sym_kind == symkind_proc) {
        const bool is_class_level = routine.proc_options.has_any({po_class_method, po_static});
        object = ttypenode::create(is_class_level ? tclassrefdef::create(parent) : static_cast<tdef*>(parent));
    }
    options.call_flags = {cnf_inherited_call, cnf_anonymous_inherited};
    return parse_member_access(parent, member, std::move(object), options).node;
}

// Where no ancestor has the method, nothing happens; a message goes to the default handler.
NodePtr parse_anonymous_inherited(const tprocdef& routine)
{
    tobjectdef* parent = routine.owner_class->parent;
    if (!parent)
        return tnothingnode::create();
    if (const MessageHandler found = find_inherited_counterpart(parent, routine))
        return parse_inherited_member(found.sym, routine,
                                      {.forwarding_method = &routine, .message_handler = found.method});
    if (!routine.proc_options.has_any({po_message_number, po_message_string}))
        return tnothingnode::create();

    // The name is in upper case because lookups use the folded spelling; the message below shows
    // the written form.
    const LookupResult handler = lookup_class_member(parent, routine.owner_class, "DEFAULTHANDLER");
    if (!handler || handler.sym->sym_kind != symkind_proc)
        return reject_expression(msg::no_such_member, "DefaultHandler");
    return parse_routine_reference(as<tprocsym>(handler.sym), handler.table, parent, nullptr,
                                   {.forwarding_method = &routine})
        .node;
}

} // namespace

ParsedReference parse_identifier_factor(bool take_address)
{
    LookupResult found = lookup_symbol(token_text);
    // For a qualified name such as "Unit1.X" this moves the symbol and the table on from the unit
    // to X, so the code below works on X. A qualified name cannot be the name of an argument.
    const bool is_qualified = found && accept_unit_qualifier(found.sym, found.table);
    const bool may_be_named = named_arguments_allowed && !is_qualified;
    // Reported while the identifier is still the current token. Where a named argument is possible
    // the report has to wait, since an unknown name is legal in front of ":=".
    if (!found && !may_be_named)
        report_unknown_identifier(token_text_as_written);
    // Saved before expect_token, which replaces the token text.
    const std::string name = may_be_named ? token_text_as_written : std::string();
    expect_token(tk_id);

    if (may_be_named) {
        // Set to false as well as true, so the argument list does not see the answer for an
        // earlier argument. For "Width := 3" the result is the string constant "WIDTH"; the value
        // after ":=" is left unread.
        last_argument_named = accept_token(tk_assignment);
        if (last_argument_named)
            return {tstringconstnode::create(upper_shortstring(name)), false};
        if (!found)
            report_unknown_identifier(name);
    }
    if (!found)
        return parse_symbol_reference(error_symbol, nullptr, take_address);
    // The hints concern the symbol as it was found, before a function's result variable is
    // exchanged for the function.
    report_symbol_hints(found.sym, found.sym->sym_options);
    if (is_recursive_call(*found.sym))
        found = enclosing_function(*found.sym);
    return parse_symbol_reference(found.sym, found.table, take_address);
}

NodePtr parse_inherited(bool take_address)
{
    if (!current_method_class())
        return reject_expression(msg::direct_call_outside_method);
    // In a routine nested in a method, it is the method that has a counterpart.
    const tprocinfo* method = active_procedure_info;
    // Climbs while the enclosing routine still belongs to a class. From Inner nested in TFoo.Run
    // it moves to Run and stops there, because nothing around Run has an owner class.
    while (method->parent && method->parent->procdef && method->parent->procdef->owner_class)
        method = method->parent;
    const tprocdef& routine = *method->procdef;
    // A bare "inherited" repeats the current method in the ancestor; anything else must name a
    // member.
    if (at_statement_end())
        return parse_anonymous_inherited(routine);

    const tobjectdef* parent = routine.owner_class->parent;
    tsym* member = parent ? lookup_class_member(parent, routine.owner_class, token_text).sym : nullptr;
    // Covers both a class without a parent and a name its ancestors lack. parse_member_name gets
    // null for everything and finds the name still current, which is why the token is consumed
    // only below.
    if (!member)
        return parse_member_name(nullptr, nullptr, nullptr, factor_for_value).node;
    expect_token(tk_id);
    return parse_inherited_member(member, routine, {.take_address = take_address});
}
