// SetLength, Copy, Initialize and Finalize: the first argument's type selects a helper of the run-time library.
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "nodes/expression_nodes.h"
#include "parser/expression/expression.h"
#include "parser/expression/factor.h"
#include "parser/parser_base.h"

#include <algorithm>
#include <vector>

namespace {

using Arguments = std::vector<NodePtr>;

// In source order. The parser has then read the token after the call, which may stand on a later line, so the nodes
// built from the arguments are given the call's position, which their code's line information follows.
Arguments parse_arguments()
{
    expect_token(tk_lparen);
    NodePtr chain = reverse_parameter_chain(parse_argument_list(arguments_plain, tk_rparen));
    expect_token(tk_rparen);
    Arguments arguments;
    // The argument is moved out of the link before the chain advances, because advancing gives up
    // the link that held it.
    for (; chain; chain = std::move(as<tcallparanode>(chain)->right))
        arguments.push_back(std::move(as<tcallparanode>(chain)->left));
    return arguments;
}

// Builds the chain back to front from arguments in source order: for (s, 5) the head holds 5 and
// its right link holds s. This undoes the order that parse_arguments set up.
NodePtr call_with(std::string_view helper, Arguments arguments)
{
    NodePtr chain;
    for (NodePtr& argument : arguments)
        chain = tcallparanode::create(std::move(argument), std::move(chain));
    return create_helper_call(helper, std::move(chain));
}

// Says nothing when an argument is at fault already.
template <class... Args>
NodePtr reject(const Arguments& arguments, msg number, const Args&... args)
{
    if (std::ranges::none_of(arguments, [](const NodePtr& argument) { return argument->flags.has(na_error); }))
        emit_message(number, args...);
    return terrornode::create();
}

// Counts nested dynamic arrays only: "array of array of Integer" gives 2, and a static array ends
// the count.
size_t count_dimensions(const tdef* def)
{
    size_t count = 0;
    for (; is_dynamic_array(def); def = as<tarraydef>(def)->element_def)
        ++count;
    return count;
}

// The helper takes the lengths as an array, with the last dimension first.
NodePtr build_dynarray_setlength(Arguments arguments)
{
    // The first argument is the array itself; parse_setlength has made sure that at least one
    // length follows it.
    const auto dimensions = static_cast<int32_t>(arguments.size() - 1);
    const int32_t length_size = native_int_def->get_size();
    BlockBuilder block;
    // The lengths need a temp in memory, since the helper is given its address.
    const Temp lengths = block.add_temp(
        ttempcreatenode::create(native_int_def, dimensions * length_size, tp_persistent, temp_in_memory));
    // For SetLength(a, 3, 4) there are two dimensions: 3 goes to slot 1 and 4 to slot 0. The
    // assignments are added in source order, so the length expressions are evaluated from left to
    // right.
    for (int32_t i = 1; i <= dimensions; ++i)
        block.assign(ttemprefnode::create(lengths, (dimensions - i) * length_size), std::move(arguments[i]));

    // Taken in a statement of its own because the call below moves the array node away, and C++
    // does not fix the order in which arguments are evaluated.
    NodePtr type_info = init_rtti_address(arguments[0]->result_def);
    block.add(helper_call("vlt_dynarray_setlength", as_untyped_pointer(std::move(arguments[0])), std::move(type_info),
                          make_native_int_constant(dimensions), taddrnode::create_internal(temp_ref(lengths))));
    block.delete_temp(lengths);
    return block.finish();
}

// The order of the tests matters, as the short string helper takes whatever is left. A char array
// goes to the ansistring helper only if it is larger than a short string can hold, and a PChar
// only when long strings are on.
std::string_view string_copy_helper(const tdef* def)
{
    if (is_ansistring_def(def) || (is_char_array(def) && def->get_size() > max_shortstring_length) ||
        (is_pchar_def(def) && active_settings.has(ls_long_strings)))
        return "vlt_ansistr_copy";
    if (is_any_wide_string(def) || is_widechar_array(def) || is_pwidechar_def(def))
        return "vlt_widestr_copy";
    return is_char_def(def) ? "vlt_char_copy" : "vlt_shortstr_copy";
}

NodePtr build_dynarray_copy(Arguments arguments)
{
    constexpr int32_t whole_array = -1;
    // Copy(a) is passed on as Copy(a, -1, -1), while a call with all three arguments is left as it
    // is.
    while (arguments.size() < 3)
        arguments.push_back(make_native_int_constant(whole_array));
    // The type is read before the array node is moved. It serves as the result type too, so the
    // copy has the same type as the source.
    tdef* def = arguments[0]->result_def;
    NodePtr array = as_untyped_pointer(std::move(arguments[0]));
    return create_helper_call_with_result(
        "vlt_dynarray_copy",
        make_parameters(std::move(array), init_rtti_address(def), std::move(arguments[1]), std::move(arguments[2])),
        def);
}

} // namespace

NodePtr parse_setlength()
{
    const tfileposition start = active_token_position;
    Arguments arguments = parse_arguments();
    if (arguments.size() < 2)
        return reject(arguments, msg::wrong_parameter_count, "SetLength");
    const tdef* def = arguments[0]->result_def;
    const size_t lengths = arguments.size() - 1;
    // A string takes exactly one length, so SetLength(s, 3, 4) is reported as a type mismatch, not
    // as a wrong number of parameters.
    if (!is_dynamic_array(def) && (def->def_kind != dk_string || lengths > 1))
        return reject(arguments, msg::type_mismatch);
    // Fewer lengths than dimensions are accepted: a two-dimensional array may be given one or two,
    // but not three.
    if (is_dynamic_array(def) && lengths > count_dimensions(def))
        return reject(arguments, msg::wrong_parameter_count, "SetLength");

    codegen_error_flag = false;
    // The first argument is stored to, so it must be something that can be assigned. It is marked
    // as written only after this check has passed.
    if (!check_var_place(arguments[0]))
        return terrornode::create();
    set_variable_state(arguments[0], vst_written);
    scoped_value at_call(active_file_position, start);
    if (is_dynamic_array(def))
        return build_dynarray_setlength(std::move(arguments));
    // The helper's name is put together from the string kind: a short name of "ansistr" gives
    // "vlt_ansistr_setlength".
    return call_with(concat_text({"vlt_", as<tstringdef>(def)->get_string_kind_short_name(), "_setlength"}),
                     std::move(arguments));
}

NodePtr parse_initialize()
{
    const tfileposition start = active_token_position;
    Arguments arguments = parse_arguments();
    if (arguments.size() != 1)
        return reject(arguments, msg::wrong_parameter_count, "Initialize");
    scoped_value at_call(active_file_position, start);
    return build_initialize_node(std::move(arguments[0]));
}

NodePtr parse_finalize()
{
    const tfileposition start = active_token_position;
    Arguments arguments = parse_arguments();
    if (arguments.empty() || arguments.size() > 2)
        return reject(arguments, msg::wrong_parameter_count, "Finalize");
    scoped_value at_call(active_file_position, start);
    // With one argument the variable itself is finalized. With two, the first is the start of a
    // run of elements and the second is their number.
    if (arguments.size() == 1)
        return build_finalize_node(std::move(arguments[0]));

    // Read before the argument is moved into the address node. It supplies both the type
    // information and the size of one element, which the helper gets along with the count.
    tdef* def = arguments[0]->result_def;
    NodePtr first = taddrnode::create(std::move(arguments[0]));
    return helper_call("vlt_finalize_array", std::move(first), init_rtti_address(def), std::move(arguments[1]),
                       make_native_int_constant(def->get_size()));
}

NodePtr parse_copy()
{
    const tfileposition start = active_token_position;
    Arguments arguments = parse_arguments();
    if (arguments.empty())
        return reject(arguments, msg::wrong_parameter_count, "Copy");
    const tdef* def = arguments[0]->result_def;
    if (!is_dynamic_array(def))
        return call_with(string_copy_helper(def), std::move(arguments));
    // For a dynamic array the start and the count come together or not at all, so Copy(a, 1) is
    // rejected.
    if (arguments.size() != 1 && arguments.size() != 3)
        return reject(arguments, msg::wrong_parameter_count, "Copy");
    scoped_value at_call(active_file_position, start);
    return build_dynarray_copy(std::move(arguments));
}
