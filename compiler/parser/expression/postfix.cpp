// What may follow an operand: "^", "[...]", ".name", and the arguments of a procedure variable. What each means
// depends on the operand's type, so the operand is type-checked before every step.
#include "nodes/call/overload_resolution.h"
#include "nodes/expression_nodes.h"
#include "parser/expression/expression.h"
#include "parser/expression/factor.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/lookup.h"

namespace {

// Reads the rest of an index list whose "[" is already taken, and drops it. "," and ".." count
// alike, since only the closing bracket matters: for "1..3, x]" it parses three expressions.
void skip_index_list()
{
    do
        parse_comparison_expression();
    while (accept_token(tk_comma) || accept_token(tk_pointpoint));
    expect_token(tk_rbracket);
}

// Consumes what is left of a chain once its operand is in error, going by tokens alone because
// there is no usable type. Parsing then goes on behind the whole operand, so ".b[1]^" after a bad
// "a" adds no qualifier errors.
void skip_postfix_operators()
{
    for (;;) {
        if (accept_token(tk_point))
            accept_token(tk_id);
        else if (accept_token(tk_lbracket))
            skip_index_list();
        else if (cur_token == tk_lparen)
            parse_optional_arguments();
        else if (!accept_token(tk_caret))
            return;
    }
}

// Nothing is known about the parameter of a generic, so nothing can be wrong with it yet.
NodePtr reject_qualifier(const tdef* def)
{
    if (def->def_kind != dk_undefined && def->def_kind != dk_error)
        emit_message(msg::illegal_qualifier);
    return terrornode::create();
}

NodePtr dereferenced(NodePtr pointer)
{
    return typechecked(tderefnode::create(std::move(pointer)));
}

NodePtr parse_dereference(NodePtr operand)
{
    // In procvar mode an operand that is a procedure variable is still uncalled here. If its
    // function returns a pointer, "^" has to apply to that result, so a call without arguments
    // goes in first: "f^" is built as "f()^".
    const tdef* def = operand->result_def;
    if (in_procvar_mode() && def->def_kind == dk_procvar && as<tprocvardef>(def)->result_def->def_kind == dk_pointer)
        operand = typechecked(tcallnode::create_procvar_call(nullptr, std::move(operand)));
    if (operand->result_def->def_kind != dk_pointer)
        return reject_qualifier(operand->result_def);
    return tderefnode::create(std::move(operand));
}

// The run-time library takes the indexes of a variant as an array of LongInt.
NodePtr parse_variant_array_access(NodePtr variant)
{
    BlockBuilder block;
    // The number of indexes is known only at "]", so the temp is created first and its size raised
    // while they are parsed. The reference stays good after the move, which hands over the node
    // and does not relocate it.
    auto creation = ttempcreatenode::create(longint_def, temp_in_memory);
    int32_t& size = creation->size;
    const Temp indexes = block.add_temp(std::move(creation));
    size = 0;
    do {
        NodePtr index = parse_comparison_expression();
        block.assign(ttemprefnode::create(indexes, size), std::move(index));
        // The size so far doubles as the offset of the next index. With a four-byte LongInt, "v[5,
        // 8]" stores at offsets 0 and 4, ends with size 8, and passes a count of 8 / 4 = 2.
        size += longint_def->get_size();
    } while (accept_token(tk_comma));
    expect_token(tk_rbracket);

    NodePtr address = taddrnode::create_internal(temp_ref(indexes));
    NodePtr count = make_native_int_constant(size / longint_def->get_size());
    // A store is a helper call and not something that can be assigned to, so ":=" and its value
    // are read here and the block has no value.
    if (cur_token == tk_assignment) {
        NodePtr value = retyped(parse_assigned_value(variant_def), variant_def);
        block.add(helper_call("vlt_vararray_put", std::move(variant), std::move(value), std::move(address),
                              std::move(count)));
        block.delete_temp(indexes);
        return block.finish();
    }
    const Temp result = block.add_temp(variant_def);
    block.add(
        helper_call("vlt_vararray_get", temp_ref(result), std::move(variant), std::move(address), std::move(count)));
    // The index array has to outlive the call that gets its address. The result temp is not
    // deleted here, because the block's value refers to it.
    block.delete_temp(indexes);
    return block.finish_with_value(result);
}

// Expects "[" to be still unread, since parse_property_access takes the bracket and the indexes
// itself.
NodePtr parse_default_property(NodePtr object)
{
    tpropertysym* property = find_default_property(as<tobjectdef>(object->result_def));
    if (!property)
        return reject_expression(msg::no_default_property);
    property->increment_ref_count();
    return parse_property_access(property, property->owner, std::move(object));
}

NodePtr parse_index()
{
    NodePtr index = parse_comparison_expression();
    if (!accept_token(tk_pointpoint))
        return index;
    NodePtr last = parse_comparison_expression();
    return trangenode::create(std::move(index), std::move(last));
}

NodePtr parse_indexes(NodePtr operand)
{
    const NestingLevel level(costly_nesting_weight);
    if (is_class_or_interface(operand->result_def))
        return parse_default_property(std::move(operand));

    expect_token(tk_lbracket);
    // Each comma indexes the result of the step before, so "a[i, j]" builds the same nodes as
    // "a[i][j]", and the operand's type is read anew in each turn.
    do {
        const tdef* def = operand->result_def;
        // Also reached midway: for an array of variants, "a[i, j]" indexes the array by i and the
        // variant by j. The variant function reads up to and including "]", hence the direct
        // return.
        if (def->def_kind == dk_variant)
            return parse_variant_array_access(std::move(operand));
        if (def->def_kind != dk_array && def->def_kind != dk_pointer && def->def_kind != dk_string) {
            NodePtr error = reject_qualifier(def);
            skip_index_list();
            return error;
        }
        if (def->def_kind == dk_pointer && as<tpointerdef>(def)->pointed_def->def_kind == dk_array &&
            active_settings.has(df_implicit_deref))
            operand = dereferenced(std::move(operand));
        NodePtr index = parse_index();
        operand = tvecnode::create(std::move(operand), std::move(index));
        typecheck_node_has_error(operand);
    } while (accept_token(tk_comma));
    expect_token(tk_rbracket);
    return operand;
}

NodePtr parse_record_field(NodePtr record)
{
    // The lookup needs the name as the current token, so it comes before expect_token moves on.
    tsym* field = as<trecorddef>(record->result_def)->member_table->find_by_key(token_text);
    const bool exists = field && field->sym_kind == symkind_fieldvar;
    if (exists)
        report_symbol_hints(field, field->sym_options);
    else if (cur_token == tk_id)
        emit_message(msg::unknown_record_field, token_text);
    expect_token(tk_id);
    if (!exists)
        return terrornode::create();
    return tsubscriptnode::create(as<tfieldvarsym>(field), std::move(record));
}

// A variant's members are bound when the program runs.
NodePtr parse_dispatch_member(NodePtr variant)
{
    DispatchOptions options;
    options.method_name = token_text_as_written;
    expect_token(tk_id);
    NodePtr arguments;
    if (accept_token(tk_lparen)) {
        arguments = parse_argument_list(arguments_of_dispatch_call, tk_rparen);
        expect_token(tk_rparen);
    }

    options.is_property_store = cur_token == tk_assignment && !reading_value;
    if (options.is_property_store) {
        NodePtr value = parse_assigned_value(variant_def);
        // The argument chain starts with the last argument, so the value is passed after the
        // others: "v.Item(1) := x" passes 1, then x.
        arguments = tcallparanode::create(std::move(value), std::move(arguments));
    } else {
        options.result_wanted = reading_value || in_argument_list || cur_token != tk_semicolon;
    }
    return create_dispatch_call(std::move(variant), std::move(arguments), options);
}

ParsedReference parse_selection(NodePtr operand, bool take_address)
{
    if (operand->result_def->def_kind == dk_pointer && active_settings.has(df_implicit_deref))
        operand = dereferenced(std::move(operand));

    // What a class reference refers to may be unresolved yet, or in error.
    tdef* def = operand->result_def;
    // Only the type used for the lookup changes. The operand stays a class reference, by which
    // parse_member_access later tells that there is no instance.
    if (def->def_kind == dk_classref && as<tclassrefdef>(def)->pointed_def->def_kind == dk_object)
        def = as<tclassrefdef>(def)->pointed_def;
    switch (def->def_kind) {
    case dk_record: return {parse_record_field(std::move(operand))};
    case dk_variant: return {parse_dispatch_member(std::move(operand))};
    case dk_object: {
        auto* object = as<tobjectdef>(def);
        tsym* member = lookup_class_member(object, object, token_text).sym;
        return parse_member_name(object, member, std::move(operand),
                                 take_address ? factor_for_address : factor_for_value);
    }
    default: break;
    }

    NodePtr error = reject_qualifier(def);
    constexpr enum_set<tdefkind> have_members{dk_record, dk_object, dk_classref};
    if (def->def_kind == dk_pointer && have_members.has(as<tpointerdef>(def)->pointed_def->def_kind))
        emit_message(msg::dereference_may_be_missing);
    expect_token(tk_id);
    return {std::move(error)};
}

// "(" after a procedure type is a cast, and after a procedure variable a call.
NodePtr parse_procvar_application(NodePtr operand)
{
    if (operand->kind == typen) {
        expect_token(tk_lparen);
        return parse_type_cast(operand->result_def);
    }
    NodePtr arguments = parse_optional_arguments();
    if (cur_token != tk_assignment)
        return tcallnode::create_procvar_call(std::move(arguments), std::move(operand));
    return reject_expression(msg::illegal_expression);
}

} // namespace

// The current token must still be the member's name, and symbol what its lookup gave, or null. The
// name is consumed in either case, after the messages that quote it.
ParsedReference parse_member_name(tobjectdef* class_def, tsym* symbol, NodePtr object, FactorPurpose purpose)
{
    const bool take_address = purpose == factor_for_address;
    if (symbol)
        report_symbol_hints(symbol, symbol->sym_options);
    else if (cur_token == tk_id)
        emit_message(msg::no_such_member, token_text_as_written);
    expect_token(tk_id);
    if (!symbol)
        return {terrornode::create()};
    return parse_member_access(class_def, symbol, std::move(object), {.take_address = take_address});
}

NodePtr parse_postfix_operators(NodePtr operand, bool take_address)
{
    // Most operands are followed by none of these.
    constexpr TokenSet postfix_starts{tk_caret, tk_lbracket, tk_point, tk_lparen};
    if (!postfix_starts.has(cur_token)) {
        typecheck_node_has_error(operand);
        return operand;
    }
    // The loop does not recurse, but operators wrap the tree ever deeper, so the links of a chain
    // are counted as nesting.
    NestingLevel chain(0);
    for (;;) {
        chain.add_link();
        if (typecheck_node_has_error(operand)) {
            skip_postfix_operators();
            return operand;
        }
        // Taken before the operator is read, so that the new node carries the operator's position
        // and not that of what follows.
        const tfileposition position = active_token_position;
        bool takes_postfix = true;
        if (accept_token(tk_caret)) {
            operand = parse_dereference(std::move(operand));
        } else if (cur_token == tk_lbracket) {
            operand = parse_indexes(std::move(operand));
        } else if (accept_token(tk_point)) {
            ParsedReference member = parse_selection(std::move(operand), take_address);
            operand = std::move(member.node);
            takes_postfix = member.takes_postfix;
        } else if (cur_token == tk_lparen && operand->result_def->def_kind == dk_procvar) {
            operand = parse_procvar_application(std::move(operand));
        } else {
            return operand;
        }

        operand->position = position;
        // The chain ends here, for instance after a routine's address, so the check that the next
        // turn would have made is made now.
        if (!takes_postfix) {
            typecheck_node_has_error(operand);
            return operand;
        }
    }
}
