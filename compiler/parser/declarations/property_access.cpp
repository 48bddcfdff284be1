// Reads an access path step by step. After an error the rest is still read, with the error type.
#include "parser/declarations/property_access.h"

#include "base/messages.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "parser/declarations/declaring.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"

namespace {

tdef* parse_first_step(tpropaccesslist& path, const tobjectdef* owner)
{
    const DeclaredIdentifier name = read_declared_identifier();
    tsym* member = owner ? find_class_member(owner, name.key) : lookup_symbol(name.key).sym;
    if (!member || (member->sym_kind != symkind_fieldvar && member->sym_kind != symkind_proc)) {
        emit_message_at(name.position, msg::unknown_field_or_method, name.spelled);
        return error_def;
    }
    // A private property may never be used itself.
    if (!current_symbol_options.has(sp_private))
        mark_symbol_used(member);
    const bool is_field = member->sym_kind == symkind_fieldvar;
    path.add_symbol_step(is_field ? pas_load : pas_call, member);
    // For a routine the type is void_def, behind which any index or subscript is refused. Its
    // signature is left to the caller, which knows the parameters to search with.
    return is_field ? as<tfieldvarsym>(member)->var_type : void_def;
}

tdef* refuse_qualifier(const tdef* type)
{
    // An error_def comes from a step that has been reported already, so one mistake does not bring
    // a message for each qualifier behind it.
    if (type != error_def)
        emit_message(msg::illegal_qualifier);
    return error_def;
}

tdef* parse_index_step(tpropaccesslist& path, tdef* type)
{
    // The index is read before the type is tested, so that it is consumed even if it is then
    // refused.
    NodePtr index = parse_comparison_expression();
    if (type->def_kind != dk_array)
        return refuse_qualifier(type);

    const tarraydef& array = *as<tarraydef>(type);
    if (index->kind == ordconstn)
        wrap_in_type_conversion(index, array.range_def);
    // Tested after the conversion, so that it catches both an index that was no constant and one
    // that did not remain an ordinal constant.
    if (index->kind != ordconstn) {
        emit_message(msg::ordinal_expected);
        return error_def;
    }
    if (!fits_in_int32(ordinal_value(index))) {
        emit_message(msg::array_range_too_large);
        return error_def;
    }
    path.add_index_step(ordinal_value(index), index->result_def);
    return array.element_def;
}

tdef* parse_subscript_step(tpropaccesslist& path, tdef* type)
{
    const DeclaredIdentifier name = read_declared_identifier();
    const TSymtable* fields = type->get_symtable(dt_members);
    if (!fields)
        return refuse_qualifier(type);

    tsym* field = is_object(type) ? find_class_member(as<tobjectdef>(type), name.key) : fields->find_by_key(name.key);
    if (!field || field->sym_kind != symkind_fieldvar) {
        emit_message_at(name.position, msg::unknown_record_field, name.spelled);
        return error_def;
    }
    path.add_symbol_step(pas_subscript, field);
    return as<tfieldvarsym>(field)->var_type;
}

} // namespace

tdef* parse_property_access_path(tpropaccesslist& path, const tobjectdef* owner)
{
    tdef* type = parse_first_step(path, owner);
    // The path ends at a semicolon or at an identifier, because the next specifier arrives as one:
    // "FItems[2] write" stops before "write".
    while (cur_token != tk_id && cur_token != tk_semicolon) {
        if (accept_token(tk_point)) {
            type = parse_subscript_step(path, type);
        } else if (accept_token(tk_lbracket)) {
            // "[1, 2]" adds the same steps as "[1][2]", since each index goes on from the element
            // type that the one before it returned.
            do
                type = parse_index_step(path, type);
            while (accept_token(tk_comma));
            expect_token(tk_rbracket);
        } else {
            emit_message(msg::illegal_property_accessor);
            return nullptr;
        }
    }
    // The caller needs to test for null only, and can rely on a message having been given.
    return type == error_def ? nullptr : type;
}
