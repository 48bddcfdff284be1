// The declared parameters of a routine or procedure type.
#include "base/messages.h"
#include "base/scoped_value.h"
#include "parser/declarations/declaring.h"
#include "parser/declarations/sections.h"
#include "parser/parser_base.h"
#include "parser/routine_header/header_parser.h"
#include "parser/routine_header/hidden_parameters.h"
#include "parser/routine_header/routine_directives.h"
#include "parser/types/declaration_state.h"
#include "parser/types/type_parser.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"

namespace {

tdef* parse_open_array_type()
{
    expect_token(tk_of);
    // The mode is tested first, so where it does not allow `array of const` the word `const` stays
    // unread and parse_simple_type meets it.
    if (!active_settings.has(df_array_of_const) || !accept_token(tk_const))
        return create_open_array(parse_simple_type());
    tdef* array = create_open_array(find_system_type("TVARREC")->type_def);
    as<tarraydef>(array)->array_options.add(ao_array_of_const);
    return array;
}

tdef* parse_parameter_type(tparamkind kind)
{
    // A `const`, `var` or `out` parameter may go without a type and is then untyped. A value
    // parameter may not, and the missing colon is reported below.
    if (kind != pmk_value && cur_token != tk_colon)
        return formal_def;
    expect_token(tk_colon);
    if (accept_token(tk_array))
        return parse_open_array_type();
    if (active_settings.has(df_mac))
        accept_token(tk_univ);
    // The type is left open, and insert_companion_parameters later adds a hidden parameter with
    // the type information.
    if (accept_token(tk_type))
        return typedformal_def;

    tdef* type = parse_simple_type();
    const bool is_by_reference = kind == pmk_var || kind == pmk_out;
    if (type->def_kind == dk_file && !is_by_reference)
        emit_codegen_message(msg::file_must_be_var_parameter);
    // With open strings on, a short string passed by reference accepts strings of other lengths,
    // so it gets the open type.
    return is_by_reference && is_shortstring_def(type) && active_settings.has(ms_open_strings) ? openshortstring_def
                                                                                               : type;
}

// The Macintosh dialect writes a procedural parameter as a header.
tdef* parse_procedural_parameter_type(bool is_function)
{
    tprocvardef* type = tprocvardef::create(normal_routine_level);
    parse_procedure_type_signature(*type, is_function);
    complete_embedded_procedure_type(*type);
    return type;
}

// Reads the list group by group, a group being the names that share one type, as in `a, b:
// Integer`. Numbering and the rule for default values run across groups, so one parser serves
// exactly one list.
class ParameterListParser {
public:
    explicit ParameterListParser(tabstractprocdef& routine) : routine(routine) { group.reserve(usual_group_size); }

    void parse()
    {
        scoped_value visibility(current_symbol_options, tsymoptions{sp_public});
        scoped_value block(parser_block_kind, blk_type);
        scoped_value depth(declaration_depth, declaration_depth + 1);
        do {
            // The three points end the list at once; the closing parenthesis is left to
            // parse_parameter_list.
            if (is_mac_dialect && accept_token(tk_pointpointpoint)) {
                routine.proc_options.add(po_varargs);
                return;
            }
            parse_group();
        } while (accept_token(tk_semicolon));
    }

private:
    void parse_group()
    {
        const bool is_function = is_mac_dialect && accept_token(tk_function);
        const bool is_procedural = is_function || (is_mac_dialect && accept_token(tk_procedure));
        const tparamkind kind = is_procedural ? pmk_const : parse_parameter_kind();

        group.clear();
        // The names stand before their type, so the parameters are declared with error_def first
        // and get the real type once it is read.
        do
            group.push_back(declare_parameter(kind));
        while (accept_token(tk_comma));
        tdef* type = is_procedural ? parse_procedural_parameter_type(is_function) : parse_parameter_type(kind);
        tconstsym* default_value = active_settings.has(df_default_params) ? parse_default_value(group) : nullptr;

        for (tparavarsym* parameter : group) {
            parameter->set_var_type(type);
            parameter->default_const_sym = default_value;
        }
    }

    tparavarsym* declare_parameter(tparamkind kind)
    {
        const DeclaredIdentifier name = read_declared_identifier();
        // Numbers run 10, 20, 30 and so on up to 65530. Each parameter beyond that is reported and
        // shares the last number, so the 16-bit counter cannot wrap round.
        if (last_number == max_parameter_count * parameter_number_step)
            emit_message(msg::too_many_parameters, std::to_string(max_parameter_count));
        else
            last_number += parameter_number_step;
        return declare(*routine.para_table, tparavarsym::create(name.spelled, last_number, kind, error_def),
                       name.position);
    }

    tconstsym* parse_default_value(const tparalist& group)
    {
        // Once one group has a default value, each later group without one is reported. In `(a:
        // Integer = 1; b: Integer)` the message names `b`.
        if (!accept_token(tk_equal)) {
            if (defaults_have_begun)
                emit_message(msg::default_parameter_required, group.back()->name);
            return nullptr;
        }
        defaults_have_begun = true;
        if (group.size() > 1)
            emit_message(msg::default_for_several_parameters);
        // The constant is named after the first parameter of the group, and all parameters of the
        // group refer to this one symbol.
        tconstsym* value = read_constant_symbol("$def" + group.front()->name, group.front()->decl_pos);
        // No symbol comes back when the constant could not be read; the parameters then have no
        // default.
        if (value) {
            value->sym_options.add(sp_internal);
            routine.para_table->add_symbol(value);
        }
        return value;
    }

    // Room for the parameters that most groups have, so that a group does not grow one parameter at a time.
    static constexpr size_t usual_group_size = 4;

    tabstractprocdef& routine;
    tparalist group; ///< kept for the next group, which then needs no memory of its own
    const bool is_mac_dialect = active_settings.has(df_mac);
    uint16_t last_number = 0;
    bool defaults_have_begun = false;
};

} // namespace

void parse_parameter_list(tabstractprocdef& routine)
{
    expect_token(tk_lparen);
    // Under df_tp an empty pair of parentheses is not passed over: the parser runs and asks for a
    // parameter name.
    if (cur_token != tk_rparen || active_settings.has(df_tp))
        ParameterListParser(routine).parse();
    expect_token(tk_rparen);
    // Later steps, such as the check of operators, read `para_list` and not the table, so it is
    // built as soon as the table is complete.
    routine.build_parameter_list();
}

void parse_procedure_type_signature(tprocvardef& type, bool is_function)
{
    if (cur_token == tk_lparen)
        parse_parameter_list(type);
    // Set in any case, so that a procedure has a result type too; a function replaces it below.
    type.result_def = void_def;
    if (is_function) {
        expect_token(tk_colon);
        type.result_def = parse_simple_type();
    }
}
