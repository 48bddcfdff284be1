// Variable declarations. What may follow the type is a tangle, because directives can stand on either side of the
// semicolon: `p: procedure cdecl;` and `p: procedure; cdecl;` are the same, and either may go on with a value.
#include "parser/declarations/variables.h"

#include "asm/asm_data.h"
#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "codegen/routine/variables.h"
#include "nodes/constant_nodes.h"
#include "nodes/load_nodes.h"
#include "nodes/variable_access.h"
#include "parser/constants/typed_constant.h"
#include "parser/declarations/declaring.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "parser/routine_header/routine_directives.h"
#include "parser/types/type_parser.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"

namespace {

// The variables that share one type.
using VariableGroup = std::vector<tabstractvarsym*>;

// Declares one name with the error type, because in `a, b: Integer` the names come before their
// type; parse_variable_group sets the real type later. A routine's table gets a local variable and
// a unit's table a static one. A table of another kind is an internal error here.
tabstractvarsym* declare_variable(VariableSection section)
{
    const DeclaredIdentifier name = read_declared_identifier();
    TSymtable& table = current_table();
    if (table.table_kind == tabkind_local)
        return declare(table, tlocalvarsym::create(name.spelled, pmk_value, error_def), name.position);
    if (!table.is_unit_level())
        report_internal_error(200411064);
    tstaticvarsym* variable = tstaticvarsym::create(name.spelled, pmk_value, error_def);
    // Only static variables can carry this flag, so parse_variable_initial_value finds it on no
    // local.
    variable->var_options.set(vo_thread_var, section == VariableSection::threadvar);
    return declare(table, variable, name.position);
}

// For clauses that fit one variable only. With more names the complaint is given and the first
// variable is used. The group holds at least one, since parse_variable_group reads a name before
// it tests for a comma.
tabstractvarsym& single_variable(const VariableGroup& group, msg complaint)
{
    if (group.size() > 1)
        emit_message(complaint);
    return *group.front();
}

// Handles `B: Byte absolute R.Items[2]`. The new symbol stores the whole access path, while the
// checks look at the variable at its root.
tabsolutevarsym* create_alias_of_variable(const tabstractvarsym& variable, const tnode& place)
{
    const tnode* base = &place;
    // Each of these nodes has the thing it works on at its left. `R.Items[2]` goes from the index
    // to the field and ends at the load of R.
    while (base->is(subscriptn, typeconvn, vecn))
        base = as<tunarynode>(base)->left.get();
    const tsym* target = loaded_symbol(base);
    // The variable is already in the table under its own name, so `X: Integer absolute X` can find
    // itself and has to be caught.
    if (!target || target == &variable || !target->is_variable())
        emit_message(msg::absolute_needs_var_or_const);
    // Null makes parse_absolute keep the plain variable.
    if (!target || target == &variable)
        return nullptr;

    // Only a variable of the same size can share a register with its alias.
    if (is_open_array(place.result_def) || place.result_def->get_size() != variable.get_var_size())
        forbid_register_placement(place);
    return tabsolutevarsym::create_with_reference(variable.declared_name, make_access_list(place), variable.var_type);
}

// The operand decides the form: a text is the name of an external symbol, an integer constant is a
// fixed address, and anything else has to lead to a variable.
tabsolutevarsym* create_alias(const tabstractvarsym& variable, const tnode& place)
{
    const std::optional<std::string> external_name = constant_text_of(place);
    if (!external_name && !is_constant_int_node(place))
        return create_alias_of_variable(variable, place);

    tabsolutevarsym* alias = tabsolutevarsym::create(variable.declared_name, variable.var_type);
    alias->abs_kind = external_name ? abs_external_name : abs_fixed_address;
    if (external_name)
        alias->abs_name = *external_name;
    else
        alias->abs_address = checked_int32(ordinal_value(place)).value_or(0);
    return alias;
}

void parse_absolute(VariableGroup& group)
{
    tabstractvarsym& variable = single_variable(group, msg::absolute_only_one_variable);
    if (tabsolutevarsym* alias = create_alias(variable, *parse_expression())) {
        // The alias has the same name, so the plain variable has to leave the table first. The
        // group is updated too, because the hint directives that follow are added to its members.
        current_table().delete_symbol(&variable);
        group.front() = declare(current_table(), alias, variable.decl_pos);
    }
}

// A local variable is assigned its value on every entry, from a constant that is made for it.
tstaticvarsym& holder_of_initial_value(tabstractvarsym& variable)
{
    if (variable.sym_kind == symkind_staticvar)
        return as<tstaticvarsym>(variable);
    // The `$` keeps the holder apart from names in the source, since no Pascal identifier can
    // contain it: `count` gets `$defaultcount`.
    tstaticvarsym* holder = tstaticvarsym::create("$default" + variable.declared_name, pmk_const, variable.var_type);
    holder->sym_options.add(sp_internal);
    as<tlocalvarsym>(variable).default_const_sym = holder;
    return *declare(current_table(), holder, variable.decl_pos);
}

void parse_variable_initial_value(const VariableGroup& group)
{
    tabstractvarsym& variable = single_variable(group, msg::only_one_initialized_variable);
    // The value is still read after this error, so that its tokens do not end up in the next
    // declaration.
    if (variable.var_options.has(vo_thread_var))
        emit_message(msg::initialized_threadvar);
    {
        // expect_token also fetches the first token of the value, so that token is already read
        // with the block kind of a constant.
        scoped_value block(parser_block_kind, blk_const);
        expect_token(tk_equal);
    }
    parse_typed_constant(active_asm_data->lists[al_typedconsts], holder_of_initial_value(variable));
    // Set on the variable itself, even where the data went to a separate holder.
    variable.var_state = vst_initialised;
}

bool at_variable_directive()
{
    // Directive names are not reserved words in Pascal, so cur_keyword is tested and not
    // cur_token.
    return cur_keyword == tk_cvar || cur_keyword == tk_export || cur_keyword == tk_public || cur_keyword == tk_external;
}

void parse_external_variable(const VariableGroup& group)
{
    parse_variable_directives(single_variable(group, msg::absolute_only_one_variable));
}

// Tracks two facts: whether the closing semicolon has been consumed, and whether a value may still
// come. For `x: Integer = 5;` the value is seen at once and no semicolon is expected first. For
// `x: Integer;` the semicolon is consumed, the value is ruled out, and only trailing directives
// are looked for.
void parse_rest_of_declaration(VariableGroup& group, tdef* type)
{
    bool is_past_semicolon = parse_anonymous_procvar_directives(type) && cur_token != tk_equal;
    bool may_have_value = !active_settings.has(df_tp);
    if (accept_token(tk_absolute)) {
        parse_absolute(group);
        may_have_value = false;
    }
    if (at_variable_directive()) {
        parse_external_variable(group);
        may_have_value = false;
        // The directive parser consumes the semicolon behind each directive itself, so another one
        // must not be expected.
        is_past_semicolon = true;
    }

    tsymoptions hints;
    parse_hint_directives(hints);
    for (tabstractvarsym* variable : group)
        variable->sym_options.add(hints);

    // Captures may_have_value by reference. It is asked before and after the semicolon, and the
    // answer can change in between.
    const auto at_value = [&] { return may_have_value && cur_token == tk_equal; };
    tprocvardef* procedure_type = as_anonymous_procedure_type(type);
    if (!is_past_semicolon && !at_value()) {
        expect_token(tk_semicolon);
        // Behind a semicolon only a procedure type can still get a value: in `p: procedure; cdecl
        // = nil;` complete_procedure_type reads the directive first, and `=` is then the current
        // token.
        may_have_value = may_have_value && procedure_type;
    }
    if (procedure_type)
        complete_procedure_type(*procedure_type);

    if (at_value())
        parse_variable_initial_value(group);
    else if (has_trailing_variable_directives())
        parse_external_variable(group);
}

void parse_variable_group(VariableSection section)
{
    VariableGroup group;
    do
        group.push_back(declare_variable(section));
    while (accept_token(tk_comma));
    expect_token(tk_colon);
    tdef* type = read_type(directives_by_caller);
    // The members have had the error type until now. This comes before the rest is parsed, because
    // aliases and initial values use the variable's type.
    for (tabstractvarsym* variable : group)
        variable->set_var_type(type);

    parse_rest_of_declaration(group, type);

    // Has to wait for the rest of the declaration, which may mark a variable external or put an
    // alias in its place. An external variable gets no storage here.
    for (tabstractvarsym* variable : group)
        if (variable->sym_kind == symkind_staticvar && !variable->var_options.has_any({vo_typed_const, vo_external}))
            emit_uninitialised_var(*as<tstaticvarsym>(variable));
}

// How a variable appears to the linker.
struct VariableLinkage {
    // Starts as the declared name; a NAME clause replaces it.
    std::string name;
    // Empty when the declaration names no library.
    std::string library{};
    // Adds the target's C prefix to the name, and leaves no room for a library or name after
    // EXTERNAL.
    bool is_c_variable = false;
    bool is_external = false;
    bool is_public = false;
};

void parse_external_clause(VariableLinkage& linkage)
{
    linkage.is_external = true;
    if (!linkage.is_c_variable) {
        // `external 'foo' name 'bar';` gives both parts, `external name 'bar';` leaves the library
        // empty, and `external;` changes neither.
        if (!at_token(tk_name) && cur_token != tk_semicolon) {
            linkage.library = parse_constant_string();
            // If the target's extension is `.so`, `foo` becomes `foo.so`, while a name with an
            // extension stays as written.
            if (extract_file_ext(linkage.library).empty())
                linkage.library += active_target_record.shared_lib_ext;
        }
        if (accept_token(tk_name))
            linkage.name = parse_constant_string();
    }
    expect_token(tk_semicolon);
}

// Reads CVAR, then EXTERNAL, then EXPORT or PUBLIC, each with its own semicolon, so `cvar;
// external;` passes through two of the steps.
VariableLinkage parse_linkage(const tabstractvarsym& variable)
{
    VariableLinkage linkage{variable.declared_name};
    // In this dialect switches can imply the linkage without a word in the source. If both are on,
    // external wins.
    if (active_settings.has(df_mac)) {
        linkage.is_external = active_settings.has(ls_external_vars);
        linkage.is_public = !linkage.is_external && active_settings.has(ls_exported_vars);
        linkage.is_c_variable = linkage.is_external || linkage.is_public;
    }
    if (accept_token(tk_cvar)) {
        expect_token(tk_semicolon);
        linkage.is_c_variable = true;
    }
    if (accept_token(tk_external))
        parse_external_clause(linkage);
    if (accept_token(tk_export) || accept_token(tk_public)) {
        // External linkage wins here too, but a NAME clause that follows is still read and
        // replaces the name.
        if (linkage.is_external)
            emit_message(msg::export_and_external);
        else
            linkage.is_public = true;
        if (accept_token(tk_name))
            linkage.name = parse_constant_string();
        expect_token(tk_semicolon);
    }
    // Comes last, so that the prefix also goes before a name from a NAME clause. With the prefix
    // `_`, `count` becomes `_count`.
    if (linkage.is_c_variable)
        linkage.name.insert(0, active_target_record.c_prefix);
    return linkage;
}

void import_variable(tstaticvarsym& variable, const VariableLinkage& linkage)
{
    if (variable.var_options.has(vo_typed_const))
        emit_message(msg::initialized_external);
    variable.var_options.add(vo_external);
    // With a library, the import is recorded for that library. Without one, a target that has a
    // DLL scanner gets the symbol on the list to be searched for.
    if (!linkage.library.empty()) {
        variable.var_options.set(vo_dll_import, active_target_record.system == target_wince);
        active_module->add_external_import(linkage.library, linkage.name, key_name, symbol_variable, 0);
    } else if (target_has(tf_has_dll_scanner)) {
        active_module->dll_scan_symbols.push_back(variable.get_assembler_name());
    }
}

} // namespace

void parse_variable_declarations(VariableSection section)
{
    scoped_value visibility(current_symbol_options, tsymoptions{sp_public});
    scoped_value block(parser_block_kind, blk_type);
    // A section without a variable is an error, unless `end` or `case` follows directly.
    if (cur_token != tk_id && cur_token != tk_end && cur_token != tk_case)
        expect_token(tk_id);
    while (cur_token == tk_id)
        parse_variable_group(section);
}

bool has_trailing_variable_directives()
{
    // With the switches on, this is true although no directive word is there. parse_linkage then
    // consumes nothing and takes the linkage from the switches.
    return (at_variable_directive() && active_settings.has(df_var_directives)) ||
           (active_settings.has(df_mac) &&
            active_settings.local_switches.has_any({ls_external_vars, ls_exported_vars}));
}

void parse_variable_directives(tabstractvarsym& variable)
{
    const bool is_static = variable.sym_kind == symkind_staticvar;
    if (!is_static)
        emit_message(msg::local_external_variable);
    // Parsed for a local variable as well, although the result is then dropped: the directives
    // have to be consumed.
    const VariableLinkage linkage = parse_linkage(variable);
    if (!is_static)
        return;

    // Code outside this module reaches the variable through its symbol, so it has to live in
    // memory and not in a register.
    if (linkage.is_public || linkage.is_external)
        variable.reg_class = ra_none;
    if (linkage.is_public) {
        variable.var_options.add(vo_public);
        // Counts as a use, because the real uses of a public variable may all be in other modules.
        variable.add_ref_count(1);
    }
    if (linkage.is_external)
        import_variable(as<tstaticvarsym>(variable), linkage);
    as<tstaticvarsym>(variable).set_assembler_name(linkage.name);
}
