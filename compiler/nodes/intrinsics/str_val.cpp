// Str and Val become one call of a helper that is named after the number's type and the string's.
#include "base/text/text.h"
#include "nodes/expression_nodes.h"
#include "nodes/intrinsics/formatted_arguments.h"
#include "nodes/intrinsics/intrinsic_rules.h"

namespace {

// Checks the arguments of Str and Val and replaces the call by a helper whose name is put together
// from the two types involved. lower_str and lower_val first take the arguments out of the node,
// so after that only its position is still of use, for messages. The suffix functions choose the
// helper and the call functions match its parameters, so the two must be changed together, along
// with the library's names. An error gives an error node in place of the call.
template <class... Args>
NodePtr reject(const tfileposition& position, msg number, const Args&... args)
{
    emit_codegen_message_at(position, number, args...);
    return terrornode::create();
}

NodePtr reject_as_not_integer(const tnode& argument)
{
    return reject(argument.position, msg::integer_expected, argument.result_def->get_type_display_name());
}

std::string_view str_suffix(const tdef* def)
{
    if (def->def_kind == dk_float)
        return "float";
    if (def->def_kind == dk_enum)
        return "enum";
    if (is_currency_def(def))
        return "currency";
    // Integers below 4 bytes share the signed helper, which loses nothing: even 65535 of a Word
    // fits a signed 32-bit number. Characters and booleans end up there as well.
    return is_integer_def(def) && def->get_size() >= 4 ? integer_helper_suffix(def) : "sint";
}

NodePtr call_str_helper(FormattedArgument& number, NodePtr destination)
{
    tdef* def = number.value->result_def;
    const tdef* string = destination->result_def;
    // A Double written to a character array calls vlt_chararray_float.
    const std::string name = concat_text(
        {"vlt_", string->def_kind == dk_array ? "chararray" : as<tstringdef>(string)->get_string_kind_short_name(), "_",
         str_suffix(def)});
    // The width and decimals may be null if the call gave none, so they are filled in before being
    // moved into the helper call.
    number.complete_format(-1);
    NodePtr& value = number.value;
    NodePtr& width = number.width;

    if (def->def_kind == dk_float) {
        // Built in a statement of its own, as C++ does not fix the order in which a call's
        // arguments are evaluated and value is moved away among them.
        NodePtr float_kind = number.make_float_kind();
        return helper_call(name, std::move(value), std::move(width), std::move(number.decimals), std::move(float_kind),
                           std::move(destination));
    }
    if (is_currency_def(def))
        return helper_call(name, std::move(value), std::move(width), std::move(number.decimals),
                           std::move(destination));
    // The value now has the type that the helper takes, while def still names the original one,
    // which the test for an enumeration below needs.
    if (!is_integer_def(def))
        convert_internally(value, longint_def);
    if (def->def_kind != dk_enum)
        return helper_call(name, std::move(value), std::move(width), std::move(destination));
    // The helper writes an enumeration's name and not its number, so it gets the type information
    // and the table from ordinals to names.
    NodePtr type_info = full_rtti_address(def);
    NodePtr names = full_rtti_address(def, rdk_ordinal_to_name);
    return helper_call(name, std::move(value), std::move(width), std::move(type_info), std::move(names),
                       std::move(destination));
}

// Empty for the types that Val cannot produce.
std::string_view val_suffix(const tdef* def)
{
    // A Single is rounded once, from the digits.
    if (def->def_kind == dk_float)
        return is_single_def(def) ? "single" : "real";
    if (def->def_kind == dk_enum)
        return "enum";
    return is_currency_def(def) ? "currency" : integer_helper_suffix(def);
}

std::string val_source_name(const tdef* def)
{
    if (def->def_kind == dk_string)
        return as<tstringdef>(def)->get_string_kind_short_name();
    // Character arrays are read as strings: those based at zero by the AnsiString helper, others
    // by the ShortString one. A Double read from the latter calls vlt_val_real_shortstr.
    return is_zero_based_array(def) ? "ansistr" : "shortstr";
}

NodePtr call_val_helper(NodePtr string, tdef* def, NodePtr code)
{
    const std::string_view suffix = val_suffix(def);
    const std::string name = concat_text({"vlt_val_", suffix, "_", val_source_name(string->result_def)});
    // Both learn the size, so that a value that does not fit the variable is an error, not a cut.
    if (suffix == "sint" || suffix == "uint")
        return helper_call(name, make_native_int_constant(def->get_size()), std::move(string), std::move(code));
    // The type information lets the helper look up names. Its result is then given the
    // enumeration's type, so that it can be assigned to the variable.
    if (suffix == "enum")
        return retyped(
            helper_call(name, full_rtti_address(def, rdk_name_to_ordinal), std::move(string), std::move(code)), def);
    return helper_call(name, std::move(string), std::move(code));
}

} // namespace

NodePtr lower_str(tinlinenode& node)
{
    std::vector<FormattedArgument> arguments = take_formatted_arguments(std::move(node.left));
    // A format belongs to the number alone: Str(x:8, s) is accepted and Str(x, s:8) is not.
    if (arguments.size() != 2 || arguments[1].width)
        return reject(node.position, msg::wrong_parameter_count, "Str");

    FormattedArgument& number = arguments[0];
    const tdef* string = arguments[1].value->result_def;
    if ((string->def_kind != dk_string && !is_any_char_array(string)) ||
        (!is_ordinal_def(number.value->result_def) && !number.takes_decimals()))
        return reject(node.position, msg::illegal_expression);
    // Either part may be missing; those present must be integers, and the message points at the
    // offending one.
    for (const NodePtr* format : {&number.width, &number.decimals})
        if (*format && !is_integer_def((*format)->result_def))
            return reject_as_not_integer(**format);
    if (!number.check_decimals())
        return terrornode::create();
    return call_str_helper(number, std::move(arguments[1].value));
}

NodePtr lower_val(tinlinenode& node)
{
    std::vector<FormattedArgument> arguments = take_formatted_arguments(std::move(node.left));
    if (arguments.size() < 2)
        return reject(node.position, msg::wrong_parameter_count, "Val");
    NodePtr variable = std::move(arguments[1].value);
    NodePtr code = arguments.size() > 2 ? std::move(arguments[2].value) : nullptr;
    tdef* def = variable->result_def;
    tdef* code_def = code ? code->result_def : nullptr;
    // The code variable may have another ordinal type, but not a 64-bit integer.
    if (code && (!is_ordinal_def(code_def) || is_64bit_integer_def(code_def)))
        return reject_as_not_integer(*code);
    // Has to be settled before call_val_helper, which would build a helper name with a gap in it.
    if (val_suffix(def).empty())
        return reject(variable->position, msg::integer_or_real_expected);

    BlockBuilder block;
    // A code variable of the native integer's size can take the helper's result directly under
    // another type, with no temporary.
    if (code && code_def->get_size() == native_int_def->get_size()) {
        NodePtr code_view = converted_internally(std::move(code), native_int_def);
        block.assign(std::move(variable), call_val_helper(std::move(arguments[0].value), def, std::move(code_view)));
        return block.finish();
    }
    // Otherwise the helper writes to a temporary of the size it expects. This is needed even if
    // the call has no code argument, because the helper takes one regardless.
    const Temp code_temp = block.add_temp(native_int_def, temp_in_memory);
    block.assign(std::move(variable), call_val_helper(std::move(arguments[0].value), def, temp_ref(code_temp)));
    // Copied after the assignment above, since it is that call which fills the temporary.
    if (code)
        block.assign(std::move(code), retyped(temp_ref(code_temp), code_def));
    block.delete_temp(code_temp);
    return block.finish();
}
