// A specialisation is made once in a module and is then found under a name such as TLIST$LONGINT. Wherever it is asked
// for, it is declared at the module's own level: its methods are ordinary methods, whose bodies are replayed when
// the module ends.
#include "parser/types/generics.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "codegen/tables/vmt_builder.h"
#include "nodes/node.h"
#include "parser/declarations/declaring.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "parser/types/declaration_state.h"
#include "parser/types/type_parser.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"

#include <algorithm>

namespace {

// A generic can specialise itself with one of its own nested types, and so on without end.
constexpr int max_specialisation_depth = 32;
// Not saved by a nested compilation, which never starts inside a specialisation.
int specialisation_depth = 0;

// The internal option tells a parameter from a nested type that is an alias of it.
ttypesym* create_type_parameter(std::string_view name, tdef* type)
{
    ttypesym* parameter = ttypesym::create(name, type);
    parameter->sym_options = {sp_public, sp_internal};
    return parameter;
}

std::vector<const ttypesym*> type_parameters_of(const tobjectdef& object)
{
    std::vector<const ttypesym*> parameters;
    for (const tsym* member : object.member_table->sym_list)
        if (member->sym_kind == symkind_type && member->sym_options.has(sp_internal))
            parameters.push_back(as<ttypesym>(member));
    return parameters;
}

void skip_arguments()
{
    expect_token(tk_lsharpbracket);
    do
        parse_factor(factor_for_value);
    while (accept_token(tk_comma));
    expect_token(tk_rsharpbracket);
}

tdef* parse_argument()
{
    // A class that was declared forward may stand here in its own body.
    if (at_name_of_unfinished_type()) {
        tdef* type = parse_type_identifier();
        if (type == error_def || type->type_sym)
            return refuse_generic(type);
        emit_message(msg::type_incomplete, as<tobjectdef>(type)->object_real_name);
        return error_def;
    }
    const NodePtr argument = parse_factor(factor_for_value);
    tdef* type = argument->result_def;
    if (argument->kind != typen || !type->type_sym)
        emit_message(msg::type_identifier_expected);
    else if (type->def_options.has(df_generic_template))
        emit_message(msg::generic_as_generic_argument);
    else
        return type;
    return error_def;
}

struct Specialisation {
    tobjectdef& generic;
    std::vector<const ttypesym*> parameters;
    std::vector<tdef*> arguments{};

    bool has_argument(tdefkind kind) const
    {
        return std::any_of(arguments.begin(), arguments.end(),
                           [&](const tdef* type) { return type->def_kind == kind; });
    }

    // A unit compiled in the middle of this module can load the generic's unit again, and give the generic a new
    // definition. A specialisation made before that was made from the generic of the same name in that unit.
    bool is_made_from(const tstoreddef* made_from) const
    {
        if (made_from == &generic)
            return true;
        const TSymtable* old_table = made_from ? find_unit_symtable(made_from->owner) : nullptr;
        const TSymtable* table = find_unit_symtable(generic.owner);
        return old_table && table && !find_module_by_symtable(old_table) && made_from->type_sym &&
               old_table->name == table->name && made_from->type_sym->name == generic.type_sym->name;
    }

    bool is_made_by(const tdef* type) const
    {
        if (type->def_kind != dk_object || !is_made_from(as<tobjectdef>(type)->generic_def))
            return false;
        const auto bound = type_parameters_of(*as<tobjectdef>(type));
        return std::equal(bound.begin(), bound.end(), arguments.begin(), arguments.end(),
                          [](const ttypesym* parameter, const tdef* actual) { return parameter->type_def == actual; });
    }

    std::string plain_name() const
    {
        constexpr size_t room_for_serial = 8;
        std::string name = generic.type_sym->declared_name;
        for (const tdef* argument : arguments)
            name += "$" + argument->type_sym->declared_name;
        return upper_shortstring(name.substr(0, thashedident::max_length - room_for_serial));
    }
};

tdef* find_module_type(const std::string& name)
{
    if (object_being_declared && object_being_declared->object_name == name)
        return object_being_declared;
    for (const TSymtable* table : {active_module->local_symtable, active_module->global_symtable})
        if (const tsym* symbol = table ? table->find_by_key(name) : nullptr)
            return as<ttypesym>(symbol)->type_def;
    return nullptr;
}

// What the generic could see where it was declared, with the specialising module innermost.
TSymtablestack scopes_for_replay(const tobjectdef& generic)
{
    const tmodule& home = module_of_generic(generic);
    TSymtablestack scopes = scopes_of_used_units(home);
    if (home.global_symtable)
        scopes.push_table(home.global_symtable);
    scopes.push_table(active_module->local_symtable);
    return scopes;
}

tdef* replay_declaration(const Specialisation& wanted, const std::string& name)
{
    TypeDeclaration declaration{name, &wanted.generic, {}};
    for (size_t i = 0; i < wanted.arguments.size(); ++i)
        declaration.generic_parameters.push_back(
            create_type_parameter(wanted.parameters[i]->declared_name, wanted.arguments[i]));

    TSymtablestack scopes = scopes_for_replay(wanted.generic);
    scoped_value stack(scope_stack, &scopes);
    scoped_value block(parser_block_kind, blk_type);
    scoped_value forwards(allow_forward_pointers, false);
    scoped_value variants(in_variant_part, false);
    // Recorded positions name a file and a line, but not the module.
    scoped_value file_position(active_file_position);
    scoped_value token_position(active_token_position, wanted.generic.type_sym->decl_pos);

    active_scanner->start_replaying_tokens(wanted.generic.generic_tokens);
    tdef* type = parse_type_definition(declaration, directives_by_caller);
    tsymoptions hints;
    parse_hint_directives(hints);
    accept_token(tk_semicolon);
    return type;
}

tdef* build_specialisation(const Specialisation& wanted, const std::string& name)
{
    scoped_value depth(specialisation_depth, specialisation_depth + 1);
    if (specialisation_depth > max_specialisation_depth || wanted.generic.generic_tokens.empty()) {
        emit_message(msg::type_incomplete, wanted.generic.type_sym->declared_name);
        return error_def;
    }

    ttypesym* symbol = ttypesym::create(name, error_def);
    symbol->sym_options = {sp_public};
    active_module->local_symtable->add_symbol(symbol);
    tdef* type = replay_declaration(wanted, name);
    if (type->def_kind == dk_object) {
        symbol->type_def = type;
        type->type_sym = symbol;
        generate_vmt(*as<tobjectdef>(type));
    }
    return type;
}

// Types of different units can share a name, so a name that is taken gets a serial number.
tdef* find_or_build(const Specialisation& wanted)
{
    const std::string plain_name = wanted.plain_name();
    std::string name = plain_name;
    for (int serial = 1; tdef* existing = find_module_type(name); ++serial) {
        if (wanted.is_made_by(existing))
            return existing;
        name = plain_name + "$" + std::to_string(serial);
    }
    return build_specialisation(wanted, name);
}

} // namespace

std::vector<ttypesym*> parse_generic_parameter_list()
{
    std::vector<ttypesym*> parameters;
    expect_token(tk_lsharpbracket);
    do {
        const DeclaredIdentifier name = read_declared_identifier();
        parameters.push_back(create_type_parameter(name.spelled, undefined_def));
        parameters.back()->decl_pos = name.position;
    } while (accept_token(tk_comma));
    expect_token(tk_rsharpbracket);
    return parameters;
}

tdef* specialize_generic(tdef* generic)
{
    const bool is_generic = generic->def_options.has(df_generic_template);
    if (!is_generic)
        emit_message(msg::specialization_of_non_generic);
    if (!is_generic || parsing_generic) {
        skip_arguments();
        return is_generic ? undefined_def : error_def;
    }

    tobjectdef& object = *as<tobjectdef>(generic);
    Specialisation wanted{object, type_parameters_of(object)};
    for (size_t i = 0; i < wanted.parameters.size(); ++i) {
        expect_token(i == 0 ? tk_lsharpbracket : tk_comma);
        wanted.arguments.push_back(parse_argument());
    }

    // The closing bracket stays current through the replay, which could not bring back a token that has a text.
    tdef* type = error_def;
    if (cur_token == tk_rsharpbracket && !wanted.has_argument(dk_error))
        type = wanted.has_argument(dk_undefined) ? undefined_def : find_or_build(wanted);
    expect_token(tk_rsharpbracket);
    return type;
}

tdef* refuse_generic(tdef* type)
{
    if (!type->def_options.has(df_generic_template))
        return type;
    emit_message(msg::unspecialized_generic_variable);
    return error_def;
}

bool is_generic_or_specialisation(const tdef* type)
{
    return type && type->def_options.has_any({df_generic_template, df_specialisation});
}

const tmodule& module_of_generic(const tdef& generic)
{
    const tmodule* module = find_module_by_symtable(find_unit_symtable(generic.owner));
    if (!module)
        report_internal_error(200705152);
    return *module;
}

TSymtablestack scopes_of_used_units(const tmodule& module)
{
    TSymtablestack scopes;
    // A unit that the implementation uses has no table yet if it is itself still being loaded. A reached unit was
    // never in sight of the generic.
    for (const tused_unit& use : module.uses_list)
        if (use.module->global_symtable && !use.reached_only)
            scopes.push_table(use.module->global_symtable);
    return scopes;
}
