// The type check of the built-in routines.
#include "nodes/expression_nodes.h"
#include "nodes/intrinsics/intrinsic_rules.h"
#include "nodes/node_archive.h"
#include "nodes/operators/target_arithmetic.h"
#include "symbols/procinfo.h"

namespace {

// The argument is named only for its type, or is about to be written.
void mark_referenced(NodeView argument)
{
    // vsf_must_be_initialised is left out, so a variable that has no value yet is acceptable here,
    // unlike in mark_modified.
    set_variable_state(argument, vst_read);
}

void mark_modified(const NodePtr& variable)
{
    check_var_place(variable);
    set_variable_state(variable, vst_read_written, {vsf_must_be_initialised});
}

void require_integer(const tnode& argument)
{
    if (!is_integer_def(argument.result_def))
        emit_codegen_message_at(argument.position, msg::integer_expected, argument.result_def->get_type_display_name());
}

// For these types the definition alone does not give the size. The group mixes arrays with
// strings, so a caller that computes bytes has to tell them apart, as check_sizeof does.
bool has_hidden_bounds(const tdef* def)
{
    return is_open_array(def) || is_array_of_const(def) || is_open_shortstring(def);
}

// High of an open array or string, which is a hidden parameter beside it.
NodePtr load_hidden_high(const tnode& argument)
{
    const tsym* symbol = loaded_symbol(argument);
    NodePtr high;
    if (symbol && symbol->sym_kind == symkind_paravar)
        high = load_high_value_node(as<tparavarsym>(*symbol));
    else
        emit_codegen_message(msg::illegal_expression);
    // Callers build on the result without testing it, so a failure yields an error node and never
    // null.
    return high ? std::move(high) : terrornode::create();
}

// The index of an open array starts at 0, so the count is High + 1: five elements have High 4, and
// an empty array has High -1 and count 0.
NodePtr load_hidden_count(const tnode& argument)
{
    return taddnode::create(addn, load_hidden_high(argument), make_native_int_constant(1));
}

void check_half(tinlinenode& node, tdef* result)
{
    // Any result but a byte means that the operand is split into halves wider than 8 bits, which
    // draws a message in the df_tp and df_delphi modes.
    if (result != byte_def && active_settings.mode_switches.has_any({df_tp, df_delphi}))
        emit_codegen_message(msg::lo_hi_of_wide_value);
    mark_read(node.left);
    require_integer(*node.left);
    node.result_def = result;
}

void check_ord(const tinlinenode& node)
{
    const tdef* def = node.left->result_def;
    mark_read(node.left);
    // A pointer is accepted in df_mac mode only. Currency passes although it is tested apart from
    // the ordinals.
    if (!is_ordinal_def(def) && !is_currency_def(def) && !(def->def_kind == dk_pointer && active_settings.has(df_mac)))
        emit_codegen_message(msg::ordinal_expected);
}

NodePtr check_length(tinlinenode& node)
{
    NodePtr& argument = node.left;
    const tdef* def = argument->result_def;
    // For these types the length does not depend on what the variable holds, so it may still be
    // without a value. The others have to be read to find their length.
    if (def->def_kind == dk_ord || is_open_array(def) || (def->def_kind == dk_array && !is_special_array(def)))
        mark_referenced(argument);
    else
        mark_read(argument);

    if (is_open_array(def) || is_array_of_const(def))
        return load_hidden_count(*argument);
    // From here on the argument is moved into a helper call, which replaces the whole node;
    // nothing after the return may use node.left.
    if (is_dynamic_array(def))
        return helper_call("vlt_dynarray_length", as_untyped_pointer(std::move(argument)));
    if (is_pchar_def(def))
        return helper_call("vlt_pchar_length", converted_internally(std::move(argument), char_pointer_def));
    if (is_pwidechar_def(def))
        return helper_call("vlt_pwidechar_length", converted_internally(std::move(argument), widechar_pointer_def));

    // A variant is measured as the string it converts to. The remaining types must be strings,
    // arrays or characters.
    if (def->def_kind == dk_variant)
        wrap_in_type_conversion(argument, ansistring_def);
    else if (def->def_kind != dk_string && def->def_kind != dk_array && !is_any_char_def(def))
        emit_codegen_message(msg::type_mismatch);
    // The type is read again from the argument, because def still names the variant if a
    // conversion was put in above. A short string holds at most 255 characters, so its length fits
    // a byte.
    node.result_def = is_shortstring_def(argument->result_def) ? byte_def : native_int_def;
    return nullptr;
}

// The parser has dealt with the sizes that are constant. An object's is read from its VMT at run time.
NodePtr check_sizeof(tinlinenode& node)
{
    const tdef* def = node.left->result_def;
    mark_referenced(node.left);
    node.result_def = native_int_def;
    if (!has_hidden_bounds(def))
        return nullptr;
    NodePtr count = load_hidden_count(*node.left);
    // For an open short string the count is already the size: High characters plus the length
    // byte, so High 255 gives 256 bytes.
    if (def->def_kind != dk_array)
        return count;
    // An open array needs the element size as a factor: ten elements of 4 bytes have High 9, count
    // 10 and size 40.
    NodePtr size = make_native_int_constant(as<tarraydef>(def)->get_element_size());
    return taddnode::create(muln, std::move(count), std::move(size));
}

NodePtr check_bound(tinlinenode& node)
{
    const tdef* def = node.left->result_def;
    const bool is_high = node.intrinsic_number == in_high;
    // High of a dynamic array depends on its present contents, so the variable is really read. Low
    // does not, and goes on to the general path below.
    if (is_high && is_dynamic_array(def)) {
        mark_read(node.left);
        return helper_call("vlt_dynarray_high", as_untyped_pointer(std::move(node.left)));
    }
    mark_referenced(node.left);
    if (is_high && has_hidden_bounds(def))
        return load_hidden_high(*node.left);

    // A set needs a known element type to have bounds. Any string has a Low, but only a short
    // string has a High, since the length of the others is not limited by their type.
    const bool has_bounds = def->def_kind == dk_array || is_ordinal_def(def) || is_currency_def(def) ||
                            (def->def_kind == dk_set && as<tsetdef>(def)->element_def) ||
                            (def->def_kind == dk_string && (!is_high || is_shortstring_def(def)));
    if (!has_bounds)
        emit_codegen_message(msg::type_mismatch);
    return nullptr;
}

void check_pred_succ(tinlinenode& node)
{
    mark_read(node.left);
    // Unchecked, the neighbour may leave a subrange, on whose bounds comparisons would be folded.
    if (node.left->kind != ordconstn && !node.local_switches.has(ls_range_checks))
        convert_internally(node.left, full_range_def(node.left->result_def));
    // Taken after the conversion above, so an unchecked Succ of a 1..10 variable gets the full
    // range type and may be 11. A constant keeps its own type.
    tdef* def = node.result_def = node.left->result_def;
    // In an enum such as (a = 1, b = 5) the value after a has no name, so a neighbour is refused
    // there except in df_delphi mode.
    if (!is_ordinal_def(def))
        emit_codegen_message(msg::ordinal_expected);
    else if (def->def_kind == dk_enum && as<tenumdef>(def)->has_gaps && !active_settings.has(df_delphi))
        emit_codegen_message(msg::succ_on_enum_with_gaps);
}

NodePtr lower_typed_file_opening(tinlinenode& node, std::string_view helper)
{
    // The element type is fetched before the file argument is moved into the call. A file without
    // one is opened with a record size of 1.
    const tdef* element = as<tfiledef>(node.left->result_def)->element_def;
    NodePtr size = make_native_int_constant(element ? element->get_size() : 1);
    return helper_call(helper, std::move(node.left), std::move(size));
}

NodePtr lower_settextbuf(tinlinenode& node)
{
    const tnode& buffer = *node.argument();
    // An open array has its size only at run time, so a SizeOf node is built for it. It gets a
    // copy of the buffer, because the original stays in the chain that goes to the helper.
    NodePtr size = is_open_array(buffer.result_def) ? make_inline_node(in_sizeof, get_tree_copy(buffer))
                                                    : make_native_int_constant(buffer.result_def->get_size());
    // The size becomes the new head of the chain, in front of the buffer, and the arguments
    // already there follow unchanged.
    return create_helper_call("SETTEXTBUF", tcallparanode::create(std::move(size), std::move(node.left)));
}

// Accepts pointers, ordinals and Currency, and brings the step to a type that suits the variable.
// With checks on, the step keeps its own type: cut to a Byte, a step of 300 would be 44, and the
// check would miss the overflow.
void check_inc_dec(tinlinenode& node)
{
    node.result_def = void_def;
    NodePtr& variable = node.argument(0);
    tdef* def = variable->result_def;
    mark_modified(variable);
    if (def->def_kind != dk_pointer && !is_ordinal_def(def) && !is_currency_def(def)) {
        emit_codegen_message_at(variable->position, msg::ordinal_expected);
        return;
    }
    mark_indexed_write(*variable);
    if (node.argument_count() == 1) {
        // The code generator's default step of 1 would be a ten-thousandth.
        if (!is_currency_def(def))
            return;
        // The new step is type-checked at once, because its result_def is read just below. It is
        // an integer 1 and takes the same path as a written step, so that it counts as one whole
        // unit.
        as<tcallparanode>(node.left)->right = tcallparanode::create(typechecked(make_int_constant(1)));
    }

    NodePtr& step = node.argument(1);
    if (!is_integer_def(step->result_def)) {
        emit_codegen_message_at(step->position, msg::ordinal_expected);
        return;
    }
    mark_read(step);
    // A check must see the whole step, not what is left of it in the variable's type.
    if (!is_checked_inc_dec(node))
        convert_internally(step, def->def_kind == dk_pointer ? native_int_def : def);
}

void check_include_exclude(tinlinenode& node)
{
    node.result_def = void_def;
    const NodePtr& set = node.argument(0);
    mark_modified(set);
    // The conversion below casts to tsetdef and uses its element type, so an error found earlier
    // also ends the check here.
    if (set->result_def->def_kind != dk_set || codegen_error_flag) {
        emit_codegen_message(msg::type_mismatch);
        return;
    }
    mark_read(node.argument(1));
    wrap_in_type_conversion(node.argument(1), as<tsetdef>(set->result_def)->element_def);
}

void check_assert(tinlinenode& node)
{
    // The condition and the message are checked whether assertions are on or off, so a wrong
    // Assert is reported in both cases. The switches only decide whether the routine is flagged as
    // making calls.
    node.result_def = void_def;
    const NodePtr& condition = node.argument(0);
    mark_read(condition);
    if (!is_boolean_def(condition->result_def)) {
        emit_codegen_message(msg::boolean_expected, condition->result_def->get_type_display_name());
        return;
    }
    mark_read(node.argument(1));
    wrap_in_type_conversion(node.argument(1), shortstring_def);
    if (node.local_switches.has(ls_assertions))
        add_routine_flag(rf_makes_calls);
}

// Pack and Unpack demand a packing of each of their arrays.
void require_array(const tnode& argument, int place, ArrayPacking packing)
{
    const bool bitpacked = packing == array_bitpacked;
    const tdef* def = argument.result_def;
    // An argument that is no array fails for either packing. The place goes into the message to
    // tell the user which argument is meant.
    if (def->def_kind != dk_array || is_bitpacked_array(def) != bitpacked)
        emit_codegen_message_at(argument.position,
                                bitpacked ? msg::packed_array_expected : msg::unpacked_array_expected, place,
                                def->get_type_display_name());
}

void check_slice(tinlinenode& node)
{
    const tnode& array = *node.argument(0);
    // The result has the type of the array itself, not a new one for the shortened part. Of the
    // two arguments only the count is marked as read here.
    node.result_def = array.result_def;
    if (array.result_def->def_kind != dk_array)
        emit_codegen_message_at(array.position, msg::type_mismatch);
    require_array(array, 1, array_unpacked);
    require_integer(*node.argument(1));
    mark_read(node.argument(1));
}

NodePtr check_unaligned(tinlinenode& node)
{
    NodePtr& argument = node.argument();
    // Only what lies in memory has an alignment.
    if (!argument->is(loadn, derefn, subscriptn, vecn, typeconvn) || has_hidden_bounds(argument->result_def))
        return std::move(argument);
    // Only the forms listed above keep the intrinsic. For anything else the bare argument has
    // already been returned in its place.
    mark_referenced(argument);
    node.result_def = argument->result_def;
    return nullptr;
}

void check_pack_range(const tarraydef* unpacked, const tarraydef* packed, const tconstint& index)
{
    tconstint first = index;
    // The packed array decides how many elements are moved. With a packed 0..7 and index 3,
    // elements 3 to 10 are touched, so an unpacked array 0..9 accepts the first index and refuses
    // the last.
    tconstint last = index + packed->high_range - packed->low_range;
    test_constant_range(unpacked, first, cast_implicit);
    test_constant_range(unpacked, last, cast_implicit);
}

NodePtr check_pack_unpack(tinlinenode& node)
{
    node.result_def = void_def;
    const PackArguments arguments(node);
    // The tests are split around the common one so that messages come in argument order: Unpack
    // has the packed array first, Pack has it third.
    if (!arguments.packs)
        require_array(*arguments.packed, 1, array_bitpacked);
    require_array(*arguments.unpacked, arguments.packs ? 1 : 2, array_unpacked);
    if (arguments.packs)
        require_array(*arguments.packed, 3, array_bitpacked);
    // The casts below are valid only once both arguments are known to be arrays.
    if (codegen_error_flag)
        return nullptr;

    const auto* unpacked = as<tarraydef>(arguments.unpacked->result_def);
    const auto* packed = as<tarraydef>(arguments.packed->result_def);
    // The index refers to the argument inside the node, so the conversion changes the tree itself.
    wrap_in_type_conversion(arguments.index, unpacked->range_def);
    // Only a constant index can be tested now, and only against an array whose bounds are fixed by
    // its type.
    if (arguments.index->kind == ordconstn && !is_special_array(unpacked))
        check_pack_range(unpacked, packed, ordinal_value(arguments.index));

    // The first argument is the source in both routines. The destination is written without being
    // read first, so it needs no earlier value.
    const NodePtr& destination = arguments.packs ? arguments.packed : arguments.unpacked;
    mark_read(node.argument(0));
    check_assignment_place(destination);
    set_variable_state(destination, vst_written);
    mark_read(arguments.index);
    // With an empty packed array there is nothing to move, and an empty statement takes the place
    // of the node.
    return packed->get_size() == 0 ? tnothingnode::create() : nullptr;
}

// A routine that keeps precision takes a Single as it is; Comp and Currency are always widened, since their values are
// scaled or whole. Constants are left for the folding, which reads them exactly.
enum RealPrecision : uint8_t { precision_widened, precision_kept };

void check_real_argument(tinlinenode& node, RealPrecision precision)
{
    const bool keeps_precision = precision == precision_kept;
    mark_read(node.left);
    // Determined before any conversion, since afterwards a Comp or Currency argument would look
    // like a binary float too.
    const bool is_binary_float =
        has_float_kind(node.left->result_def, {fk_single, fk_double, fk_extended, fk_float128});
    if (!node.left->is(ordconstn, realconstn) && !(keeps_precision && is_binary_float))
        wrap_in_type_conversion(node.left, widest_real_def);
    // The argument may be a conversion by now, so its type is read afresh: a Single that was
    // widened gives widest_real_def, one that was kept gives Single.
    node.result_def = is_binary_float ? node.left->result_def : widest_real_def;
}

// A hint to the cache, not a function: it stands as a statement, and as a value it is refused like any procedure.
// The hint names an address, so its argument is refused where @ would refuse it, whether the processor has the
// instruction or not.
void check_prefetch(tinlinenode& node)
{
    node.result_def = void_def;
    if (is_constant_node(node.left))
        emit_codegen_message_at(node.left->position, msg::address_of_constant);
    else if (!check_address_place(node.left))
        return;
    // An address needs memory behind it, so the variable must not be placed in a register.
    forbid_register_placement(node.left, {ban_keeps_address_register});
    // The contents are not used, so the variable needs no value yet.
    mark_referenced(node.left);
}

// A Currency has more digits than a Double, so its parts are taken from its image. Int and Frac still give a real.
NodePtr part_of_currency(tinlinenode& node)
{
    mark_read(node.left);
    // The image is the value times 10000, so 12.3456 is 123456. Trunc divides and gets 12, Int
    // multiplies that back to 120000, and Frac takes the remainder 3456. Division truncates
    // towards zero, so -12.5 gives -12 and -0.5.
    NodePtr image = reinterpreted(std::move(node.left), int64_def);
    // A function and not a shared node, because each parent owns its operands and Int needs the
    // scale twice.
    const auto scale = [] { return tordconstnode::create(currency_scale, int64_def, range_check_off); };
    switch (node.intrinsic_number) {
    case in_trunc_real: return tmoddivnode::create(divn, std::move(image), scale());
    case in_round_real:
        // The image over the scale, rounded as a product of Currency is.
        if (image->kind == ordconstn)
            return tordconstnode::create(*currency_product(ordinal_value(image).signed_value(), 1), int64_def,
                                         range_check_off);
        // What is not constant is rounded at run time by a helper, whose result is given the type
        // Int64.
        return with_result_def(helper_call("vlt_round_currency", std::move(image)), int64_def);
    case in_int_real:
        image = taddnode::create(muln, tmoddivnode::create(divn, std::move(image), scale()), scale());
        break;
    default: image = tmoddivnode::create(modn, std::move(image), scale()); break;
    }
    // The image has to become a Currency again before it is converted to a real. Converted as an
    // Int64, the remainder 3456 would give 3456.0 and not 0.3456.
    image = reinterpreted(std::move(image), s64currency_def);
    wrap_in_type_conversion(image, widest_real_def);
    return image;
}

// Sets the result type, or gives the replacement.
NodePtr apply_type_rule(tinlinenode& node)
{
    const tintrinsicnumber number = node.intrinsic_number;
    const bool is_part =
        number == in_trunc_real || number == in_round_real || number == in_frac_real || number == in_int_real;
    // This has to come before the switch, whose rules for reals would convert a Currency to a
    // floating-point type first.
    if (is_part && is_currency_def(node.left->result_def))
        return part_of_currency(node);
    // A case that breaks out leaves the node in place for folding, while one that returns a node
    // has that node replace the intrinsic.
    switch (node.intrinsic_number) {
    case in_low_byte:
    case in_high_byte: check_half(node, byte_def); break;
    case in_low_word:
    case in_high_word: check_half(node, word_def); break;
    case in_low_dword:
    case in_high_dword: check_half(node, ulong_def); break;
    case in_ord: check_ord(node); break;
    case in_chr: mark_read(node.left); break;
    case in_length: return check_length(node);
    case in_sizeof: return check_sizeof(node);
    case in_low:
    case in_high: return check_bound(node);
    case in_pred:
    case in_succ: check_pred_succ(node); break;
    case in_inc:
    case in_dec: check_inc_dec(node); break;
    case in_include:
    case in_exclude: check_include_exclude(node); break;
    case in_assert: check_assert(node); break;
    case in_slice: check_slice(node); break;
    case in_pack:
    case in_unpack: return check_pack_unpack(node);

    case in_write:
    case in_writeln:
    case in_writestr:
    case in_read:
    case in_readln:
    case in_readstr: return lower_text_io(node);
    case in_str: return lower_str(node);
    case in_val: return lower_val(node);
    case in_reset_typed: return lower_typed_file_opening(node, "vlt_reset_typed");
    case in_rewrite_typed: return lower_typed_file_opening(node, "vlt_rewrite_typed");
    case in_settextbuf: return lower_settextbuf(node);

    case in_assigned:
        mark_read(node.argument());
        node.result_def = boolean_def;
        break;
    // Seg is the constant 0 whatever its argument is, but the variable still counts as used.
    case in_seg: mark_referenced(node.left); return make_native_int_constant(0);
    case in_unaligned: return check_unaligned(node);
    case in_prefetch: check_prefetch(node); break;
    // Only this case has an argument to mark; the cases it falls into do not touch node.left and
    // share just the result type.
    case in_typeof: mark_referenced(node.left); [[fallthrough]];
    case in_get_frame:
    case in_caller_address:
    case in_caller_frame: node.result_def = void_pointer_def; break;
    case in_typeinfo:
        mark_read(node.left);
        node.result_def = void_pointer_def;
        break;
    case in_abs_long:
        mark_read(node.left);
        wrap_in_type_conversion(node.left, longint_def);
        node.result_def = longint_def;
        break;

    case in_pi: node.result_def = widest_real_def; break;
    case in_trunc_real:
    case in_round_real:
        // This also sets a real result type, so the assignment of Int64 has to follow it.
        check_real_argument(node, precision_kept);
        node.result_def = int64_def;
        break;
    case in_sqr_real:
    case in_sqrt_real: check_real_argument(node, precision_kept); break;
    case in_frac_real:
    case in_int_real:
    case in_exp_real:
    case in_cos_real:
    case in_abs_real:
    case in_arctan_real:
    case in_ln_real:
    case in_sin_real: check_real_argument(node, precision_widened); break;

    // An intrinsic number without a rule is an error in the compiler, not in the user's program.
    default: report_internal_error(8);
    }
    return nullptr;
}

} // namespace

// Gives the bit at which the wanted half begins; the low halves begin at 0. The high byte of $1234
// begins at bit 8 and is $12, and the high word of $12345678 begins at bit 16 and is $1234.
int half_position(tintrinsicnumber number)
{
    return number == in_high_byte ? 8 : number == in_high_word ? 16 : number == in_high_dword ? 32 : 0;
}

bool is_checked_inc_dec(tinlinenode& node)
{
    // Either switch is enough, taken from the node and not from the current settings. Pointers are
    // never checked. check_inc_dec relies on this to decide whether the step may be converted.
    return node.local_switches.has_any({ls_range_checks, ls_overflow_checks}) &&
           node.argument(0)->result_def->def_kind != dk_pointer;
}

bool is_checked_pred_succ(tinlinenode& node)
{
    // A constant is excluded because its neighbour can be computed by folding, with no check at
    // run time.
    return node.local_switches.has_any({ls_range_checks, ls_overflow_checks}) && node.left->kind != ordconstn &&
           is_ordinal_def(node.left->result_def);
}

// Hides the different argument orders, Pack(unpacked, index, packed) and Unpack(packed, unpacked,
// index). The other members are chosen by packs, so packs has to be declared, and thus
// initialised, before them.
PackArguments::PackArguments(tinlinenode& node)
    : packs(node.intrinsic_number == in_pack), unpacked(node.argument(packs ? 0 : 1)),
      index(node.argument(packs ? 1 : 2)), packed(node.argument(packs ? 2 : 0))
{
}

Owned<tinlinenode> tinlinenode::create(tintrinsicnumber number, bool must_fold, NodePtr arguments)
{
    auto node = new_node<tinlinenode>(inlinen, std::move(arguments));
    node->intrinsic_number = number;
    // With this flag set, typecheck skips the type rules and goes straight to folding.
    node->flags.set(na_const_intrinsic, must_fold);
    return node;
}

NodePtr& tinlinenode::argument(int place)
{
    // A single argument may hang directly below the node without a parameter node, and then the
    // place is ignored. There must be an argument at all, since left is not tested for null.
    if (left->kind != callparan)
        return left;
    tcallparanode* parameter = as<tcallparanode>(left);
    // The walk does not test for the end of the chain, so place must be less than
    // argument_count().
    for (; place > 0; --place)
        parameter = parameter->next();
    return parameter->left;
}

int tinlinenode::argument_count() const
{
    return !left ? 0 : left->kind == callparan ? count_parameters(as<tcallparanode>(left)) : 1;
}

NodePtr tinlinenode::typecheck()
{
    if (left && left->kind == callparan)
        as<tcallparanode>(left)->typecheck_parameters();
    else
        typecheck_present(left);
    // The type rules read the result types of the arguments, so nothing more is done once an error
    // has been reported.
    if (codegen_error_flag)
        return nullptr;

    if (!flags.has(na_const_intrinsic))
        if (NodePtr replacement = apply_type_rule(*this))
            return replacement;
    // A rule that stayed with this node may still have reported an error, and folding must not
    // work on such a node.
    return codegen_error_flag ? nullptr : fold_intrinsic(*this);
}

void tinlinenode::copy_fields(const tnode& source)
{
    tunarynode::copy_fields(source);
    intrinsic_number = as<tinlinenode>(source).intrinsic_number;
    declared_result_def = as<tinlinenode>(source).declared_result_def;
}

bool tinlinenode::compare_fields(const tnode& other) const
{
    return intrinsic_number == as<tinlinenode>(other).intrinsic_number && tunarynode::compare_fields(other);
}

void tinlinenode::transfer(NodeArchive& archive)
{
    // The fields of the base come first and the number after them; the order is part of the stored
    // form of a node.
    tunarynode::transfer(archive);
    archive.byte(intrinsic_number);
}
