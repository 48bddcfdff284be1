// What becomes of a bracketed list: a set, or the elements of an array of const.
#include "base/scoped_value.h"
#include "nodes/expression_nodes.h"
#include "nodes/operators/target_arithmetic.h"

#include <algorithm>
#include <vector>

namespace {

// Turns the elements of a bracketed list into a set, or gives a value the type in which it travels
// in a variable argument list. For a set, the elements are type-checked in turn and handed to a
// builder, which sets bits for constants and keeps the rest as nodes, while an element type and a
// pair of bounds grow along the way. Finishing makes a constant set from these and adds the
// variable elements to it, so it has to come last. For an argument list, the kind of the value's
// type decides what it is converted to.
constexpr ConstantRange set_element_range{0, max_set_element};

// A subrange must not become the element type: the other elements would be checked against it.
tdef* widest_def_of_family(tdef* def)
{
    if (is_integer_def(def))
        return byte_def;
    if (is_char_def(def))
        return char_def;
    // A subrange of an enumeration widens to the whole enumeration; other types stay as they are.
    return def->def_kind == dk_enum ? base_enum_def(def) : def;
}

// Collects the elements. The set type is made last, just wide enough for all that they can be.
class SetBuilder {
public:
    void add(NodePtr element, NodePtr last);
    NodePtr finish(bool is_empty);

private:
    void add_value(NodePtr element);
    void add_range(NodePtr first, NodePtr last);
    void add_characters(const tstringconstnode& constant);
    void add_constants(const tconstint& first, const tconstint& last);
    void admit_type(tdef* def);
    void cover(const tconstint& first, const tconstint& last);
    void convert_element(NodePtr& element) const;

    SetBytes constants{};
    std::vector<NodePtr> variables;
    tdef* element_def = nullptr; // integer constants leave it open
    // The bounds start out crossed, so that the first call of cover sets both.
    int32_t low = max_set_element;
    int32_t high = 0;
};

void narrow_widechar(NodePtr& element)
{
    if (!is_widechar_def(element->result_def))
        return;
    // A constant is still an ordinal constant after the conversion. Anything else is reported, at
    // its own position, since it may be the far end of a range.
    wrap_in_type_conversion(element, char_def);
    if (element->kind != ordconstn) {
        scoped_value position(active_file_position, element->position);
        report_incompatible_types(widechar_def, char_def);
    }
}

void SetBuilder::add(NodePtr element, NodePtr last)
{
    scoped_value position(active_file_position, element->position);
    // A string constant stands for its characters only when it is alone; as a bound of a range it
    // fails the ordinal test below.
    if (!last && element->kind == stringconstn) {
        add_characters(as<tstringconstnode>(*element));
    } else if (!is_ordinal_def(element->result_def) || (last && !is_ordinal_def(last->result_def))) {
        emit_codegen_message(msg::ordinal_expected);
    } else if (last) {
        narrow_widechar(element);
        narrow_widechar(last);
        add_range(std::move(element), std::move(last));
    } else {
        narrow_widechar(element);
        add_value(std::move(element));
    }
}

void SetBuilder::add_value(NodePtr element)
{
    tdef* def = element->result_def;
    const bool is_constant = element->kind == ordconstn;
    // In Delphi mode an enumeration constant fixes the element type but covers only its own value.
    // Otherwise admit_type covers the whole type: for (red, green, blue), [green] gives the bounds
    // 0..2 instead of 1..1.
    if (is_constant && def->def_kind == dk_enum && active_settings.has(df_delphi))
        element_def = element_def ? element_def : widest_def_of_family(def);
    else if (!is_constant_int_node(element))
        admit_type(def);

    convert_element(element);
    if (element->kind == ordconstn)
        add_constants(ordinal_value(element), ordinal_value(element));
    else
        variables.push_back(tsetelementnode::create(std::move(element)));
}

void SetBuilder::add_range(NodePtr first, NodePtr last)
{
    if (element_def && !share_ordinal_base_type(last->result_def, element_def)) {
        emit_codegen_message_at(last->position, msg::set_element_conflict);
        return;
    }
    const bool is_constant = first->kind == ordconstn && last->kind == ordconstn;
    if (!is_constant) {
        // A variable bound may take any value of its type, so the full ranges of both types are
        // covered: with a Byte variable b, [b..10] covers 0..255.
        admit_type(first->result_def);
        admit_type(last->result_def);
    } else if (!is_integer_def(last->result_def)) {
        element_def = widest_def_of_family(last->result_def);
    }

    convert_element(first);
    convert_element(last);
    // convert_element leaves integer constants alone where the elements are integers, so a
    // variable range converts both bounds once more: in [b..10] the 10 becomes a Byte only here.
    if (first->kind == ordconstn && last->kind == ordconstn)
        add_constants(ordinal_value(first), ordinal_value(last));
    else
        variables.push_back(
            tsetelementnode::create(converted(std::move(first), element_def), converted(std::move(last), element_def)));
}

void SetBuilder::add_characters(const tstringconstnode& constant)
{
    if (constant.is_wide() || (element_def && !is_char_def(element_def))) {
        emit_codegen_message(msg::set_element_conflict);
        return;
    }
    element_def = char_def;
    // Read as unsigned, so that #200 is element 200 and not a negative number. An empty string
    // adds no element but still makes this a set of Char.
    for (const unsigned char character : constant.text)
        add_constants(character, character);
}

void SetBuilder::add_constants(const tconstint& first, const tconstint& last)
{
    // A reversed range such as [5..3] holds no elements and is no error.
    if (last < first)
        return;
    // Has to precede the loop, which indexes the 32 bytes without a test of its own.
    if (!set_element_range.contains({first, last})) {
        emit_message(msg::illegal_set_constructor);
        return;
    }
    cover(first, last);
    bool has_duplicate = false;
    // Element 10 is bit 2 of byte 1, so its mask is 4. A range that repeats several elements is
    // reported once, after the loop.
    for (uint64_t element = first.value; element <= last.value; ++element) {
        const auto bit = static_cast<uint8_t>(1U << element % 8);
        has_duplicate |= (constants[element / 8] & bit) != 0;
        constants[element / 8] |= bit;
    }
    if (has_duplicate)
        emit_message(msg::illegal_set_constructor);
}

void SetBuilder::admit_type(tdef* def)
{
    if (!element_def)
        element_def = widest_def_of_family(def);
    // The first type fixes element_def; later ones only widen the bounds. A ShortInt has the range
    // -128..127, so it covers everything from 0 to the top.
    const ConstantRange range = get_def_range(def);
    // A negative element wraps around to the top.
    cover(range.low, range.low < 0 ? set_element_range.high : range.high);
}

void SetBuilder::cover(const tconstint& first, const tconstint& last)
{
    // A type such as LongInt reaches far beyond what a set can hold, so its ends are cut off here.
    auto clamped = [](const tconstint& value) {
        return static_cast<int32_t>(std::clamp(value, set_element_range.low, set_element_range.high).value);
    };
    low = std::min(low, clamped(first));
    high = std::max(high, clamped(last));
}

// An integer constant keeps its value for the range test, which 300 would pass as the Byte 44.
void SetBuilder::convert_element(NodePtr& element) const
{
    tdef* def = element_def ? element_def : byte_def;
    if (!is_constant_int_node(element) || !is_integer_def(def))
        wrap_in_type_conversion(element, def);
}

NodePtr SetBuilder::finish(bool is_empty)
{
    // The type is still open if only integer constants were accepted. An empty list keeps it null.
    if (!is_empty && !element_def)
        element_def = byte_def;
    // With nothing covered, low is still above high, and the minimum turns the pair into 0..0.
    NodePtr set =
        typechecked(tsetconstnode::create(constants, tsetdef::create(element_def, std::min(low, high), high)));
    for (NodePtr& element : variables)
        set = typechecked(taddnode::create(addn, std::move(set), std::move(element)));
    return set;
}

// The type that an element is passed as; null if it cannot be passed.
tdef* variadic_def(const tnode& element, bool c_varargs)
{
    tdef* def = element.result_def;
    switch (def->def_kind) {
    case dk_array:
        return is_char_array(def) ? char_pointer_def : is_widechar_array(def) ? widechar_pointer_def : nullptr;
    case dk_pointer: return def;
    case dk_enum: return longint_def;
    case dk_procvar: return void_pointer_def;
    case dk_ord:
        if (is_void_def(def))
            return nullptr;
        // A LongWord above High(LongInt) is an Int64 element, so that it keeps its value; a variable may be one.
        if (!c_varargs && has_ord_kind(def, {ord_dword}) &&
            (element.kind != ordconstn || !get_def_range(longint_def).contains(ordinal_value(element))))
            return int64_def;
        // Smaller integers travel as LongInt. So does a LongWord constant such as 5, while
        // 3000000000 has already left as an Int64 above, unless C varargs are wanted.
        if (is_integer_def(def) && !is_64bit_integer_def(def))
            return longint_def;
        return c_varargs && is_currency_def(def) ? s64real_def : def;
    case dk_float: return c_varargs ? s64real_def : widest_real_def;
    case dk_string: return c_varargs ? char_pointer_def : def;
    case dk_classref: return c_varargs ? void_pointer_def : def;
    // Classes and interfaces pass as they are, but an instance of an object type does not, and C
    // varargs take none of them.
    case dk_object: return c_varargs || is_object(def) ? nullptr : def;
    case dk_variant: return c_varargs ? nullptr : def;
    default: return nullptr;
    }
}

} // namespace

void convert_array_constructor_to_set(NodePtr& node)
{
    if (node->kind != arrayconstructn)
        report_internal_error(200205105);
    auto& constructor = as<tarrayconstructornode>(*node);
    // Read before the loop, which moves the elements out of the links.
    const bool is_empty = !constructor.left;

    SetBuilder builder;
    for (tarrayconstructornode* link = &constructor; link && link->left; link = link->next()) {
        NodePtr element = std::move(link->left);
        NodePtr last;
        if (element->kind == arrayconstructrangen) {
            last = std::move(as<tbinarynode>(element)->right);
            element = std::move(as<tbinarynode>(element)->left);
        }
        typecheck_present(element, last);
        mark_read(element);
        if (last)
            mark_read(last);
        // An error ends the collection, but finish still runs, so the caller gets a set node in
        // place of the list.
        if (codegen_error_flag)
            break;
        builder.add(std::move(element), std::move(last));
    }
    node = builder.finish(is_empty);
}

void convert_for_array_of_const(NodePtr& node, ArgumentList list)
{
    const bool c_varargs = list == args_c_varargs;
    typecheck_node(node);
    // A string literal is typed as an array of Char, which variadic_def would turn into a
    // character pointer, so it becomes an AnsiString before that.
    if (!c_varargs && node->kind == stringconstn) {
        convert_internally(node, ansistring_def);
        return;
    }
    tdef* def = variadic_def(*node, c_varargs);
    if (!def) {
        emit_codegen_message_at(node->position, msg::wrong_array_constructor_type,
                                node->result_def->get_type_display_name());
        return;
    }
    if (c_varargs && node->kind == realconstn && !node->flags.has(na_explicit))
        emit_codegen_message_at(node->position, msg::real_constant_widened_for_varargs);

    // A LongWord that a LongInt holds travels as one, which is no range error.
    const tdefkind kind = node->result_def->def_kind;
    if (kind == dk_array || kind == dk_enum || is_integer_def(node->result_def))
        convert_internally(node, def);
    else
        wrap_in_type_conversion(node, def);
}
