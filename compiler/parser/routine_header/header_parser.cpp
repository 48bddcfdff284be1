// From a header's keyword to its semicolon: finds or makes the routine's symbol, and makes its definition.
#include "parser/routine_header/header_parser.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "nodes/call/operator_overloads.h"
#include "parser/declarations/declaring.h"
#include "parser/declarations/scope_guards.h"
#include "parser/parser_base.h"
#include "parser/routine_header/routine_directives.h"
#include "parser/types/declaration_state.h"
#include "parser/types/type_parser.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"
#include "symbols/module.h"

namespace {

// What the name in a header refers to.
struct RoutineName : DeclaredIdentifier {
    // Null for a routine outside any object type, and cleared again when the qualifier or the
    // member it names is not found.
    tobjectdef* owner = nullptr;
    tprocsym* symbol = nullptr; // Null until there is a routine of this name.
};

// The routine is still declared, so that its body can be checked, but under a name that clashes with nothing.
void rename_after_clash(RoutineName& name)
{
    name.spelled += "$" + std::to_string(active_file_position.line);
}

// The type that stands before the point; null when it is no object type.
tobjectdef* lookup_qualifier(const DeclaredIdentifier& name)
{
    // The scanner has already moved past the name, so messages during the lookup are pointed back
    // at it.
    scoped_value position(active_token_position, name.position);
    const tsym* symbol = lookup_symbol(name.key).sym;
    if (!symbol)
        report_unknown_identifier(name.spelled);
    // Only an unknown name is reported here. A known name that is no object type gives null
    // without a message, and both callers report a null themselves.
    tdef* type = symbol && symbol->sym_kind == symkind_type ? as<ttypesym>(symbol)->type_def : nullptr;
    return has_def_kind(type, dk_object) ? as<tobjectdef>(type) : nullptr;
}

// The rest of "IName.Method = Implementation".
void parse_interface_method_mapping(const tobjectdef& object, const DeclaredIdentifier& interface_name)
{
    const tobjectdef* interface = lookup_qualifier(interface_name);
    TImplementedInterface* entry = interface ? object.find_implemented_interface(interface) : nullptr;
    if (!entry)
        emit_message(msg::interface_identifier_expected);
    // The rest is read even when the interface was not found, so that the parser stays in step;
    // only the mapping is dropped.
    const DeclaredIdentifier method = read_declared_identifier();
    expect_token(tk_equal);
    const DeclaredIdentifier implementation = read_declared_identifier();
    if (entry)
        entry->add_name_mapping(interface->object_name + "." + method.key, implementation.key);
}

// The rest of "TName.Method".
RoutineName parse_method_name(const DeclaredIdentifier& class_name)
{
    tobjectdef* owner = lookup_qualifier(class_name);
    RoutineName name{read_declared_identifier(), owner};
    // The routine is placed where its qualified name begins, at the class and not behind the
    // point.
    name.position = class_name.position;

    tsym* member = owner ? owner->member_table->find_by_key(name.key) : nullptr;
    if (!member) {
        emit_message(owner ? msg::method_identifier_expected : msg::class_identifier_expected);
        // Without an owner the header goes on as that of a plain routine, and create_routine
        // declares a new symbol for it.
        name.owner = nullptr;
    } else if (member->sym_kind == symkind_proc) {
        name.symbol = as<tprocsym>(member);
    } else {
        // The class has a member of this name that is no routine. The owner is kept, but the
        // routine gets a symbol of its own under the changed name.
        emit_message(active_settings.has(df_vlt) ? msg::overloaded_is_not_routine : msg::method_identifier_expected,
                     member->declared_name);
        rename_after_clash(name);
    }
    return name;
}

// While the static table of a module is current, the global table is searched as well. That is how
// the header of a body finds the routine that the interface declared.
tsym* find_in_declaring_scope(std::string_view key)
{
    tsym* symbol = current_table().find_by_key(key);
    if (!symbol && current_table().table_kind == tabkind_static && active_module->global_symtable)
        return active_module->global_symtable->find_by_key(key);
    return symbol;
}

// Leaves `name.symbol` set when a routine of this name exists and null when the name is free. A
// clash with anything else is reported, and the name is changed so that declaring it cannot clash
// again.
void find_routine_symbol(RoutineName& name)
{
    tsym* earlier = find_in_declaring_scope(name.key);
    // Hiding a unit's name can uncover another one, in the global table behind the static one, so
    // the search is repeated. Under df_tp the unit's name stays and counts as a clash.
    while (earlier && earlier->sym_kind == symkind_unit && !active_settings.has(df_tp)) {
        hide_symbol(earlier);
        earlier = find_in_declaring_scope(name.key);
    }
    if (!earlier || earlier->sym_kind == symkind_proc) {
        name.symbol = as<tprocsym>(earlier);
        return;
    }
    emit_message(active_settings.has(df_vlt) ? msg::overloaded_is_not_routine : msg::duplicate_identifier,
                 earlier->declared_name);
    rename_after_clash(name);
}

// The first table that belongs to a unit or to a routine's locals decides; object and parameter
// tables are passed over. A routine nested in one whose local table has level 2 thus gets level 3.
int level_of_new_routine()
{
    for (const TSymtable* table : *scope_stack)
        if (table->is_unit_level() || table->table_kind == tabkind_local)
            return table->level + 1;
    return normal_routine_level;
}

// An owner alone is not enough. Where a surrounding local table gives the routine a deeper level,
// it gets neither the global name nor the scope of its class.
bool is_outermost_method(const tprocdef& routine)
{
    return routine.owner_class && routine.para_table->level == normal_routine_level;
}

// A specialisation declares its methods in the same order as its generic.
tprocdef* find_generic_counterpart(const tprocdef& method)
{
    const auto* generic = as<tobjectdef>(method.owner_class->generic_def);
    if (!generic)
        report_internal_error(200512113);
    // Counts the routines declared before this one. The method itself is left out, as its
    // definition may already be in the list. This gives the right place only while the method is
    // the newest in its class.
    int place = 0;
    for (const tdef* member : method.owner_class->member_table->def_list)
        place += member->def_kind == dk_proc && member != &method;
    // The place is counted down only at routines, since the kind is tested first. With two methods
    // before this one it goes from 2 to 1 to 0, and the third routine of the generic is returned.
    for (tdef* member : generic->member_table->def_list)
        if (member->def_kind == dk_proc && place-- == 0)
            return as<tprocdef>(member);
    // The specialisation has more routines than its generic.
    return nullptr;
}

void inherit_generic_options(tprocdef& method)
{
    const tobjectdef& object = *method.owner_class;
    if (object.def_options.has(df_generic_template))
        method.def_options.add(df_generic_template);
    // Only the declaration inside the class looks for its counterpart. For a header outside it,
    // the method's own declaration would be counted too and the place would be one too high.
    if (object.def_options.has(df_specialisation) && method.owner == object.member_table) {
        method.def_options.add(df_specialisation);
        method.generic_def = find_generic_counterpart(method);
    }
}

// The signature of a method is read in the scope of its class, also where it is repeated for the body.
class [[nodiscard]] signature_scope {
public:
    explicit signature_scope(const tprocdef& routine)
        : members(is_outermost_method(routine) && current_table().table_kind != tabkind_object
                      ? routine.owner_class->member_table
                      : nullptr),
          generic(parsing_generic, parsing_generic || routine.def_options.has(df_generic_template))
    {
    }

private:
    // Inside the class declaration the table of the class is already current, so null is passed
    // there and not the same table a second time.
    entered_scope members;
    // Switched on for a method of a generic template, and never switched off for a signature
    // inside one.
    scoped_value<bool> generic;
};

// Makes a new definition for each header, even when the symbol already exists. Whether it
// completes an earlier declaration is settled later, when headers are matched.
tprocdef* create_routine(const RoutineName& name, tprockind kind)
{
    tprocsym* symbol =
        name.symbol ? name.symbol : declare(current_table(), tprocsym::create(name.spelled), name.position);
    // The level has to be given here, because is_outermost_method reads it from the parameter
    // table below.
    tprocdef* routine = tprocdef::create(level_of_new_routine());
    routine->owner_class = name.owner;
    routine->proc_sym = symbol;
    routine->proc_kind = kind;
    routine->file_pos = name.position;
    routine->visibility = current_symbol_options;
    routine->is_forward = true;
    // Stays in force for procedures, and also for a function whose header leaves out its result
    // type.
    routine->result_def = void_def;
    // The constructor of an old-style object returns whether it succeeded.
    if (kind == pk_constructor && name.owner)
        routine->result_def = is_class(name.owner) ? name.owner : boolean32_def;
    // This must come before the parameters are read: signature_scope looks at the template option
    // that is inherited here.
    if (is_outermost_method(*routine)) {
        routine->proc_options.add(po_global_name);
        inherit_generic_options(*routine);
    }

    if (cur_token == tk_lparen) {
        signature_scope signature(*routine);
        entered_scope parameters(routine->para_table);
        parse_parameter_list(*routine);
    }
    return routine;
}

// The scope that create_routine opened for the parameters has ended, so the class is entered
// again; the result may name a type that is declared in it.
void parse_result_type(tprocdef& routine)
{
    expect_token(tk_colon);
    signature_scope signature(routine);
    scoped_value depth(declaration_depth, declaration_depth + 1);
    routine.result_def = parse_simple_type();
    if (routine.result_def->def_kind == dk_file)
        emit_message(msg::illegal_result_type);
}

// Where the mode allows it, the header of a body may leave out all that an earlier declaration has said.
bool must_name_result_type(const tprocdef& function)
{
    return (parsing_interface && !is_interface(function.owner_class)) || active_settings.has(df_full_headers);
}

// tk_none for a token that cannot be overloaded.
ttokenkind parse_operator_token()
{
    ttokenkind token = cur_token;
    if (token < first_overloadable_token || token > last_overloadable_token) {
        // The message names the operator to overload in place of the rejected one: "=" for "<>"
        // and "**" for "^".
        const std::string_view instead_of_unequal = token == tk_unequal ? "=" : "";
        emit_message(msg::operator_not_overloadable, token == tk_caret ? "**" : instead_of_unequal);
        token = tk_none;
    }
    // Steps over whatever token stands here, a rejected one included, so that the parameters can
    // still be read.
    expect_token(cur_token);
    return token;
}

// Gives at most one message. It needs the result type and the parameter list, and runs before
// hidden parameters exist, so the front of the list is the first declared parameter.
void check_operator(tprocdef& routine, ttokenkind token)
{
    // Relies on the comparison tokens standing together in the enumeration, from tk_equal to
    // tk_lte.
    const bool is_comparison = token >= tk_equal && token <= tk_lte;
    if (is_comparison && !has_ord_kind(routine.result_def, {ord_boolean}))
        emit_message(msg::comparison_must_return_boolean);
    else if (token == tk_assignment && !routine.para_list.empty() &&
             are_defs_equal(routine.result_def, routine.para_list.front()->var_type))
        emit_message(msg::assignment_overload_for_equal_types);
    else if (token != tk_none && !is_operator_declaration_allowed(routine, token))
        emit_message(msg::impossible_operator_overload);
}

tprocdef* parse_operator_header(tobjectdef* owner)
{
    const tfileposition position = active_token_position;
    const ttokenkind token = parse_operator_token();
    const std::string key(operator_symbol_name(token));
    RoutineName name{{key, "$" + key, position}, owner};
    find_routine_symbol(name);
    tprocdef* routine = create_routine(name, pk_operator);
    if (routine->para_table->level > normal_routine_level)
        emit_message(msg::local_operator);

    // In `operator + (a, b: T) c: T` the name `c` stands for the result. It may be left out only
    // where `Result` is available, as the body could not set its result otherwise.
    if (cur_token == tk_id || !active_settings.has(df_result))
        routine->result_name = read_declared_identifier().spelled;
    parse_result_type(*routine);
    check_operator(*routine, token);
    // Passes over anything left behind a faulty header, so that the caller finds its semicolon.
    skip_to(tk_semicolon);
    return routine;
}

// The word `class` is consumed even when it is rejected. False then makes the header an ordinary
// one, without the class method option.
bool parse_class_prefix(const tobjectdef* owner)
{
    if (!accept_token(tk_class))
        return false;
    if (cur_token != tk_function && cur_token != tk_procedure)
        emit_message(msg::routine_expected);
    else if (is_interface(owner))
        emit_message(msg::class_method_in_interface);
    else
        return true;
    return false;
}

tprocdef* parse_header_by_keyword(tobjectdef* owner)
{
    if (accept_token(tk_operator))
        return parse_operator_header(owner);
    if (accept_token(tk_constructor))
        return parse_routine_name(owner, pk_constructor);
    if (accept_token(tk_destructor))
        return parse_routine_name(owner, pk_destructor);
    if (accept_token(tk_function)) {
        tprocdef* function = parse_routine_name(owner, pk_function);
        // When a required type is missing, parse_result_type is entered without a colon and its
        // expect_token reports that.
        if (function && (cur_token == tk_colon || must_name_result_type(*function)))
            parse_result_type(*function);
        return function;
    }
    // Any other token ends up here as well and is reported as a missing `procedure`.
    expect_token(tk_procedure);
    return parse_routine_name(owner, pk_procedure);
}

} // namespace

tprocdef* parse_routine_header(tobjectdef* owner)
{
    const bool is_class_method = parse_class_prefix(owner);
    tprocdef* routine = parse_header_by_keyword(owner);
    if (routine && is_class_method)
        routine->proc_options.add(po_class_method);
    // A directive may follow the header directly, without a semicolon between them.
    if (!is_routine_directive(directive_of_any_routine))
        expect_token(tk_semicolon);
    return routine;
}

tprocdef* parse_routine_name(tobjectdef* owner, tprockind kind)
{
    RoutineName name{read_declared_identifier(), owner};
    const bool is_in_object = current_table().table_kind == tabkind_object;
    // accept_token consumes the point, so it is tested last; in an object that implements no
    // interface the point stays unread.
    if (is_in_object && !owner->implemented_interfaces.empty() && accept_token(tk_point)) {
        parse_interface_method_mapping(*owner, name);
        return nullptr;
    }
    // A qualified name is read only at unit level outside the interface part, where the bodies of
    // methods stand.
    if (!parsing_interface && current_table().is_unit_level() && accept_token(tk_point))
        return create_routine(parse_method_name(name), kind);

    if (!parsing_interface && (kind == pk_constructor || kind == pk_destructor))
        emit_message(msg::constructor_must_be_method);
    find_routine_symbol(name);
    return create_routine(name, kind);
}
