// The sections for constants, labels, variables, properties and resource strings. Types are in type_section.cpp.
#include "parser/declarations/sections.h"

#include "asm/asm_data.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "nodes/constant_nodes.h"
#include "parser/constants/typed_constant.h"
#include "parser/declarations/declaring.h"
#include "parser/declarations/properties.h"
#include "parser/declarations/variables.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "parser/routine_header/routine_directives.h"
#include "parser/types/type_parser.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"

namespace {

// Reads every declaration section except type sections into the current symbol table. A constant
// takes one of two roads. With a colon it is a typed constant: a static variable is declared and
// its data goes to an assembler list. Without one, read_constant_symbol evaluates the expression,
// create_constant turns the node into a symbol, and finish_constant_declaration declares it. A
// faulty value travels on as a null symbol, so that the rest of its declaration is still consumed.
// Variable sections pass their loop on to parse_variable_declarations.
NormalSet elements_of(const tsetconstnode& set)
{
    NormalSet elements;
    // The counter is wider than a byte on purpose: a uint8_t would wrap from 255 to 0 and the loop
    // would not end.
    for (uint32_t element = 0; element <= UINT8_MAX; ++element)
        elements.set(static_cast<uint8_t>(element), set.contains(element));
    return elements;
}

// The node kind picks the kind of symbol. A node that is no constant gives null, which
// read_constant_symbol turns into an error message.
tconstsym* create_constant(std::string_view name, const tnode& value)
{
    tdef* type = value.result_def;
    switch (value.kind) {
    case ordconstn:
        // An ordinal node may carry a pointer type. It then becomes a pointer constant, with its
        // value cut to 32 bits.
        if (type->def_kind == dk_pointer)
            return tconstsym::create_pointer(name, type, static_cast<uint32_t>(ordinal_value(value).value));
        return tconstsym::create_ordinal(name, type, ordinal_value(value));
    case realconstn: return tconstsym::create_real(name, type, as<trealconstnode>(value).value);
    case pointerconstn: return tconstsym::create_pointer(name, type, as<tpointerconstnode>(value).value);
    case niln: return tconstsym::create_nil(name, type);
    case setconstn: return tconstsym::create_set(name, type, elements_of(as<tsetconstnode>(value)));
    case stringconstn: {
        const tstringconstnode& string = as<tstringconstnode>(value);
        return string.is_wide() ? tconstsym::create_wide_string(name, string.wide_text)
                                : tconstsym::create_string(name, string.text);
    }
    // Only an interface's type name counts as a value: it stands for the GUID of that interface.
    // The name of another type is refused.
    case typen: return is_interface(type) ? tconstsym::create_guid(name, type, as<tobjectdef>(type)->iid) : nullptr;
    default: return nullptr;
    }
}

// The symbol is null when the value was faulty.
void finish_constant_declaration(tconstsym* constant, const tfileposition& position)
{
    // Hints and semicolon are read for a null symbol too, so that the next declaration starts at
    // the right token.
    tsymoptions hints;
    parse_hint_directives(hints);
    if (constant) {
        constant->sym_options.add(hints);
        declare(current_table(), constant, position);
    }
    expect_token(tk_semicolon);
}

tdef* parse_type_of_typed_constant()
{
    // Holds only while the type is read. The value after it is parsed with the block kind of the
    // constant section again.
    scoped_value block(parser_block_kind, blk_type);
    expect_token(tk_colon);
    return read_type(directives_by_caller);
}

void parse_typed_constant_declaration(const DeclaredIdentifier& name)
{
    tdef* type = parse_type_of_typed_constant();
    // Sampled once, so that the mode of the symbol and the list that receives its data agree.
    const bool is_writable = active_settings.has(ls_writable_constants);
    tstaticvarsym* constant = declare(
        current_table(), tstaticvarsym::create(name.spelled, is_writable ? pmk_value : pmk_const, type), name.position);

    if (tprocvardef* procedure_type = as_anonymous_procedure_type(type)) {
        // In `P: procedure; cdecl = nil` the semicolon is taken and a directive follows, so the
        // value is read below. In `P: procedure; X = 1` no directive follows: that is an error,
        // and returning at once leaves `X` to be read as the next declaration. `P: procedure =
        // nil` has no semicolon here and passes.
        const bool lacks_directive = accept_token(tk_semicolon) && !is_routine_directive(directive_of_procvar);
        complete_procedure_type(*procedure_type);
        if (lacks_directive) {
            emit_message(msg::routine_directive_expected);
            return;
        }
    }
    expect_token(tk_equal);
    parse_typed_constant(active_asm_data->lists[is_writable ? al_typedconsts : al_rotypedconsts], *constant);
}

void parse_resourcestring_declaration()
{
    const DeclaredIdentifier name = read_declared_identifier();
    expect_token(tk_equal);
    tconstsym* constant = nullptr;
    // The expression node dies at the end of this condition's initialiser, but the text is a
    // string of its own and stays valid.
    if (const std::optional<std::string> text = constant_text_of(*parse_comparison_expression()))
        constant = tconstsym::create_resource_string(name.spelled, *text);
    else
        emit_message(msg::illegal_expression);
    finish_constant_declaration(constant, name.position);
}

} // namespace

tconstsym* read_constant_symbol(std::string_view name, tfileposition position)
{
    tconstsym* constant = create_constant(name, *parse_comparison_expression());
    // The scanner is past the expression by now, so the position of the name has to come from the
    // caller.
    if (constant)
        constant->decl_pos = position;
    else
        emit_message(msg::illegal_expression);
    return constant;
}

void parse_const_section()
{
    expect_token(tk_const);
    scoped_value block(parser_block_kind, blk_const);
    do {
        const DeclaredIdentifier name = read_declared_identifier();
        // `Size: Integer = 4` takes the first branch, `Size = 4` the second.
        if (cur_token == tk_colon) {
            parse_typed_constant_declaration(name);
        } else {
            expect_token(tk_equal);
            finish_constant_declaration(read_constant_symbol(name.spelled, name.position), name.position);
        }
    } while (cur_token == tk_id);
}

void parse_label_section()
{
    expect_token(tk_label);
    // Only reported. The labels are still declared, so that later uses of them are found.
    if (!active_settings.has(ms_goto))
        emit_message(msg::goto_unsupported);
    do {
        const bool is_number = cur_token == tk_intconst;
        // The symbol is made before expect_token moves on, because the token text belongs to the
        // current token. A token of another kind adds no symbol and is reported by expect_token.
        if (is_number || cur_token == tk_id)
            current_table().add_symbol(tlabelsym::create(is_number ? token_text : token_text_as_written));
        expect_token(is_number ? tk_intconst : tk_id);
        // For `label 1, done;` the comma is consumed after `1`, and the loop goes round for
        // `done`. The semicolon then ends it and is consumed below.
        if (cur_token != tk_semicolon)
            expect_token(tk_comma);
    } while (cur_token == tk_id || cur_token == tk_intconst);
    expect_token(tk_semicolon);
}

void parse_var_section()
{
    expect_token(tk_var);
    parse_variable_declarations(VariableSection::var);
}

void parse_threadvar_section()
{
    expect_token(tk_threadvar);
    // Parsing goes on after the error. Inside a routine, declare_variable then makes ordinary
    // local variables of the names.
    if (!current_table().is_unit_level())
        emit_message(msg::local_threadvar);
    parse_variable_declarations(VariableSection::threadvar);
}

void parse_property_section()
{
    expect_token(tk_property);
    if (!current_table().is_unit_level())
        emit_message_text(lvl_error, "Properties can be only static or global");
    scoped_value block(parser_block_kind, blk_const);
    do {
        // Null stands for the missing owner: a property in such a section belongs to no object
        // type.
        parse_property_declaration(nullptr);
        expect_token(tk_semicolon);
    } while (cur_token == tk_id);
}

void parse_resourcestring_section()
{
    expect_token(tk_resourcestring);
    if (!current_table().is_unit_level())
        emit_message(msg::local_resourcestring);
    scoped_value block(parser_block_kind, blk_const);
    do
        parse_resourcestring_declaration();
    while (cur_token == tk_id);
}
