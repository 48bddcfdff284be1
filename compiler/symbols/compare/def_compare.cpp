// The conversion rules of the language: one function for each kind of target type, which looks at the source. The
// first rule that applies wins. Levels matter in detail, because overloads are chosen by them.

#include "symbols/def_compare.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "symbols/def_utils.h"
#include "symbols/syms/routine_symbol.h"
#include "symbols/symtable.h"

namespace {

// The default-constructed value is the refusal: its level is eql_incompatible, and that level is
// what the callers test for.
constexpr DefComparison incompatible{};
constexpr DefComparison equal{eql_equal, tc_equal};

// A conversion that names no level gets eql_convert_1. Rules that pass eql_incompatible as the
// level refuse the implicit conversion but still tell the caller which conversion it would have
// been.
constexpr DefComparison convert(tconversionkind conversion, tequalitylevel level = eql_convert_1)
{
    return {level, conversion};
}

// Both arguments are evaluated before the call, whatever the condition says. The result must
// therefore be harmless to compute when the condition is false, and casts of the source belong
// inside the condition, behind their own && guard.
constexpr DefComparison when(bool condition, DefComparison result)
{
    return condition ? result : incompatible;
}

// True if at least one of the given switches is on, so a list of dialects reads as "in this one or
// that one".
bool in_mode(ModeSwitchSet modes)
{
    return active_settings.mode_switches.has_any(modes);
}

/// The kind that "string" means at this place in the source.
tstringkind default_string_kind()
{
    return active_settings.has(ls_long_strings) ? sk_ansi : sk_short;
}

bool is_character_pointer(const tdef* def)
{
    return is_pchar_def(def) || is_pwidechar_def(def);
}

bool is_character_array(const tdef* def)
{
    return is_char_array(def) || is_widechar_array(def);
}

/// Packing changes nothing for characters.
bool has_packed_elements(const tdef* def)
{
    return is_bitpacked_array(def) && !is_character_array(def);
}

// The values index both the rows and the columns of ordinal_conversions. Reordering them, or
// adding one, means changing the table in the same way.
enum OrdinalClass : uint8_t { oc_void, oc_char, oc_integer, oc_boolean };

// Void, character and boolean are asked for by name and whatever is left counts as an integer. A
// new ordinal kind would land there without any warning.
OrdinalClass ordinal_class(const tdef* def)
{
    return is_void_def(def) ? oc_void : is_any_char_def(def) ? oc_char : is_boolean_def(def) ? oc_boolean : oc_integer;
}

/// Only the diagonal is implicit.
constexpr tconversionkind ordinal_conversions[4][4] = {
    // to void       to char          to integer       to boolean
    {tc_not_possible, tc_not_possible, tc_not_possible, tc_not_possible}, // from void
    {tc_not_possible, tc_char_2_char, tc_int_2_int, tc_int_2_bool},       // from char
    {tc_not_possible, tc_int_2_int, tc_int_2_int, tc_int_2_bool},         // from integer
    {tc_not_possible, tc_bool_2_int, tc_bool_2_int, tc_bool_2_bool},      // from boolean
};

/// The rules for one source, which is neither null nor the target itself.
class ConversionRules {
public:
    ConversionRules(const tdef* source, tnodekind node, tcomparedefflags flags)
        : source(source), node(node), flags(flags), is_explicit(flags.has(cdf_explicit))
    {
    }

    // Picks the rule by the kind of the target, and each rule then switches on the kind of the
    // source. The casts here rely on def_kind naming the real class of the object. Target kinds
    // that are not listed accept nothing, which leaves compare_defs_full to look for an operator.
    DefComparison to(const tdef& target) const
    {
        switch (target.def_kind) {
        case dk_ord: return to_ordinal(as<torddef>(target));
        case dk_string: return to_string(as<tstringdef>(target));
        case dk_float: return to_float(as<tfloatdef>(target));
        case dk_enum: return to_enum(as<tenumdef>(target));
        case dk_array: return to_array(as<tarraydef>(target));
        case dk_pointer: return to_pointer(as<tpointerdef>(target));
        case dk_set: return to_set(as<tsetdef>(target));
        case dk_procvar: return to_procvar(as<tprocvardef>(target));
        case dk_object: return to_object(as<tobjectdef>(target));
        case dk_classref: return to_class_reference(as<tclassrefdef>(target));
        case dk_file: return to_file(as<tfiledef>(target));
        case dk_variant: return to_variant(as<tvariantdef>(target));
        // An interface converts to the GUID record and to no other. Two different record types
        // never match here, whatever their fields; a record matches itself through the identity
        // test in compare_defs_full, before this rule is asked.
        case dk_record: return when(is_interface(source) && &target == guid_record_def, convert(tc_intf_2_guid));
        // A formal parameter takes a source of any kind except an error type. The level is
        // eql_convert_2, so an overload whose parameter type matches more closely wins.
        case dk_formal:
            return source->def_kind == dk_formal ? equal
                                                 : when(source->def_kind != dk_error, convert(tc_equal, eql_convert_2));
        default: return incompatible;
        }
    }

private:
    DefComparison to_ordinal(const torddef& target) const
    {
        // Pointers, routine variables, class references and implicit-pointer objects share this
        // answer. They become a number by a cast alone, and nil then needs no integer conversion.
        const DefComparison address_cast = when(is_explicit, convert(node == niln ? tc_equal : tc_int_2_int));
        switch (source->def_kind) {
        case dk_ord: return ordinal_to_ordinal(target);
        case dk_enum: return when(is_explicit, convert(tc_int_2_int));
        // A float reaches no ordinal type but Currency, not even with a cast.
        case dk_float: return when(is_currency_def(&target), convert(tc_real_2_currency, eql_convert_2));
        case dk_pointer:
        case dk_procvar:
        case dk_classref: return address_cast;
        case dk_object: return when(is_implicit_pointer_object(source), address_cast);
        case dk_array: return when(in_mode({df_mac}) && node == stringconstn, convert(tc_cstring_2_int, eql_convert_3));
        default: return incompatible;
        }
    }

    // Two defs of the same ord_kind may still be different subranges. With one kind, a source of
    // 0..5 and a target of 0..10 are equal, while 0..10 into 0..5 is a conversion. Across kinds, a
    // source that fits the target gets eql_convert_1 and one that may lose values gets
    // eql_convert_3, so overloads prefer the type that holds everything.
    DefComparison ordinal_to_ordinal(const torddef& target) const
    {
        const OrdinalClass from = ordinal_class(source);
        const OrdinalClass to = ordinal_class(&target);
        const bool fits = is_def_range_within(source, &target);
        if (as<torddef>(source)->ord_kind == target.ord_kind)
            return fits || from == oc_void || from == oc_boolean ? equal : convert(tc_int_2_int);
        // Without a cast the two classes must be the same, so a character does not turn into an
        // integer by itself. Void has tc_not_possible even on the diagonal, which the next line
        // turns into a refusal.
        const tconversionkind conversion = from == to || is_explicit ? ordinal_conversions[from][to] : tc_not_possible;
        return when(conversion != tc_not_possible, convert(conversion, fits ? eql_convert_1 : eql_convert_3));
    }

    // The order of the tests matters: strings, characters and character arrays convert in every
    // dialect, while the pointer rules at the end are cut off for TP.
    DefComparison to_string(const tstringdef& target) const
    {
        const tstringkind kind = target.string_kind;
        if (source->def_kind == dk_string)
            return string_to_string(as<tstringdef>(*source), target);
        if (is_any_char_def(source))
            return convert(tc_char_2_string);
        if (is_char_array(source) || is_open_char_array(source))
            return char_array_to_string(kind);
        if (is_widechar_array(source) || is_open_widechar_array(source)) {
            constexpr int32_t short_string_as_wide = 2 * max_shortstring_length;
            const bool is_long =
                kind == sk_short && !is_open_array(source) && source->get_size() > short_string_as_wide;
            return convert(tc_chararray_2_string, kind == sk_wide ? eql_convert_1
                                                  : is_long       ? eql_convert_2
                                                                  : eql_convert_3);
        }
        if (in_mode({df_tp}))
            return incompatible;
        // The string kind that "string" currently means is preferred. With long strings on, a
        // PChar goes to an AnsiString at eql_convert_1 and to a short string at eql_convert_2;
        // with them off it is the other way round.
        if (is_pchar_def(source))
            return convert(tc_pchar_2_string, kind == default_string_kind() ? eql_convert_1 : eql_convert_2);
        return when(is_pwidechar_def(source),
                    convert(tc_pwchar_2_string, kind == sk_wide ? eql_convert_1 : eql_convert_3));
    }

    DefComparison string_to_string(const tstringdef& from, const tstringdef& target) const
    {
        const bool from_wide = is_any_wide_string(&from);
        const bool to_wide = is_any_wide_string(&target);
        const bool same_kind = from.string_kind == target.string_kind;
        // The two wide kinds hold the same characters. A narrow kind turns each one above #255 into '?', so it must
        // not be the better choice.
        if (from_wide && to_wide && !same_kind)
            return convert(tc_string_2_string, eql_convert_1);
        // A constant can be stored in either narrow form, so a narrow constant counts as equal for
        // each narrow kind and the choice is left to the other arguments. Widening it costs
        // eql_convert_2. A wide constant going to a narrow kind gets eql_convert_3, because
        // characters may be lost.
        if (node == stringconstn)
            return same_kind ? equal
                             : convert(tc_string_2_string, from_wide ? eql_convert_3
                                                           : to_wide ? eql_convert_2
                                                                     : eql_equal);
        // Short strings carry their maximum length in the type: String[10] and String[20] are the
        // same kind but still need a conversion. For the other kinds the length plays no part.
        if (same_kind)
            return from.string_kind != sk_short || from.string_length == target.string_length
                       ? equal
                       : convert(tc_string_2_string);
        // The level refuses the implicit conversion, but the result still names tc_string_2_string
        // for a caller that looks at the conversion itself.
        if (from.string_kind == sk_long)
            return convert(tc_string_2_string, eql_incompatible);
        // Ranks the two remaining choices for a source. AnsiString prefers a wide target to a
        // short one, and both short and wide strings prefer AnsiString to each other.
        const bool is_next_best = from.string_kind == sk_ansi ? to_wide : target.string_kind == sk_ansi;
        return convert(tc_string_2_string, is_next_best ? eql_convert_2 : eql_convert_3);
    }

    // The source has one-byte characters. A wide target always gets eql_convert_3, so an overload
    // with a narrow string is chosen before it.
    DefComparison char_array_to_string(tstringkind kind) const
    {
        if (kind == sk_wide)
            return convert(node == stringconstn ? tc_string_2_string : tc_chararray_2_string, eql_convert_3);
        // Constants leave before the size tests, so a constant that is longer than a short string
        // is not refused here.
        if (node == stringconstn)
            return convert(tc_string_2_string, kind == default_string_kind() ? eql_equal : eql_convert_1);
        const bool is_open = is_open_array(source);
        // The length of an open array is unknown at compile time, so it never counts as fitting.
        const bool fits_short = !is_open && source->get_size() <= max_shortstring_length;
        // A fixed array that is too long for a short string keeps its conversion but gets the
        // level eql_incompatible, so it is not chosen implicitly.
        if (kind == sk_short && !is_open)
            return convert(tc_chararray_2_string, fits_short ? eql_convert_1 : eql_incompatible);
        // An array of 10 characters prefers the short string: eql_convert_1 from the line above
        // against eql_convert_2 for AnsiString. An open array, or one longer than
        // max_shortstring_length, gets eql_convert_1 for AnsiString instead.
        return convert(tc_chararray_2_string, kind == sk_ansi && !fits_short ? eql_convert_1 : eql_convert_2);
    }

    // Integers come in at eql_convert_4, far below the float sources, so an overload with an
    // integer parameter that fits is preferred to one with a float. Currency is tested separately,
    // and the other ordinals, such as characters and booleans, are refused.
    DefComparison to_float(const tfloatdef& target) const
    {
        // In these dialects a cast keeps the bits instead of the value.
        if (is_integer_def(source))
            return when(!is_explicit || flags.has(cdf_internal) || !in_mode({df_delphi, df_tp}),
                        convert(tc_int_2_real, eql_convert_4));
        if (is_currency_def(source))
            return convert(tc_int_2_real, eql_convert_2);
        if (source->def_kind != dk_float)
            return incompatible;
        if (as<tfloatdef>(source)->float_kind == target.float_kind)
            return equal;
        // Losing precision costs a level: Single to Double (4 to 8 bytes) is eql_convert_1, Double
        // to Single is eql_convert_2. A Delphi cast between different float kinds is refused
        // unless the source is a real constant.
        return when(node == realconstn || !is_explicit || !in_mode({df_delphi}),
                    convert(tc_real_2_real, target.get_size() < source->get_size() ? eql_convert_2 : eql_convert_1));
    }

    DefComparison to_enum(const tenumdef& target) const
    {
        switch (source->def_kind) {
        case dk_enum: {
            // A distinct copy shares the elements of its original.
            const tenumdef* from = as<tenumdef>(source)->get_root_def();
            const tenumdef* to = target.get_root_def();
            // A constant may belong to another def of the same enumeration, recognised by the
            // shared first element. The null test keeps two enumerations without elements from
            // matching each other.
            const bool is_element = node == ordconstn && from->first_enum && from->first_enum == to->first_enum;
            return when(is_explicit || from == to || is_element, convert(tc_int_2_int));
        }
        case dk_ord: return when(is_explicit, convert(tc_int_2_int));
        case dk_pointer: return when(is_explicit && in_mode({df_delphi}), convert(tc_int_2_int));
        case dk_variant: return convert(tc_variant_2_enum);
        default: return incompatible;
        }
    }

    DefComparison to_array(const tarraydef& target) const
    {
        // One element can be passed as an open array.
        const tdef* element = target.element_def;
        // This comes before the switch, so an array source that is itself the element type of the
        // target is taken as one element, not compared as a list of elements. The kind is compared
        // first, as a cheap way to skip the full comparison.
        if (is_open_array(&target) && has_def_kind(element, source->def_kind) && are_defs_equal(source, element))
            return convert(tc_equal);

        switch (source->def_kind) {
        case dk_array: return array_to_array(as<tarraydef>(*source), target);
        case dk_variant: return when(is_dynamic_array(&target), convert(tc_variant_2_dynarray));
        case dk_record: return when(is_array_of_const(&target) && are_defs_equal(source, element), convert(tc_equal));
        case dk_pointer:
            // A dynamic array variable holds a pointer, so nil and untyped pointers go in
            // unchanged. A typed pointer is no dynamic array, even when it points to the element
            // type.
            if (is_dynamic_array(&target))
                return when(node == niln || is_untyped_pointer_def(source), convert(tc_equal));
            // A pointer to the element type can stand for an array whose first index is 0, since
            // both then begin at the same element.
            return when(is_zero_based_array(&target) && are_defs_equal(as<tpointerdef>(source)->pointed_def, element),
                        convert(tc_pointer_2_array));
        case dk_ord:
            return when(is_char_array(&target) && is_char_def(source), convert(tc_char_2_chararray, eql_convert_2));
        case dk_string: return when(is_character_array(&target), convert(tc_string_2_chararray));
        default: return incompatible;
        }
    }

    // The tests run from special sources to plain ones. Constructors, array of const and string
    // constants must be settled before the element types are compared, because their elements may
    // differ from those of the target and still be accepted.
    DefComparison array_to_array(const tarraydef& from, const tarraydef& target) const
    {
        // Packed and unpacked arrays lay out their elements differently, so neither can stand for
        // the other, even if the element types are equal.
        if (has_packed_elements(&from) != has_packed_elements(&target))
            return incompatible;
        if (is_open_array(&target) && is_array_constructor(&from))
            return constructor_to_open_array(from.element_def, target.element_def);
        if (is_array_of_const(&target)) {
            if (is_array_of_const(&from) || is_array_constructor(&from))
                return equal;
            return when(are_defs_equal(target.element_def, from.element_def), convert(tc_equal));
        }
        if (node == stringconstn && is_character_array(&target))
            return convert(tc_string_2_chararray);
        // From here on the element types are known to be equal, and only the form of the two
        // arrays is left to decide.
        if (!are_defs_equal(from.element_def, target.element_def))
            return incompatible;

        if (is_dynamic_array(&target)) {
            if (is_dynamic_array(&from))
                return equal;
            // A fixed array is copied into a dynamic one only in the dialects with value-like
            // arrays, and only if it starts at 0 as every dynamic array does.
            return when(in_mode({df_vlt, df_objvlt}) && is_zero_based_array(&from),
                        convert(tc_array_2_dynarray, eql_convert_2));
        }
        if (is_open_array(&target)) {
            if (is_dynamic_array(&from))
                return convert(tc_dynarray_2_openarray, eql_convert_2);
            // When a call is checked, a fixed array fits an open array parameter. When two
            // signatures are compared, cdf_para_compare is set and only another open array will
            // do: "array of Byte" and "array[0..3] of Byte" are different parameters.
            return when(is_open_array(&from) || !flags.has(cdf_para_compare), equal);
        }
        // The mirror image of the rule above, under the same restriction: in a comparison of
        // signatures an open array does not match a fixed one.
        if (is_open_array(&from) && !flags.has(cdf_para_compare))
            return equal;
        // The Delphi and TP dialects go by the name of an array type, the others by its shape.
        return when(!in_mode({df_delphi, df_tp}) && from.low_range == target.low_range &&
                        from.high_range == target.high_range && are_defs_equal(from.range_def, target.range_def),
                    equal);
    }

    // A constructor has no declared type of its own, so its element type is compared with that of
    // the target by a nested compare_defs_full. Elements that are equal give eql_convert_1. Any
    // element conversion, good or bad, gives eql_convert_2, so the level of the elements is not
    // passed on.
    static DefComparison constructor_to_open_array(const tdef* from_element, const tdef* to_element)
    {
        if (is_void_def(from_element)) // []
            return convert(tc_equal);
        const DefComparison elements =
            compare_defs_full(from_element, to_element, arrayconstructn, {cdf_allow_operator, cdf_allow_variant});
        if (elements.level >= eql_equal)
            return convert(tc_equal);
        return when(elements.level > eql_incompatible, convert(elements.conversion, eql_convert_2));
    }

    DefComparison to_pointer(const tpointerdef& target) const
    {
        const bool to_untyped = is_untyped_pointer_def(&target);
        // Delphi casts turn nearly any ordinal into a pointer, and so do conversions that the
        // compiler inserts itself with cdf_internal. Elsewhere a cast needs an integer source.
        const bool casts_anything = (is_explicit && in_mode({df_delphi})) || flags.has(cdf_internal);
        switch (source->def_kind) {
        case dk_array: return array_to_pointer(as<tarraydef>(*source), target);
        case dk_pointer: return pointer_to_pointer(as<tpointerdef>(*source), target);
        case dk_ord:
            // These rules need no cast, so they are limited to constants and constructors. An
            // integer constant in Delphi gets eql_convert_5, so that any better overload is taken
            // before the pointer.
            if (node == arrayconstructn || node == ordconstn) {
                if (is_any_char_def(source) && is_character_pointer(&target))
                    return convert(tc_cchar_2_pchar);
                if (in_mode({df_delphi}) && is_integer_def(source))
                    return convert(tc_cord_2_pointer, eql_convert_5);
            }
            return when(!is_void_def(source) && (casts_anything || (is_explicit && is_integer_def(source))),
                        convert(tc_int_2_int));
        case dk_enum: return when(casts_anything, convert(tc_int_2_int));
        case dk_string:
            if (node == stringconstn && is_character_pointer(&target))
                return convert(tc_cstring_2_pchar, eql_convert_2);
            // A cast hands out the characters of the string as they are, so the widths must agree:
            // AnsiString to PChar and wide strings to PWideChar, never crosswise.
            return when(is_explicit && ((is_pchar_def(&target) && is_ansistring_def(source)) ||
                                        (is_pwidechar_def(&target) && is_any_wide_string(source))),
                        convert(tc_ansistring_2_pchar));
        case dk_proc:
            return when(in_mode({df_mac_procvar}) && as<tprocdef>(source)->is_address_only(),
                        convert(tc_proc_2_procvar, eql_convert_2));
        // A pointer holds one address. A routine variable that carries more than that, such as a
        // method with its instance, would lose a part and is refused.
        case dk_procvar:
            return when((to_untyped || in_mode({df_mac_procvar})) && as<tprocvardef>(source)->is_address_only(),
                        convert(tc_equal));
        case dk_object: return when(to_untyped && is_implicit_pointer_object(source), convert(tc_equal, eql_convert_2));
        case dk_classref: return when(to_untyped, convert(tc_equal, eql_convert_2));
        default: return incompatible;
        }
    }

    // Text constants are tested first, since their target is a character pointer whatever the
    // element type says. The last rule lets a Delphi dynamic array pass as any pointer, without
    // looking at what it points to.
    DefComparison array_to_pointer(const tarraydef& from, const tpointerdef& target) const
    {
        const bool is_text = node == stringconstn || (node == arrayconstructn && is_char_def(from.element_def));
        if (is_text && is_character_pointer(&target))
            return convert(tc_cstring_2_pchar, eql_convert_2);
        if ((is_zero_based_array(&from) || is_open_array(&from)) &&
            are_defs_equal(from.element_def, target.pointed_def))
            return convert(tc_array_2_pointer, node == stringconstn ? eql_convert_2 : eql_convert_1);
        return when(in_mode({df_delphi}) && is_dynamic_array(&from), equal);
    }

    static DefComparison pointer_to_pointer(const tpointerdef& from, const tpointerdef& target)
    {
        if (from.is_far != target.is_far)
            return incompatible;
        // The type behind a forward declaration is not known yet, so there is nothing to compare.
        // The two pointers match only if they have the same type symbol.
        if (target.type_sym && target.pointed_def->def_kind == dk_forward)
            return when(from.type_sym == target.type_sym, equal);
        if (are_defs_equal(from.pointed_def, target.pointed_def))
            return equal;
        // A pointer to a descendant can be used where a pointer to its ancestor is expected, but
        // not the other way round.
        if (from.pointed_def->is_related(target.pointed_def))
            return convert(tc_equal);
        // Character pointers get the weaker level on purpose. With long strings on, a PChar
        // argument finds AnsiString at eql_convert_1 and Pointer at eql_convert_2, so the string
        // overload is chosen; a PInteger goes to Pointer at eql_convert_1.
        if (is_void_def(target.pointed_def))
            return convert(tc_equal, is_character_pointer(&from) ? eql_convert_2 : eql_convert_1);
        // An untyped pointer fits every typed one. PWideChar is ranked lower, so between overloads
        // with PChar and PWideChar the choice is clear.
        return when(is_void_def(from.pointed_def) || from.pointed_def->def_kind == dk_formal,
                    convert(tc_equal, is_pwidechar_def(&target) ? eql_convert_2 : eql_convert_1));
    }

    DefComparison to_set(const tsetdef& target) const
    {
        if (source->def_kind != dk_set)
            return when(is_array_constructor(source), convert(tc_arrayconstructor_2_set));
        const auto& from = as<tsetdef>(*source);
        // A set without an element type is the empty set, which converts to and from every set.
        // The test must come before the element types are used below.
        if (!from.element_def || !target.element_def)
            return convert(tc_set_2_set);
        // Equal sets must also be stored alike: same base, same upper bound, same size. Sets over
        // one ordinal base type that differ in any of these are converted by the last rule.
        if (from.set_base == target.set_base && from.set_max == target.set_max &&
            from.get_size() == target.get_size() && are_defs_equal(from.element_def, target.element_def))
            return equal;
        return when(share_ordinal_base_type(from.element_def, target.element_def), convert(tc_set_2_set));
    }

    DefComparison to_procvar(const tprocvardef& target) const
    {
        switch (source->def_kind) {
        case dk_pointer:
            // For a plain routine variable nil is just an empty address. One that holds more than
            // an address needs its own conversion.
            if (node == niln)
                return convert(target.is_address_only() ? tc_equal : tc_nil_2_methodprocvar);
            return when(in_mode({df_pointer_to_procvar}) && is_untyped_pointer_def(source) && target.is_address_only(),
                        convert(tc_equal));
        case dk_proc:
            // Naming a routine where a variable is expected works only in the TP and Mac dialects.
            // The level function never returns more than eql_equal, so this test accepts matching
            // signatures and nothing weaker.
            return when(in_mode({df_tp_procvar, df_mac_procvar}) &&
                            get_proc_to_procvar_level(as<tprocdef>(source), &target) >= eql_equal,
                        convert(tc_proc_2_procvar));
        case dk_procvar: return when(get_proc_to_procvar_level(as<tprocvardef>(source), &target) >= eql_equal, equal);
        default: return incompatible;
        }
    }

    /// What may stand for any class, interface or class reference.
    DefComparison untyped_to_reference() const
    {
        if (in_mode({df_delphi}) && is_untyped_pointer_def(source))
            return convert(tc_equal, eql_convert_2);
        return when(node == niln, convert(tc_equal));
    }

    // The ancestor test comes first because it also covers objects that are held by value.
    // Everything after it deals in references, so such objects stop at the next test.
    DefComparison to_object(const tobjectdef& target) const
    {
        if (source->is_related(&target))
            return convert(tc_equal);
        if (!target.is_held_by_reference())
            return incompatible;
        if (const DefComparison untyped = untyped_to_reference(); untyped.level != eql_incompatible)
            return untyped;
        // An ancestor may be the one that implements the interface, so the search climbs the
        // parents. The level is eql_convert_2: an overload that takes an ancestor class, at
        // eql_convert_1, is preferred to one that takes the interface.
        if (is_interface(&target) && is_class(source)) {
            for (const auto* object = as<tobjectdef>(source); object; object = object->parent)
                if (object->find_implemented_interface(&target))
                    return convert(tc_class_2_intf, eql_convert_2);
            return incompatible;
        }
        if (is_interface(&target) && source->def_kind == dk_variant)
            return convert(tc_variant_2_interface, eql_convert_2);
        return when(source->def_kind == dk_ord && in_mode({df_delphi}) && is_explicit, convert(tc_int_2_int));
    }

    DefComparison to_class_reference(const tclassrefdef& target) const
    {
        // As with pointers, a forward target can only be compared by its type symbol. This comes
        // before the test of the source kind, so nil does not get through to the rule for untyped
        // sources.
        if (target.type_sym && target.pointed_def->def_kind == dk_forward)
            return when(source->type_sym == target.type_sym, equal);
        if (source->def_kind != dk_classref)
            return untyped_to_reference();
        const tdef* from_class = as<tclassrefdef>(source)->pointed_def;
        if (are_defs_equal(from_class, target.pointed_def))
            return equal;
        // Class references that are not related keep the conversion tc_equal but get the level
        // eql_incompatible, so they need a cast.
        return convert(tc_equal,
                       is_explicit || from_class->is_related(target.pointed_def) ? eql_convert_1 : eql_incompatible);
    }

    DefComparison to_file(const tfiledef& target) const
    {
        if (source->def_kind != dk_file)
            return incompatible;
        const auto& from = as<tfiledef>(*source);
        // Text files match nothing but text files. Typed and untyped files can stand for each
        // other.
        if (from.file_kind != target.file_kind)
            return when(from.file_kind != ftk_text && target.file_kind != ftk_text, convert(tc_equal));
        // A file of void is "TypedFile", which stands for every typed file.
        return when(from.file_kind != ftk_typed || from.element_def == void_def || target.element_def == void_def ||
                        are_defs_equal(from.element_def, target.element_def),
                    equal);
    }

    // Strings, floats and most ordinals are refused here on purpose of the rule set:
    // compare_defs_full then looks for an assignment operator, which may_use_operator permits for
    // variants under the same cdf_allow_variant flag.
    DefComparison to_variant(const tvariantdef& target) const
    {
        if (!flags.has(cdf_allow_variant))
            return incompatible;
        switch (source->def_kind) {
        case dk_array: return when(is_dynamic_array(source), convert(tc_dynarray_2_variant));
        case dk_enum: return convert(tc_enum_2_variant);
        case dk_object: return when(is_interface(source), convert(tc_interface_2_variant));
        case dk_variant:
            // An OleVariant is accepted as a Variant without change. The opposite direction is not
            // granted here, so it too depends on an operator.
            return when(as<tvariantdef>(source)->variant_kind == vk_olevariant && target.variant_kind == vk_variant,
                        convert(tc_equal));
        default: return incompatible;
        }
    }

    const tdef* const source;
    const tnodekind node;
    const tcomparedefflags flags;
    const bool is_explicit;
};

/// Types can refer to themselves through pointers, so a comparison may come back to the pair it started from. Nothing
/// has told the two apart on the way, so they count as equal there.
DefComparison compare_possibly_recursive(const ConversionRules& rules, const tdef* source, const tdef* target)
{
    // The pairs under comparison form a linked list through the stack frames of the nested calls,
    // so nothing is allocated.
    struct PendingPair {
        const tdef* source;
        const tdef* target;
        const PendingPair* outer;
    };
    // The head is static because a nested comparison starts from a new call of compare_defs_full
    // and has no other way to see the outer pairs.
    static const PendingPair* innermost = nullptr;

    for (const PendingPair* pair = innermost; pair; pair = pair->outer)
        if (pair->source == source && pair->target == target)
            return equal;
    const PendingPair pair{source, target, innermost};
    // The new pair must be built first, since it copies the old head as its outer link. Being
    // declared last, this guard is also destroyed first, so the head no longer points to the pair
    // when the pair goes away.
    const scoped_value pending(innermost, &pair);
    return rules.to(*target);
}

// Keeps the operator search away from cases the language decides by itself. Two simple types, such
// as an integer and an enumeration, never get that far: one side must be an array, record, string
// or object. Variants follow their own flag and skip that test.
bool may_use_operator(const tdef* source, const tdef* target, tcomparedefflags flags)
{
    if (source->def_kind == dk_variant || target->def_kind == dk_variant)
        return flags.has(cdf_allow_variant);
    if (source->def_kind == dk_array && target->def_kind == dk_array &&
        has_packed_elements(source) != has_packed_elements(target))
        return false;
    constexpr enum_set<tdefkind> structured = {dk_array, dk_record, dk_string, dk_object};
    return flags.has(cdf_allow_operator) && (structured.has(source->def_kind) || structured.has(target->def_kind));
}

} // namespace

// Runs the built-in rules first and asks for a user-defined operator only when they refuse, so an
// operator can never replace a built-in conversion. A null type on either side is incompatible,
// even with another null.
DefComparison compare_defs_full(const tdef* source, const tdef* target, tnodekind source_node, tcomparedefflags flags)
{
    if (!source || !target)
        return incompatible;
    // The only place that produces eql_exact: it means the very same def object, while eql_equal
    // means different defs that are interchangeable.
    if (source == target)
        return {eql_exact, tc_equal};
    if (source->def_kind == dk_undefined || target->def_kind == dk_undefined)
        return equal;

    // These kinds have rules that go on to compare the types they refer to, so they can run in
    // circles. The other targets skip the bookkeeping.
    constexpr enum_set<tdefkind> referring_kinds = {dk_pointer, dk_array, dk_procvar, dk_file};
    const ConversionRules rules(source, source_node, flags);
    DefComparison result =
        referring_kinds.has(target->def_kind) ? compare_possibly_recursive(rules, source, target) : rules.to(*target);

    // The level alone decides, so this is also reached when a rule named a conversion but refused
    // it. If an operator is found, the level changes to eql_via_operator and operator_def tells
    // the caller what to call.
    if (result.level == eql_incompatible && may_use_operator(source, target, flags)) {
        result.operator_def = find_assignment_operator(source, target);
        if (result.operator_def)
            result.level = eql_via_operator;
    }
    return result;
}

// The flags leave out cdf_explicit, so conversions that need a cast count as incompatible here.
tequalitylevel get_def_equality_level(const tdef* source, const tdef* target, tnodekind source_node)
{
    return compare_defs_full(source, target, source_node, {cdf_allow_operator, cdf_allow_variant}).level;
}

// The order of the arguments matters for classes: the result is true if b descends from a. With
// TChild derived from TBase, (TBase, TChild) is true and (TChild, TBase) is false.
bool is_def_related_or_equal(const tdef* a, const tdef* b)
{
    return are_defs_equal(a, b) || (is_class_or_interface(a) && is_class_or_interface(b) && b->is_related(a));
}

// Subranges and distinct copies share a base with their original, but Char and WideChar do not
// share one with each other.
bool share_ordinal_base_type(const tdef* a, const tdef* b)
{
    if (has_def_kind(a, dk_enum) && has_def_kind(b, dk_enum))
        return as<tenumdef>(a)->get_root_def() == as<tenumdef>(b)->get_root_def();
    return (is_integer_def(a) && is_integer_def(b)) || (is_boolean_def(a) && is_boolean_def(b)) ||
           (is_char_def(a) && is_char_def(b)) || (is_widechar_def(a) && is_widechar_def(b));
}

// An unnamed pointer or class reference reads like the type that it points to, so it is made where that type is made:
// two of them, written in one module, may point to specialisations made in two others.
const TSymtable* home_of_type(const tdef* def)
{
    // Stops at the first type that has a name, or at a pointer that points to nothing yet.
    while (!def->type_sym && (def->def_kind == dk_pointer || def->def_kind == dk_classref) &&
           as<tabstractpointerdef>(def)->pointed_def)
        def = as<tabstractpointerdef>(def)->pointed_def;
    return def->owner;
}

// The unit is added only when both types would print the same name, compared without case as
// Pascal does. Two types called TItem from units A and B come out as A.TItem and B.TItem.
std::string type_name_for_message(const tdef* def, const tdef* other)
{
    std::string name = def->get_type_display_name();
    if (!other || !equal_nocase(name, other->get_type_display_name()))
        return name;
    const TSymtable* home = home_of_type(def);
    // If both types have the same home, or the home is not a unit, naming it would not help, so
    // the owner of the type itself is tried.
    if (home_of_type(other) == home || !home || !home->is_unit_level())
        home = def->owner;
    if (home && home->is_unit_level())
        return concat_text({home->declared_name, ".", name});
    return name;
}

void report_incompatible_types(const tdef* got, const tdef* expected)
{
    // An error type stays silent, so one faulty declaration does not cause further messages. Each
    // name is built with the other type at hand, because that decides whether it needs its unit.
    if (got->def_kind != dk_error && expected->def_kind != dk_error)
        emit_codegen_message(msg::incompatible_types, type_name_for_message(got, expected),
                             type_name_for_message(expected, got));
}
