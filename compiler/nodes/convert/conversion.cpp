// The conversion node apart from its single kinds: choosing the kind, and the casts between types that have nothing
// to do with each other, which only reinterpret.
#include "nodes/convert/conversion_kinds.h"
#include "nodes/expression_nodes.h"
#include "nodes/node_archive.h"
#include "nodes/node_printer.h"
#include "symbols/procinfo.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

// Builds conversion nodes and type-checks them, deciding how a value of one type becomes another.
// The type check first settles what the operand stands for, such as a call of a procedure variable
// or a set, then compares the two types and picks a conversion kind. The node then stays, or gives
// way to a folded constant, the retyped operand, an operator call or a checked class cast.
// Explicit casts between incompatible types reinterpret the operand, subject to tests of size and
// class relationship. The first pass works by the kind chosen here, so it has to follow the type
// check.
Owned<ttypeconvnode> new_conversion(NodePtr operand, tdef* target, enum_set<tnodeattribute> flags)
{
    if (!target)
        report_internal_error(200103281);
    auto node = new_node<ttypeconvnode>(typeconvn, std::move(operand));
    node->target_def = target;
    node->position = node->left->position;
    node->flags = flags;
    return node;
}

// Points out arithmetic that is done in another type than its use suggests.
void hint_about_arithmetic(const tnode& operand, const tdef* target)
{
    if (!has_def_kind(target, dk_ord) || is_currency_def(target))
        return;
    if (operand.kind == slashn) {
        emit_codegen_message(msg::use_div_instead);
        return;
    }
    // Holds only if the target's range is strictly the larger one. Adding two LongInts of
    // 2000000000 for an Int64 gets the hint, since the sum is formed before it is widened; equal
    // ranges get none.
    if (operand.is(addn, subn, muln) && is_def_range_within(operand.result_def, target) &&
        !is_def_range_within(target, operand.result_def)) {
        const msg hint = operand.kind == addn   ? msg::widen_before_add
                         : operand.kind == subn ? msg::widen_before_subtract
                                                : msg::widen_before_multiply;
        emit_codegen_message(hint, target->get_type_name());
    }
}

// Equal set types still differ in layout when they were declared under different packing.
bool sets_differ_in_layout(const tdef* a, const tdef* b)
{
    return a->def_kind == dk_set && b->def_kind == dk_set &&
           (as<tsetdef>(a)->set_kind != as<tsetdef>(b)->set_kind || a->get_size() != b->get_size());
}

void convert_slot(NodePtr& node, tdef* def, Owned<ttypeconvnode> (*create)(NodePtr, tdef*))
{
    // An operand that already has a type is not checked again. If the check fails, the slot keeps
    // the unconverted operand.
    if (!node->result_def) {
        typecheck_node(node);
        if (codegen_error_flag)
            return;
    }
    // Equal types need no node: the operand takes over the exact def, and a constant stays visible
    // as a constant to the caller. Sets of different layout must still get a real conversion.
    if (are_defs_equal(node->result_def, def) && !sets_differ_in_layout(node->result_def, def)) {
        node->result_def = def;
        return;
    }
    node = create(std::move(node), def);
    typecheck_node(node);
}

bool fits_in_register(const tdef* def)
{
    return fits_in_int_register(def) || fits_in_fpu_register(def);
}

void keep_operand_in_memory(const ttypeconvnode& node)
{
    forbid_register_placement(node.left, {ban_keeps_address_register});
}

void report_illegal_cast(const ttypeconvnode& node)
{
    emit_codegen_message(msg::illegal_type_conversion, node.left->result_def->get_type_display_name(),
                         node.result_def->get_type_display_name());
}

NodePtr call_assignment_operator(ttypeconvnode& node, tprocdef* routine)
{
    // The operand moves into the call, so the conversion node is of no further use and the caller
    // has to put the returned call in its place.
    add_routine_flag(rf_makes_calls);
    routine->proc_sym->increment_ref_count();
    auto call = tcallnode::create(make_parameters(std::move(node.left)), routine->proc_sym, nullptr);
    // The type comparison has already picked the overload.
    call->routine = routine;
    return call;
}

// In the dialects without "@", the parser has read a routine's bare name as a call of it.
bool is_routine_read_as_call(const ttypeconvnode& node)
{
    // A call with visible arguments is meant as a call, so only one without any can be a bare
    // name.
    return node.left->kind == calln && node.result_def->def_kind == dk_procvar && in_procvar_mode() &&
           as<tcallnode>(node.left)->count_visible_parameters() == 0;
}

NodePtr load_called_routine(tcallnode& call, const tprocvardef* target)
{
    // The signature of the procedure variable selects among overloads, since the bare name gives
    // no arguments to select by.
    tprocdef* overload = call.routine_symbol->find_overload_for_procvar(target);
    auto load = tloadnode::create_with_procdef(call.routine_symbol, call.table, overload);
    // A method also needs its instance: the current Self if none was written, or the one before
    // the dot. A type name before the dot gives no instance, so Self stays unset.
    if (call.routine_symbol->owner->table_kind == tabkind_object) {
        if (!call.method_pointer)
            load->set_self_expression(make_self_load_node());
        else if (call.method_pointer->kind != typen)
            load->set_self_expression(std::move(call.method_pointer));
    }
    return typechecked(std::move(load));
}

void turn_call_into_routine(ttypeconvnode& node)
{
    auto& call = as<tcallnode>(*node.left);
    const auto* target = as<tprocvardef>(node.result_def);
    // A call through a procedure variable has that variable in right, and the variable itself is
    // then the value, with nothing to convert. The kind must be set first, because the next line
    // moves right away.
    node.conversion_kind = call.right ? tc_equal : tc_proc_2_procvar;
    // This replaces the node that call refers to, so call must not be used below.
    node.left = call.right ? std::move(call.right) : load_called_routine(call, target);
    if (codegen_error_flag || node.flags.has(na_explicit))
        return;
    if (get_proc_to_procvar_level(as<tabstractprocdef>(node.left->result_def), target) == eql_incompatible)
        report_incompatible_types(node.left->result_def, target);
}

// T(x) under object checks: evaluates x once, tests it with "as", and yields it.
NodePtr build_checked_class_cast(ttypeconvnode& node)
{
    tdef* source = node.left->result_def;
    // A place is held by its address, so that the cast still denotes the original variable. Any
    // other operand is held by value.
    const bool addressable = check_assignment_place(node.left, place_silent);
    BlockBuilder block;
    const Temp temp = block.add_temp(addressable ? void_pointer_def : source);
    NodePtr instance = temp_ref(temp);
    if (addressable) {
        // Reads the operand as a place, so it has to run before the operand is moved into the
        // address node.
        instance = retyped(tderefnode::create_for_place(std::move(instance), *node.left), source);
        node.left = taddrnode::create_internal(std::move(node.left));
    }
    block.assign(temp, std::move(node.left));
    // The "as" node serves only as a test, on a copy of the instance; the value of the block is
    // the retyped instance at its end.
    block.add(tasnode::create(get_tree_copy(*instance), tloadvmtaddrnode::create(ttypenode::create(node.result_def))));
    // The temp is released to normal rather than deleted outright because the last expression of
    // the block still reads it.
    block.add(ttempdeletenode::create_release_to_normal(temp));
    block.add(retyped(std::move(instance), node.result_def));
    return block.finish();
}

NodePtr check_class_cast(ttypeconvnode& node)
{
    if (node.flags.has(na_internal))
        return nullptr;
    const tdef* source = node.left->result_def;
    const tdef* target = node.result_def;
    // Casts up and down the hierarchy are both fine; only classes with neither above the other get
    // the message.
    if (!source->is_related(target) && !target->is_related(source))
        emit_codegen_message(is_interface(target) && !is_interface(source) ? msg::object_types_unrelated
                                                                           : msg::class_types_unrelated,
                             type_name_for_message(source, target), type_name_for_message(target, source));
    // Only instances of classes have a VMT to check.
    if (node.local_switches.has(ls_object_checks) && is_class(source) && is_class(target))
        return build_checked_class_cast(node);
    return nullptr;
}

bool is_structured_def(const tdef* def)
{
    constexpr enum_set<tdefkind> kinds{dk_array, dk_record, dk_string, dk_object, dk_file, dk_set, dk_variant};
    // Classes and interfaces share dk_object with object types, but their variables hold only a
    // reference.
    return kinds.has(def->def_kind) && !is_class_or_interface(def);
}

bool can_reinterpret(const ttypeconvnode& node)
{
    const tdef* source = node.left->result_def;
    // An untyped parameter and the target of an untyped pointer have no size to compare, so they
    // can be cast to anything.
    if (source->def_kind == dk_formal || (is_void_def(source) && node.left->kind == derefn))
        return true;
    if ((is_special_array(source) && !is_dynamic_array(source)) || source->get_size() != node.result_def->get_size())
        return false;
    // A constant cannot be cast to a structured type, even one of equal size, unless the compiler
    // itself made the cast.
    return !is_constant_node(node.left) || !is_structured_def(node.result_def) || node.flags.has(na_internal);
}

tdef* signed_def_of_size(int32_t size)
{
    switch (size) {
    case 1: return shortint_def;
    case 2: return smallint_def;
    case 4: return longint_def;
    case 8: return int64_def;
    default: return nullptr;
    }
}

NodePtr check_reinterpreting_cast(ttypeconvnode& node)
{
    node.conversion_kind = tc_equal;
    tdef* target = node.result_def;
    // The constant first takes a signed type of the target's size, so that the size test in
    // can_reinterpret compares like with like: 5 cast to a 4-byte type becomes a LongInt. Sizes
    // other than 1, 2, 4 and 8 are reported.
    if (node.left->kind == ordconstn) {
        if (tdef* same_size = signed_def_of_size(target->get_size()))
            convert_internally(node.left, same_size);
        else
            report_illegal_cast(node);
    }

    const tdef* source = node.left->result_def;
    // Bits cannot be reread as another type in a floating-point register, nor can a target that
    // fits no register be read from one, so the operand has to have an address.
    if (!fits_in_register(target) || (source->def_kind == dk_float && target->def_kind != dk_float))
        keep_operand_in_memory(node);
    // Class references are judged by their relationship and skip the general test.
    if (is_class_or_interface(source) && is_class_or_interface(target))
        return check_class_cast(node);
    if (!can_reinterpret(node))
        report_illegal_cast(node);
    return nullptr;
}

NodePtr take_retyped_operand(ttypeconvnode& node)
{
    // The operand takes the place of the conversion node and must therefore carry its type.
    node.left->result_def = node.result_def;
    if (node.flags.has(na_explicit) && node.left->kind == addrn)
        node.left->flags.add(na_typed_address);
    return std::move(node.left);
}

DefComparison compare_with_target(const ttypeconvnode& node)
{
    // The target of an untyped pointer has the void type and can be cast. So has a statement, which cannot.
    if (is_void_def(node.left->result_def) && node.left->is(calln, blockn, inlinen, exitn, breakn, continuen, nothingn))
        return {};
    tcomparedefflags flags{cdf_allow_operator, cdf_allow_variant};
    flags.set(cdf_explicit, node.flags.has(na_explicit));
    flags.set(cdf_internal, node.flags.has(na_internal));
    const DefComparison comparison = compare_defs_full(node.left->result_def, node.result_def, node.left->kind, flags);
    // Turns equality into a real conversion; otherwise choose_kind would merely retype the operand
    // and its bytes would be read in the wrong layout.
    if (comparison.level >= eql_equal && sets_differ_in_layout(node.left->result_def, node.result_def))
        return {eql_convert_1, tc_set_2_set};
    return comparison;
}

// Sets the kind, or gives the replacement when no conversion node is needed.
NodePtr choose_kind(ttypeconvnode& node, const DefComparison& comparison)
{
    node.conversion_kind = comparison.conversion;
    if (comparison.level == eql_via_operator)
        return call_assignment_operator(node, comparison.operator_def);
    if (comparison.level == eql_incompatible) {
        // Only an explicit cast may fall back on reinterpreting; an implicit conversion is
        // reported.
        if (node.flags.has(na_explicit))
            return check_reinterpreting_cast(node);
        report_incompatible_types(node.left->result_def, node.result_def);
        node.conversion_kind = tc_not_possible;
        return nullptr;
    }
    // Comes before the retyping below, so that a constant goes through folding even if the types
    // are equal.
    if (NodePtr constant = fold_constant_conversion(node))
        return constant;
    if (comparison.level >= eql_equal && (node.conversion_kind == tc_equal || node.conversion_kind == tc_not_possible))
        return take_retyped_operand(node);
    return nullptr;
}

void check_portability(ttypeconvnode& node)
{
    constexpr enum_set<tdefkind> address_kinds{dk_pointer, dk_procvar, dk_classref};
    const tdef* source = node.left->result_def;
    const tdef* target = node.result_def;
    if (node.flags.has(na_internal) || node.left->kind == ordconstn || is_void_def(source))
        return;
    if ((source->def_kind == dk_ord && address_kinds.has(target->def_kind)) ||
        (target->def_kind == dk_ord && address_kinds.has(source->def_kind))) {
        // Only noted here; the first pass gives the message, if the node gets that far.
        node.pointer_to_signed = has_ord_kind(target, {ord_shortint, ord_smallint, ord_longint, ord_int64});
        // With equal sizes no bits are lost, so a hint is enough; a cast such as Byte(p) gets the
        // warning.
        emit_codegen_message(source->get_size() == target->get_size() ? msg::pointer_ordinal_cast_hint
                                                                      : msg::pointer_ordinal_cast_warning);
    }
}

// A procedure variable may stand for its call, and a bracketed list for a set.
void interpret_operand(ttypeconvnode& node)
{
    constexpr enum_set<tdefkind> procvar_containers{dk_record, dk_set, dk_procvar};
    // These targets can take the procedure variable itself, so it is not called for them.
    if (!node.flags.has(na_procvar_cast) && !procvar_containers.has(node.result_def->def_kind))
        call_procvar_if_needed(node.left, call_procvar_in_tp_dialect);
    // An array target needs the list as it is.
    if (node.result_def->def_kind != dk_array && node.left->kind == arrayconstructn)
        convert_array_constructor_to_set(node.left);
}

} // namespace

Owned<ttypeconvnode> ttypeconvnode::create(NodePtr operand, tdef* target)
{
    // The hint needs the operand's type, so an operand that has not been type-checked gets none.
    if (operand->result_def)
        hint_about_arithmetic(*operand, target);
    return new_conversion(std::move(operand), target, {});
}

Owned<ttypeconvnode> ttypeconvnode::create_explicit(NodePtr operand, tdef* target)
{
    auto node = create(std::move(operand), target);
    node->flags.add(na_explicit);
    return node;
}

Owned<ttypeconvnode> ttypeconvnode::create_internal(NodePtr operand, tdef* target)
{
    return new_conversion(std::move(operand), target, {na_explicit, na_internal});
}

Owned<ttypeconvnode> ttypeconvnode::create_variable_cast(NodePtr operand, tdef* target)
{
    return new_conversion(std::move(operand), target, {na_variable_cast});
}

Owned<ttypeconvnode> ttypeconvnode::create_proc_to_procvar(NodePtr routine)
{
    auto node = new_conversion(std::move(routine), void_def, {});
    // With the kind already set, the type check does not compare the routine with the void type.
    node->conversion_kind = tc_proc_2_procvar;
    return node;
}

NodePtr conversion_step(const ttypeconvnode& whole, NodePtr operand, tdef* target)
{
    // The steps of a split conversion inherit how the whole was asked for, but no other flags, and
    // they give no arithmetic hints.
    return new_conversion(std::move(operand), target, whole.flags & enum_set<tnodeattribute>{na_explicit, na_internal});
}

void wrap_in_type_conversion(NodePtr& node, tdef* def)
{
    convert_slot(node, def, &ttypeconvnode::create);
}

void convert_internally(NodePtr& node, tdef* def)
{
    convert_slot(node, def, &ttypeconvnode::create_internal);
}

NodePtr converted(NodePtr node, tdef* def)
{
    wrap_in_type_conversion(node, def);
    return node;
}

NodePtr converted_internally(NodePtr node, tdef* def)
{
    convert_internally(node, def);
    return node;
}

NodePtr reinterpreted(NodePtr node, tdef* def)
{
    // These constants can be retyped in place, as no code depends on their old type.
    if (node->result_def == def || node->is(ordconstn, pointerconstn, niln)) {
        node->result_def = def;
        return node;
    }
    // Calls and operators are lowered according to their own type, so they must keep it.
    auto view = ttypeconvnode::create_internal(std::move(node), def);
    // Kind and type are both filled in, so the view can be used without a type check, and a later
    // one keeps the kind.
    view->conversion_kind = tc_equal;
    view->result_def = def;
    return view;
}

NodePtr ttypeconvnode::typecheck()
{
    // Set before the operand is checked, so that the node has a type even if that check fails.
    result_def = target_def;
    typecheck_node(left);
    if (codegen_error_flag)
        return nullptr;

    // A variable cast views the same storage as another type, so it skips comparison, folding and
    // messages.
    if (flags.has(na_variable_cast)) {
        conversion_kind = tc_equal;
        if (!fits_in_register(result_def))
            keep_operand_in_memory(*this);
        return nullptr;
    }

    interpret_operand(*this);
    // A kind that is already set, by a factory or an earlier type check, is kept.
    if (conversion_kind == tc_none) {
        const DefComparison comparison = compare_with_target(*this);
        // Tried only after the comparison fails, because a function may itself return a fitting
        // procedure variable, and then the call is meant.
        if (comparison.level == eql_incompatible && is_routine_read_as_call(*this)) {
            turn_call_into_routine(*this);
            return nullptr;
        }
        if (NodePtr replacement = choose_kind(*this, comparison))
            return replacement;
    }

    check_portability(*this);
    // Needed besides the folding in choose_kind, which reinterpreting casts and nodes with a
    // preset kind do not reach.
    if (NodePtr constant = fold_constant_conversion(*this))
        return constant;
    return typecheck_by_kind();
}

NodePtr ttypeconvnode::first_pass()
{
    if (pointer_to_signed)
        emit_codegen_message(msg::pointer_to_signed_integer);
    first_pass_node(left);
    if (codegen_error_flag)
        return nullptr;
    if (NodePtr constant = fold_to_simpler())
        return constant;
    // A starting value, set before the step for the kind runs.
    expected_location = left->expected_location;
    return first_pass_by_kind();
}

bool ttypeconvnode::is_assignable_conversion() const
{
    const tdef* source = left->result_def;
    if (is_void_def(source) || source->def_kind == dk_formal)
        return true;

    const bool same_size = result_def->get_size() == source->get_size();
    const bool narrows = result_def->get_size() < source->get_size();
    // Writing to part of a variable, as in Byte(w) := 1 for a Word, needs the variable in memory.
    if (narrows)
        keep_operand_in_memory(*this);
    switch (conversion_kind) {
    case tc_equal: return true;
    // A narrower integer view can be assigned to only in the Turbo Pascal dialect; a wider one
    // never can, as it would reach past the operand.
    case tc_int_2_int: return same_size || (narrows && active_settings.has(df_tp));
    case tc_int_2_bool:
    case tc_bool_2_int: return same_size && flags.has(na_explicit);
    default: return false;
    }
}

tnode* ttypeconvnode::actual_target()
{
    tnode* node = this;
    // Looks through nested variable casts to the place beneath them. Where the outer cast changes
    // the size, the cast itself is the result.
    if (flags.has(na_variable_cast) && result_def->get_size() == left->result_def->get_size())
        while (node->kind == typeconvn && node->flags.has(na_variable_cast))
            node = as<ttypeconvnode>(node)->left.get();
    return node;
}

void ttypeconvnode::copy_fields(const tnode& source)
{
    tunarynode::copy_fields(source);
    target_def = as<ttypeconvnode>(source).target_def;
    conversion_kind = as<ttypeconvnode>(source).conversion_kind;
}

bool ttypeconvnode::compare_fields(const tnode& other) const
{
    const auto& conversion = as<ttypeconvnode>(other);
    // Only implicit conversions are range-checked, so one cannot stand in for an explicit one.
    return conversion_kind == conversion.conversion_kind && target_def == conversion.target_def &&
           flags.has(na_explicit) == other.flags.has(na_explicit) && tunarynode::compare_fields(other);
}

void ttypeconvnode::transfer(NodeArchive& archive)
{
    tunarynode::transfer(archive);
    archive.def(target_def, target_ref);
    archive.enumeration(conversion_kind, tc_array_2_dynarray);
    archive.expect(first_pass_conversions.has(conversion_kind));
    // The type check gives the conversion the type that it converts to.
    if (archive.action == NodeArchive::resolving_unitrefs)
        archive.expect(has_same_layout(result_def, target_def));
}

void ttypeconvnode::print_node_info(NodePrinter& out) const
{
    tunarynode::print_node_info(out);
    out.write(", convtype = ");
    out.write(conversion_kind_name(conversion_kind));
}
