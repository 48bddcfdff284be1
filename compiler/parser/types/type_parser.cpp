// The dispatch on a type's first token, type names, and the types that need no file of their own.
#include "parser/types/type_parser.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "parser/declarations/declaring.h"
#include "parser/declarations/scope_guards.h"
#include "parser/declarations/variables.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "parser/routine_header/header_parser.h"
#include "parser/routine_header/routine_directives.h"
#include "parser/types/declaration_state.h"
#include "parser/types/generics.h"
#include "parser/types/object_parser.h"
#include "parser/types/ordinal_types.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"

namespace {

// The type's symbol is bound to the error type until its declaration ends, so the name needs this shortcut.
bool at_name_of_object_being_declared()
{
    constexpr int signature_depth = 2;
    return cur_token == tk_id && object_being_declared && object_being_declared->object_name == token_text &&
           (declaration_depth == signature_depth || is_class_or_interface(object_being_declared));
}

tdef* parse_specialisation()
{
    scoped_value block(parser_block_kind, blk_specialize);
    return specialize_generic(parse_type_identifier());
}

tdef* parse_file_type()
{
    expect_token(tk_file);
    if (!accept_token(tk_of))
        return file_def;
    // A file stores the bytes of its elements, so a reference would be written out and come back dangling.
    tdef* element = parse_simple_type();
    if (element->needs_init_table())
        emit_message(msg::managed_file_element);
    return tfiledef::create_typed(element);
}

void check_packable(const tdef& type)
{
    if (type.needs_init_table())
        emit_message(msg::managed_packed_element);
}

// Outermost first. Their element types are still to be set.
std::vector<tarraydef*> parse_array_dimensions(bool is_bitpacked)
{
    std::vector<tarraydef*> dimensions;
    if (accept_token(tk_lbracket)) {
        do {
            const ArrayIndex index = parse_array_index();
            dimensions.push_back(tarraydef::create(index.low, index.high, index.type));
            dimensions.back()->array_options.set(ao_bitpacked, is_bitpacked);
        } while (accept_token(tk_comma));
        expect_token(tk_rbracket);
    } else {
        if (is_bitpacked)
            emit_message(msg::packed_dynamic_array);
        dimensions.push_back(tarraydef::create(0, -1, longint_def));
        dimensions.back()->array_options.add(ao_dynamic);
    }
    return dimensions;
}

// Elements follow each other without a gap, so a packed record whose size is no multiple of a word leaves every
// other element's managed fields misaligned, which the run-time library cannot reach where words must be aligned.
void check_element_alignment(const tdef& element)
{
    if (element.get_size() % target_pointer_size != 0 && element.needs_init_table() && !target_loads_misaligned_words())
        emit_message(msg::managed_packed_element);
}

tdef* parse_array_type(ArrayPacking packing)
{
    const bool is_bitpacked = packing == array_bitpacked;
    expect_token(tk_array);
    const std::vector<tarraydef*> dimensions = parse_array_dimensions(is_bitpacked);
    expect_token(tk_of);
    tdef* type = read_type(directives_read_here);
    if (is_bitpacked)
        check_packable(*type);
    else
        check_element_alignment(*type);

    // Setting an element type checks the array's size, which is only known from the inside out.
    for (auto dimension = dimensions.rbegin(); dimension != dimensions.rend(); ++dimension) {
        (*dimension)->set_element_def(type);
        type = *dimension;
    }
    return type;
}

tdef* parse_set_type()
{
    expect_token(tk_set);
    expect_token(tk_of);
    tdef* element = read_type(directives_read_here);
    if (is_ordinal_def(element) && !is_widechar_def(element)) {
        const ConstantRange range = get_def_range(element);
        if (ConstantRange{0, max_set_element}.contains(range))
            return tsetdef::create(element, static_cast<int32_t>(range.low.value),
                                   static_cast<int32_t>(range.high.value));
    }
    emit_message(msg::illegal_set_element_type);
    return error_def;
}

tdef* parse_record_type()
{
    trecordsymtable* fields = trecordsymtable::create(active_settings.pack_records);
    trecorddef* record = trecorddef::create(fields);
    entered_scope scope(fields);
    scoped_value forwards(allow_forward_pointers, allow_forward_pointers && !active_settings.has(df_tp));

    expect_token(tk_record);
    parse_field_list(FieldOwner::record);
    expect_token(tk_end);
    fields->align_record_size();
    if (fields->is_bitpacked_table())
        check_packable(*record);
    return record;
}

tdef* parse_packed_type(const TypeDeclaration& declaration)
{
    const bool is_bitpacked = cur_token == tk_bitpacked || active_settings.has(ls_bitpacking);
    expect_token(cur_token);
    if (cur_token == tk_array)
        return parse_array_type(is_bitpacked ? array_bitpacked : array_unpacked);
    if (cur_token == tk_set)
        return parse_set_type();

    const bool is_object_type = cur_token == tk_class || cur_token == tk_object;
    scoped_value packing(active_settings.pack_records, is_bitpacked && !is_object_type ? packing_bits : packing_bytes);
    return is_object_type ? parse_object_type(declaration) : parse_record_type();
}

tdef* parse_procedure_type(ProcvarDirectives directives)
{
    const bool is_function = cur_token == tk_function;
    expect_token(cur_token);
    tprocvardef* type = tprocvardef::create(normal_routine_level);
    parse_procedure_type_signature(*type, is_function);
    if (accept_token(tk_of)) {
        expect_token(tk_object);
        type->proc_options.add(po_method_pointer);
    }
    if (directives == directives_read_here)
        complete_embedded_procedure_type(*type);
    return type;
}

} // namespace

bool at_name_of_unfinished_type()
{
    const tsym* symbol = cur_token == tk_id ? lookup_type_symbol(token_text).sym : nullptr;
    return at_name_of_object_being_declared() ||
           (symbol && symbol->sym_kind == symkind_type && as<ttypesym>(symbol)->type_def == error_def);
}

tdef* read_type(ProcvarDirectives directives)
{
    return parse_type_definition({}, directives);
}

tdef* parse_type_definition(const TypeDeclaration& declaration, ProcvarDirectives directives)
{
    const NestingLevel level(costly_nesting_weight);
    switch (cur_token) {
    case tk_caret: expect_token(tk_caret); return tpointerdef::create(parse_simple_type(allow_forward_pointers));
    case tk_lparen: return parse_enumeration_type();
    case tk_file:
    case tk_string: return parse_simple_type();
    case tk_array: return parse_array_type(array_unpacked);
    case tk_set: return parse_set_type();
    case tk_record: return parse_record_type();
    case tk_packed:
    case tk_bitpacked: return parse_packed_type(declaration);
    case tk_class:
    case tk_object:
    case tk_cppclass:
    case tk_interface:
    case tk_dispinterface: return parse_object_type(declaration);
    case tk_function:
    case tk_procedure: return parse_procedure_type(directives);
    default:
        if (at_name_of_unfinished_type())
            return parse_type_identifier();
        return accept_token(tk_specialize) ? parse_specialisation() : parse_subrange_or_type_expression();
    }
}

tdef* parse_simple_type(bool allow_forward)
{
    switch (cur_token) {
    case tk_id:
        return accept_token(tk_specialize) ? parse_specialisation()
                                           : refuse_generic(parse_type_identifier(allow_forward));
    case tk_file: return parse_file_type();
    case tk_string: return parse_string_type();
    default: emit_message(msg::type_identifier_expected); return error_def;
    }
}

tdef* parse_type_identifier(bool allow_forward)
{
    if (at_name_of_object_being_declared()) {
        expect_token(tk_id);
        return object_being_declared;
    }

    auto [symbol, table] = lookup_type_symbol(token_text);
    const bool is_qualified = accept_unit_qualifier(symbol, table);
    // Most type names name a type: their text is kept only for a forward type or a message.
    tdef* const found = symbol && symbol->sym_kind == symkind_type ? as<ttypesym>(symbol)->type_def : nullptr;
    if (found && found != error_def && (is_qualified || !allow_forward)) {
        expect_token(tk_id);
        return found;
    }
    const DeclaredIdentifier name = read_declared_identifier();

    // A type of that name further down in the section takes precedence over any that is visible now.
    if (allow_forward && !is_qualified)
        return tforwarddef::create(name.key, name.position);
    if (!symbol)
        emit_message(msg::identifier_not_found, name.spelled);
    else if (symbol->sym_kind != symkind_type)
        emit_message(msg::type_identifier_expected);
    else if (tdef* type = as<ttypesym>(symbol)->type_def; type != error_def)
        return type;
    else
        emit_message(msg::type_incomplete, symbol->declared_name);
    return error_def;
}
