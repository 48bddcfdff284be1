// What each kind of conversion does in the type check, where most kinds replace their node.
#include "nodes/convert/conversion_kinds.h"

#include "nodes/expression_nodes.h"
#include "nodes/operators/target_arithmetic.h"
#include "symbols/lookup.h"
#include "symbols/symbol.h"

#include <charconv>
#include <string>

namespace {

// clang-format off
constexpr std::string_view kind_names[] = {
    "tc_none", "tc_equal", "tc_not_possible", "tc_string_2_string", "tc_char_2_string", "tc_char_2_chararray",
    "tc_pchar_2_string", "tc_cchar_2_pchar", "tc_cstring_2_pchar", "tc_cstring_2_int", "tc_ansistring_2_pchar",
    "tc_string_2_chararray", "tc_chararray_2_string", "tc_array_2_pointer", "tc_pointer_2_array", "tc_int_2_int",
    "tc_int_2_bool", "tc_bool_2_bool", "tc_bool_2_int", "tc_real_2_real", "tc_int_2_real", "tc_real_2_currency",
    "tc_proc_2_procvar", "tc_nil_2_methodprocvar", "tc_arrayconstructor_2_set", "tc_set_2_set", "tc_cord_2_pointer",
    "tc_intf_2_string", "tc_intf_2_guid", "tc_class_2_intf", "tc_char_2_char", "tc_dynarray_2_openarray",
    "tc_pwchar_2_string", "tc_variant_2_dynarray", "tc_dynarray_2_variant", "tc_variant_2_enum", "tc_enum_2_variant",
    "tc_interface_2_variant", "tc_variant_2_interface", "tc_array_2_dynarray",
};
// clang-format on
static_assert(std::size(kind_names) == tc_array_2_dynarray + 1);

// The factor between a Currency and its image as an Int64 node, for use in multiplication and
// division: 2.5 has the image 25000.
NodePtr integer_scale()
{
    return tordconstnode::create(currency_scale, int64_def, range_check_off);
}

// A constant is scaled as the number it is: made an Int64 first, QWord(2^64 - 1) would be -1.
NodePtr scale_integer_to_currency(ttypeconvnode& node)
{
    // The product is formed in tconstint and checked as an image afterwards, so 3 becomes 30000
    // without passing through a run-time type.
    if (node.left->kind == ordconstn)
        return tordconstnode::create(checked_currency_image(ordinal_value(node.left) * currency_scale), node.result_def,
                                     range_check_on);
    // The operand is widened before the multiplication, so that a Byte of 200 is not scaled in a
    // narrow type. The product already is the image; it is merely given the Currency type, since a
    // conversion would scale it again.
    NodePtr whole = typechecked(conversion_step(node, std::move(node.left), int64_def));
    return with_result_def(taddnode::create(muln, std::move(whole), integer_scale()), node.result_def);
}

// The division comes first and has all 64 bits; only its result need fit the target.
NodePtr scale_currency_to_integer(ttypeconvnode& node)
{
    // The image of 2.5 is 25000, and dividing by 10000 leaves 2; the division truncates, so -2.5
    // gives -2. The operand is reinterpreted because an ordinary conversion to Int64 would be
    // scaled too and lead straight back here.
    NodePtr whole = tmoddivnode::create(divn, reinterpreted(std::move(node.left), int64_def), integer_scale());
    return conversion_step(node, std::move(whole), node.result_def);
}

// Null means that both sides are Currency or neither is, so no scaling is due and the node stays
// for the first pass. Otherwise the operand is moved out of the node into the replacement.
NodePtr scale_if_currency(ttypeconvnode& node)
{
    const bool from_currency = is_currency_def(node.left->result_def);
    if (from_currency == is_currency_def(node.result_def))
        return nullptr;
    return from_currency ? scale_currency_to_integer(node) : scale_integer_to_currency(node);
}

// A Currency is its image over the scale rounded once: the image made real first could be rounded twice. Its digits
// written out give the constant, which reading rounds once.
NodePtr currency_to_real(ttypeconvnode& node)
{
    const bool is_single = is_single_def(node.result_def);
    if (node.left->kind != ordconstn) {
        NodePtr image = reinterpreted(std::move(node.left), int64_def);
        // There is a helper for each precision because a Single obtained by way of a Double could
        // be rounded twice.
        NodePtr value = helper_call(is_single ? "vlt_currency_to_single" : "vlt_currency_to_double", std::move(image));
        return converted(std::move(value), node.result_def);
    }
    const int64_t image = ordinal_value(node.left).signed_value();
    // Negating in unsigned arithmetic also covers the lowest Int64, whose magnitude does not fit a
    // signed one.
    const uint64_t size = image < 0 ? 0 - static_cast<uint64_t>(image) : static_cast<uint64_t>(image);
    // Adding the scale and dropping the first digit keeps leading zeros: an image of -10005 has
    // the remainder 5, which becomes 10005 and then "0005", and the text is "-1.0005".
    const std::string fraction = std::to_string(size % currency_scale + currency_scale).substr(1);
    const std::string text = (image < 0 ? "-" : "") + std::to_string(size / currency_scale) + "." + fraction;
    double value = 0;
    // Read as a float at once, the digits are rounded a single time; widening the result to double
    // is exact.
    if (is_single) {
        float single = 0;
        std::from_chars(text.data(), text.data() + text.size(), single);
        value = single;
    } else {
        std::from_chars(text.data(), text.data() + text.size(), value);
    }
    return trealconstnode::create(value, node.result_def);
}

NodePtr lower_integer_to_real(ttypeconvnode& node)
{
    // This test comes before the one for constants, because a Currency constant is an ordinal node
    // as well and its image would be taken for the number.
    if (is_currency_def(node.left->result_def))
        return currency_to_real(node);
    // A value not known yet keeps its conversion, which the first pass turns into code or a
    // library call.
    if (node.left->kind != ordconstn)
        return nullptr;
    return trealconstnode::create(static_cast<double>(convert_constint_to_float(ordinal_value(node.left))),
                                  node.result_def);
}

// x * 10000 in floating point would round before the rounding to the image.
NodePtr lower_real_to_currency(ttypeconvnode& node)
{
    return create_helper_call_with_result("vlt_real_to_currency", make_parameters(std::move(node.left)),
                                          node.result_def);
}

// The type of a procedure variable that could hold the routine.
tprocvardef* make_procvar_def(const tnode& operand)
{
    const auto* routine = as<tabstractprocdef>(operand.result_def);
    tprocvardef* procvar = tprocvardef::create(routine->para_table->level);
    procvar->result_def = routine->result_def;
    procvar->calling_convention = routine->calling_convention;
    procvar->proc_options = routine->proc_options;
    procvar->proc_kind = routine->proc_kind;
    // The table that owns the routine decides the shape of the variable: a method needs its
    // instance along with the address, and a local routine is marked as such.
    if (routine->owner->table_kind == tabkind_object)
        procvar->proc_options.add(po_method_pointer);
    if (routine->owner->table_kind == tabkind_local)
        procvar->proc_options.add(po_local_routine_type);
    // A method named without an instance, as in a class-qualified name, supplies an address but no
    // object to go with it.
    if (operand.kind == loadn && !as<tloadnode>(operand).left)
        procvar->proc_options.add(po_address_only);

    // The new type owns its parameter table, so each parameter is copied and the routine's own
    // symbols stay where they are.
    for (const tparavarsym* parameter : routine->para_list) {
        tparavarsym* copy = tparavarsym::create(parameter->get_declared_name(), parameter->para_number,
                                                parameter->param_kind, parameter->var_type, parameter->var_options);
        copy->default_const_sym = parameter->default_const_sym;
        // The copies' names were checked as the routine was declared.
        add_symbol_to_symtable(copy, procvar->para_table);
    }
    // Has to follow the loop, since the list is built from the symbols just added to the table.
    procvar->build_parameter_list();
    return procvar;
}

// A dynamic array is a pointer to its first element, so dereferencing it yields the storage that
// an open array denotes.
NodePtr lower_dynarray_to_open_array(ttypeconvnode& node)
{
    NodePtr elements = tderefnode::create(converted_internally(std::move(node.left), void_pointer_def));
    elements->flags.add(na_internal_deref);
    typecheck_node(elements);
    // Set after the type check, which gives the dereference a type of its own from the untyped
    // pointer.
    elements->result_def = node.result_def;
    return elements;
}

// Builds a block that makes a temporary dynamic array, sets its length, copies the whole static
// array into it and yields the temporary. The length must be set before the copy, as that is what
// allocates the elements.
NodePtr lower_array_to_dynarray(ttypeconvnode& node)
{
    auto* array = as<tarraydef>(node.left->result_def);
    BlockBuilder block;
    const Temp result = block.add_temp(node.result_def);
    // Kept in memory because the helper receives the address of the length.
    const Temp length = block.add_temp(native_int_def, temp_in_memory);
    // Widened before the addition, so that the largest upper bound cannot overflow; an upper bound
    // of 4 gives a length of 5.
    block.assign(length, make_native_int_constant(int64_t{array->high_range} + 1));
    block.add(helper_call("vlt_dynarray_setlength", as_untyped_pointer(temp_ref(result)),
                          init_rtti_address(node.result_def), make_native_int_constant(1),
                          taddrnode::create_internal(temp_ref(length))));
    block.delete_temp(length);
    // The temporary holds a pointer to the elements. Viewed through it as the static array type,
    // they can be filled by one assignment.
    block.assign(retyped(tderefnode::create(as_untyped_pointer(temp_ref(result))), array), std::move(node.left));
    return block.finish_with_value(result);
}

// Passes the operand as the first argument and any further values after it. The operand is moved
// out, so whatever is needed from it must be fetched before the call.
template <class... Values>
NodePtr call_variant_helper(ttypeconvnode& node, std::string_view name, Values&&... more)
{
    return create_helper_call_with_result(name, make_parameters(std::move(node.left), std::forward<Values>(more)...),
                                          node.result_def);
}

NodePtr lower_dynarray_to_variant(ttypeconvnode& node)
{
    // Must be taken before the next line, which replaces the array type of the operand by an
    // untyped pointer.
    NodePtr type_info = init_rtti_address(node.left->result_def);
    convert_internally(node.left, void_pointer_def);
    return call_variant_helper(node, "vlt_dynarray_to_variant", std::move(type_info));
}

bool is_dispatchable(const tdef* interface)
{
    return interface->is_related(find_system_type("IDISPATCH")->type_def);
}

// Goes between an enumeration and a variant in two steps, each choosing its own kind. A direct
// conversion would be given the same kind again and never get further.
NodePtr convert_through_integer(NodePtr operand, tdef* target)
{
    return converted_internally(converted_internally(std::move(operand), native_int_def), target);
}

} // namespace

std::string_view conversion_kind_name(tconversionkind kind)
{
    // The names are indexed by the enumeration's value, so both must have the same order; the
    // assertion above checks the count alone.
    return kind < std::size(kind_names) ? kind_names[kind] : "<unknown>";
}

// A returned node replaces this one, whose operand has usually been moved into it. Null keeps the
// conversion, with its operand in place, for the first pass.
NodePtr ttypeconvnode::typecheck_by_kind()
{
    switch (conversion_kind) {
    case tc_string_2_string: return lower_string_to_string(*this);
    case tc_char_2_string: return lower_char_to_string(*this);
    case tc_chararray_2_string: return lower_chararray_to_string(*this);
    case tc_pchar_2_string:
    case tc_pwchar_2_string: return lower_pchar_to_string(*this);
    case tc_string_2_chararray: return lower_string_to_chararray(*this);
    case tc_char_2_chararray: return lower_char_to_chararray(*this);
    case tc_cstring_2_pchar: return lower_string_constant_to_pchar(*this);
    case tc_cstring_2_int: return fold_four_character_code(*this);
    case tc_char_2_char: return fold_character_width(*this);
    case tc_cchar_2_pchar:
        // The character becomes a string constant of the matching width first; from then on the
        // node is an ordinary string-to-PChar conversion, and its kind is changed to say so.
        wrap_in_type_conversion(left, is_pwidechar_def(result_def) ? widestring_def : shortstring_def);
        conversion_kind = tc_cstring_2_pchar;
        return lower_string_constant_to_pchar(*this);

    case tc_int_2_int: return scale_if_currency(*this);
    case tc_int_2_real: return lower_integer_to_real(*this);
    case tc_real_2_currency: return lower_real_to_currency(*this);

    // The target type is derived from the routine here, and the node itself stays for the first
    // pass.
    case tc_proc_2_procvar: result_def = make_procvar_def(*left); return nullptr;
    case tc_intf_2_guid: return tguidconstnode::create_for(*as<tobjectdef>(left->result_def));
    case tc_dynarray_2_openarray: return lower_dynarray_to_open_array(*this);
    case tc_array_2_dynarray: return lower_array_to_dynarray(*this);
    case tc_arrayconstructor_2_set:
        // Once the operand is a set, a fresh conversion to the wanted type picks the kind that
        // fits it.
        convert_array_constructor_to_set(left);
        return converted(std::move(left), result_def);
    case tc_set_2_set:
        // A constant set is rebuilt in the target type at once; any other set is converted in a
        // later pass.
        if (left->kind != setconstn)
            return nullptr;
        return tsetconstnode::create(as<tsetconstnode>(left)->value, result_def);

    case tc_variant_2_dynarray:
        return call_variant_helper(*this, "vlt_variant_to_dynarray", init_rtti_address(result_def));
    case tc_dynarray_2_variant: return lower_dynarray_to_variant(*this);
    case tc_variant_2_interface:
        // The interface type that decides on the helper is the target here, and the operand in the
        // opposite direction below.
        return call_variant_helper(*this, is_dispatchable(result_def) ? "vlt_variant_to_idispatch"
                                                                      : "vlt_variant_to_interface");
    case tc_interface_2_variant:
        return call_variant_helper(*this, is_dispatchable(left->result_def) ? "vlt_idispatch_to_variant"
                                                                            : "vlt_interface_to_variant");
    case tc_variant_2_enum: return convert_through_integer(std::move(left), result_def);
    case tc_enum_2_variant: return convert_through_integer(std::move(left), variant_def);
    default: return nullptr;
    }
}
