// The built-in routines whose arguments no ordinary declaration could describe: types, formats, any number of them.
#include "base/scoped_value.h"
#include "nodes/expression_nodes.h"
#include "nodes/flow_nodes.h"
#include "parser/expression/expression.h"
#include "parser/expression/factor.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/procinfo.h"

namespace {

// Parses calls of built-in routines and returns the finished expression node.
// parse_internal_routine picks a parser by number. Simple routines read a fixed range of arguments
// and wrap them in an inline node, while others compute a constant, build an ordinary expression
// or reject the argument. Argument lists opened here set in_argument_list, which nested calls such
// as Slice and New consult; parse_internal_routine restores it on return.
void open_arguments()
{
    expect_token(tk_lparen);
    in_argument_list = true;
}

NodePtr parse_single_argument()
{
    open_arguments();
    NodePtr argument = parse_comparison_expression();
    expect_token(tk_rparen);
    return argument;
}

// A chain with the first argument at its head.
NodePtr parse_arguments_in_order(int required, int allowed)
{
    open_arguments();
    NodePtr chain;
    // `end` points to the empty slot at the tail, so arguments are appended without walking the
    // chain.
    NodePtr* end = &chain;
    // With 1 required and 2 allowed, `Inc(x, 3)` goes round twice, since a comma follows `x`,
    // while `Inc(x)` stops at the parenthesis. Required arguments are read regardless, so a
    // missing comma is reported by expect_token.
    for (int count = 0; count < required || (count < allowed && cur_token == tk_comma); ++count) {
        if (count > 0)
            expect_token(tk_comma);
        *end = tcallparanode::create(parse_comparison_expression());
        end = &as<tcallparanode>(*end)->right;
    }
    expect_token(tk_rparen);
    return chain;
}

// The factor has read the name of a class as its class reference.
NodePtr as_type_if_class_name(NodePtr argument)
{
    if (argument->kind == loadvmtaddrn)
        return std::move(as<tloadvmtaddrnode>(argument)->left);
    return argument;
}

void allow_type(const NodePtr& argument)
{
    if (argument->kind == typen)
        as<ttypenode>(argument)->allowed = true;
}

// Turns `Concat(a, b, c)` into the tree for `(a + b) + c`.
NodePtr parse_concat()
{
    open_arguments();
    NodePtr result = parse_comparison_expression();
    const tdef* def = result->result_def;
    // The first operand is made a string if it is neither text nor a character, so that the first
    // `+` joins strings.
    if (def->def_kind != dk_string && !is_char_array(def) && !is_char_def(def))
        wrap_in_type_conversion(result, shortstring_def);
    while (accept_token(tk_comma)) {
        NodePtr next = parse_comparison_expression();
        result = taddnode::create(addn, std::move(result), std::move(next));
    }
    expect_token(tk_rparen);
    return result;
}

NodePtr parse_assigned()
{
    constexpr enum_set<tdefkind> address_kinds{dk_pointer, dk_proc, dk_procvar, dk_classref};
    NodePtr argument = as_type_if_class_name(parse_single_argument());
    const tdef* def = argument->result_def;
    // Tested before the type, so that an argument already reported does not draw a second message.
    if (argument->flags.has(na_error))
        return terrornode::create();
    if (!address_kinds.has(def->def_kind) && !is_dynamic_array(def) && !is_class_or_interface(def))
        return reject_expression(msg::illegal_parameter_list);
    return make_inline_node(in_assigned, tcallparanode::create(std::move(argument)));
}

NodePtr parse_addr()
{
    NodePtr address = taddrnode::create(parse_single_argument());
    address->flags.set(na_typed_address, active_settings.has(ls_typed_address));
    return address;
}

NodePtr parse_ofs()
{
    // The check works out the result type of the node, so it has to run before that type is
    // replaced by the unsigned integer.
    NodePtr address = typechecked(taddrnode::create(parse_single_argument()));
    address->result_def = native_uint_def;
    return address;
}

// A type name has a fixed size. A value may not: an object with a constructor may really be of a
// derived type, and the length of an open array comes from the caller.
bool is_sized_at_run_time(const tnode& argument)
{
    const tdef* def = argument.result_def;
    return argument.kind != typen && ((is_object(def) && as<tobjectdef>(def)->object_options.has(oo_has_constructor)) ||
                                      is_open_array(def) || is_array_of_const(def) || is_open_shortstring(def));
}

bool is_bitpacked_part(const tnode& argument)
{
    if (!argument.is(vecn, subscriptn))
        return false;
    const tdef* whole = as<tunarynode>(argument).left->result_def;
    return is_bitpacked_array(whole) || is_bitpacked_record(whole);
}

NodePtr parse_sizeof(tintrinsicnumber number)
{
    const bool in_bits = number == in_bitsizeof;
    NodePtr argument = parse_single_argument();
    const tdef* def = argument->result_def;
    if (argument->flags.has(na_error))
        return argument;
    // An element or field of a bitpacked whole may take less than a byte, so its size in bits
    // cannot be had by multiplying bytes.
    if (in_bits && is_bitpacked_part(*argument))
        return make_native_int_constant(def->get_packed_bit_size());

    NodePtr size = is_sized_at_run_time(*argument) ? make_inline_node(in_sizeof, std::move(argument))
                                                   : make_native_int_constant(def->get_size());
    // The multiplication is a node and not a number, so that it also works for a size found at run
    // time. A fixed size of 4 gives 4 * 8 = 32.
    return in_bits ? taddnode::create(muln, std::move(size), make_native_int_constant(8)) : std::move(size);
}

NodePtr parse_typeof()
{
    NodePtr argument = parse_single_argument();
    allow_type(argument);
    // In a class method Self is a class reference and not an object, so that kind is accepted
    // there as well.
    const bool in_class_method =
        active_procedure_info && active_procedure_info->procdef->proc_options.has_any({po_class_method, po_static});
    const tdefkind kind = argument->result_def->def_kind;
    if (kind != dk_object && !(kind == dk_classref && in_class_method))
        return reject_expression(msg::class_identifier_expected);
    return make_inline_node(in_typeof, std::move(argument));
}

NodePtr parse_typeinfo()
{
    NodePtr argument = as_type_if_class_name(parse_single_argument());
    allow_type(argument);
    return make_inline_node(in_typeinfo, std::move(argument));
}

NodePtr parse_assert()
{
    NodePtr arguments = parse_arguments_in_order(1, 2);
    NodePtr& message = as<tcallparanode>(arguments)->right;
    // A missing message becomes an empty string, so the inline node gets two arguments in either
    // case.
    if (!message)
        message = tcallparanode::create(tstringconstnode::create({}));
    return make_inline_node(in_assert, std::move(arguments));
}

NodePtr parse_slice()
{
    // Still the value left by the surrounding call, because open_arguments has not run yet for
    // Slice itself.
    if (in_argument_list)
        return make_inline_node(in_slice, parse_arguments_in_order(2, 2));
    NodePtr error = reject_expression(msg::slice_outside_parameter_list);
    // Read only to get past the closing parenthesis; the arguments are dropped and the error node
    // is returned.
    parse_arguments_in_order(1, 2);
    return error;
}

// Null means that the routine is left without a value, as in `Exit` and `Exit()`.
NodePtr parse_exit_value()
{
    if (!accept_token(tk_lparen))
        return nullptr;
    // The Macintosh dialect names the routine to be left.
    if (active_settings.has(df_mac)) {
        // Outside a routine there is no name to match, so the error is given there too.
        const tprocsym* routine = active_procedure_info ? active_procedure_info->procdef->proc_sym : nullptr;
        if (!routine || token_text != routine->name)
            emit_message(msg::exit_needs_routine_name);
        expect_token(tk_id);
        expect_token(tk_rparen);
        return nullptr;
    }
    if (accept_token(tk_rparen))
        return nullptr;

    NodePtr value = parse_comparison_expression();
    expect_token(tk_rparen);
    // Checked only after the value and its parenthesis have been consumed. In an except block the
    // value is reported and dropped.
    if (parser_block_kind != blk_except)
        return check_returned_value(std::move(value));
    emit_message(msg::exit_argument_not_allowed);
    return nullptr;
}

NodePtr only_in_mac_mode(NodePtr jump, std::string_view name)
{
    // In other dialects these names do not exist, so the jump is dropped and the name is reported
    // as unknown.
    if (active_settings.has(df_mac))
        return jump;
    return reject_expression(msg::identifier_not_found, name);
}

} // namespace

NodePtr parse_internal_routine(tintrinsicnumber number)
{
    // Saves the flag without changing it, so that it is put back however the routine below
    // returns.
    scoped_value in_list(in_argument_list);
    auto intrinsic = [number](NodePtr arguments) { return make_inline_node(number, std::move(arguments)); };

    switch (number) {
    case in_ord:
    case in_length:
    case in_seg:
    case in_low:
    case in_high:
    case in_pred:
    case in_succ: return intrinsic(parse_single_argument());
    case in_unaligned: return intrinsic(parse_arguments_in_order(1, 1));
    case in_inc:
    case in_dec: return intrinsic(parse_arguments_in_order(1, 2));
    case in_include:
    case in_exclude: return intrinsic(parse_arguments_in_order(2, 2));
    case in_pack:
    case in_unpack: return intrinsic(parse_arguments_in_order(3, 3));
    case in_val: return intrinsic(reverse_parameter_chain(parse_arguments_in_order(2, 3)));
    case in_get_frame: return intrinsic(nullptr);

    case in_read:
    case in_readln:
    case in_readstr: return intrinsic(parse_optional_arguments());
    case in_write:
    case in_writeln:
    case in_writestr: return intrinsic(parse_optional_arguments(arguments_with_widths));
    case in_str:
        // Unlike Write, Str cannot do without arguments, so a missing parenthesis is reported
        // here.
        if (cur_token != tk_lparen)
            expect_token(tk_lparen);
        return intrinsic(parse_optional_arguments(arguments_with_widths));

    case in_concat: return parse_concat();
    case in_assigned: return parse_assigned();
    case in_addr: return parse_addr();
    case in_ofs: return parse_ofs();
    case in_sizeof: return parse_sizeof(in_sizeof);
    case in_bitsizeof: return parse_sizeof(in_bitsizeof);
    case in_typeof: return parse_typeof();
    case in_typeinfo: return parse_typeinfo();
    case in_assert: return parse_assert();
    case in_slice: return parse_slice();

    case in_break: return tbreaknode::create();
    case in_continue: return tcontinuenode::create();
    case in_leave: return only_in_mac_mode(tbreaknode::create(), "Leave");
    case in_cycle: return only_in_mac_mode(tcontinuenode::create(), "Cycle");
    case in_exit: return texitnode::create(parse_exit_value());

    // Where a value is wanted, as in `p := New(PFoo)`, New is a function; standing alone, it is a
    // statement.
    case in_new: return reading_value || in_argument_list ? parse_new_function() : parse_new_dispose(in_new);
    case in_dispose: return parse_new_dispose(in_dispose);
    case in_setlength: return parse_setlength();
    case in_initialize: return parse_initialize();
    case in_finalize: return parse_finalize();
    case in_copy: return parse_copy();
    default: report_internal_error(15);
    }
}
