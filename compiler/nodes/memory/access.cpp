// The nodes that denote a part of memory: p^, r.field and a[i].
#include "base/text/text.h"
#include "nodes/expression_nodes.h"
#include "nodes/node_archive.h"
#include "symbols/symtable.h"

namespace {

tlocationkind field_location(const tnode& record)
{
    if (is_class_or_interface(record.result_def))
        return LOC_REF;
    switch (record.expected_location) {
    case LOC_CREF: return LOC_CREF;
    case LOC_REG:
    case LOC_SSETREG: return record.result_def->get_size() > 4 ? LOC_REF : LOC_SSETREG;
    case LOC_CREG:
    case LOC_CSSETREG: return LOC_CSSETREG;
    default: return LOC_REF;
    }
}

// The type that an integer index is converted to; its bounds are what a range check tests.
tdef* index_def_for(const tdef* indexed)
{
    if (indexed->def_kind == dk_array) {
        if (is_special_array(indexed))
            return native_uint_def;
        const auto* array = as<tarraydef>(indexed);
        return torddef::create(ord_longint, array->low_range, array->high_range);
    }
    if (is_open_shortstring(indexed))
        return byte_def;
    if (is_shortstring_def(indexed))
        return torddef::create(ord_byte, 0, as<tstringdef>(indexed)->string_length);
    return indexed->def_kind == dk_string ? native_uint_def : native_int_def;
}

void convert_index(NodePtr& index, const tdef* indexed)
{
    const bool is_array = indexed->def_kind == dk_array;
    // A variant, say, must first become an ordinal.
    if (is_array && !is_ordinal_def(index->result_def))
        wrap_in_type_conversion(index, as<tarraydef>(indexed)->range_def);
    if (!is_array || is_integer_def(index->result_def))
        wrap_in_type_conversion(index, index_def_for(indexed));
}

// A range check needs the hidden high parameter; asking for it reports when there is none.
void require_high_parameter(const tnode& array)
{
    const tsym* symbol = loaded_symbol(array);
    if (!symbol || symbol->sym_kind != symkind_paravar)
        return;
    const tcallingconvention convention = as<tabstractprocdef>(symbol->owner->owner_def)->calling_convention;
    if (convention != cc_cdecl && convention != cc_cppdecl)
        load_high_value_node(as<tparavarsym>(*symbol));
}

tdef* selected_def(const tvecnode& node, tarraydef* array)
{
    return node.right->kind == rangen ? array : array->element_def;
}

tdef* index_array(const tvecnode& node)
{
    auto* array = as<tarraydef>(node.left->result_def);
    if (get_def_equality_level(node.right->result_def, array->range_def, node.right->kind) == eql_incompatible)
        report_incompatible_types(node.right->result_def, array->range_def);
    if (node.local_switches.has(ls_range_checks) && (is_open_array(array) || is_array_of_const(array)))
        require_high_parameter(*node.left);
    return selected_def(node, array);
}

bool is_indexable_pointer(const tdef* def)
{
    return def->def_kind == dk_pointer && !is_untyped_pointer_def(def) &&
           (active_settings.has(df_vlt) || is_pchar_def(def) || is_pwidechar_def(def));
}

tdef* index_pointer(tvecnode& node)
{
    tarraydef* array = tarraydef::create_from_pointer(as<tpointerdef>(node.left->result_def)->pointed_def);
    wrap_in_type_conversion(node.left, array);
    return selected_def(node, array);
}

tdef* index_string(const tvecnode& node)
{
    const tdef* string = node.left->result_def;
    tdef* character = is_any_wide_string(string) ? widechar_def : char_def;
    if (node.right->kind == rangen)
        return tarraydef::create_from_pointer(character);
    if (node.right->kind == ordconstn && ordinal_value(node.right) == 0 && !is_shortstring_def(string))
        emit_codegen_message(msg::string_element_zero);
    return character;
}

// Writing to a character of a shared string must not show in the other references to it.
void make_string_unique(NodePtr& string)
{
    tdef* def = string->result_def;
    const bool is_shared = is_ansistring_def(def) || (is_any_wide_string(def) && !target_has(tf_winlike_widestring));
    if (!is_shared)
        return;
    const std::string name = concat_text({"vlt_", is_ansistring_def(def) ? "ansistr" : "widestr", "_unique"});
    string = retyped(helper_call(name, as_untyped_pointer(std::move(string))), def);
    first_pass_node(string);
}

bool may_be_misaligned(const tnode& place)
{
    switch (place.kind) {
    case derefn: return place.flags.has(na_misaligned);
    case inlinen: return as<tinlinenode>(place).intrinsic_number == in_unaligned;
    case subscriptn:
        if (as<tsubscriptnode>(place).is_packed_field())
            return true;
        break;
    case vecn:
    case typeconvn: break;
    default: return false;
    }
    const tnode& whole = *as<tunarynode>(place).left;
    const tdef* def = whole.result_def;
    const bool is_pointer = def->def_kind == dk_pointer || is_dynamic_array(def) || is_class_or_interface(def);
    return !is_pointer && may_be_misaligned(whole);
}

} // namespace

Owned<tderefnode> tderefnode::create_for_place(NodePtr pointer, const tnode& place)
{
    auto node = create(std::move(pointer));
    node->flags.set(na_misaligned, may_be_misaligned(place));
    return node;
}

NodePtr tderefnode::typecheck()
{
    if (!typecheck_as_read(left))
        return nullptr;
    call_procvar_if_needed(left, call_procvar_in_tp_dialect);
    if (left->result_def->def_kind == dk_pointer)
        result_def = as<tpointerdef>(left->result_def)->pointed_def;
    else
        emit_codegen_message(msg::illegal_qualifier);
    return nullptr;
}

NodePtr tderefnode::first_pass()
{
    first_pass_node(left);
    expected_location = LOC_REF;
    return nullptr;
}

Owned<tsubscriptnode> tsubscriptnode::create(tfieldvarsym* field, NodePtr operand)
{
    auto node = new_node<tsubscriptnode>(subscriptn, std::move(operand));
    node->field_symbol = field;
    return node;
}

bool tsubscriptnode::is_packed_field() const
{
    const auto* layout = as<tabstractrecordsymtable>(field_symbol->owner);
    return layout->is_bitpacked_table() || layout->packing == packing_bytes ||
           (layout->packing == packing_halfwords && field_symbol->var_type->get_alignment() > packing_halfwords);
}

NodePtr tsubscriptnode::typecheck()
{
    typecheck_node(left);
    result_def = field_symbol->var_type;
    if (codegen_error_flag)
        return nullptr;
    call_procvar_if_needed(left, call_procvar_in_tp_dialect);
    if (left->result_def->def_kind == dk_record && !fits_in_int_register(result_def))
        forbid_register_placement(left, {ban_keeps_address_register});
    return nullptr;
}

NodePtr tsubscriptnode::first_pass()
{
    first_pass_node(left);
    expected_location = field_location(*left);
    return nullptr;
}

void tsubscriptnode::copy_fields(const tnode& source)
{
    tunarynode::copy_fields(source);
    field_symbol = as<tsubscriptnode>(source).field_symbol;
}

bool tsubscriptnode::compare_fields(const tnode& other) const
{
    return field_symbol == as<tsubscriptnode>(other).field_symbol && tunarynode::compare_fields(other);
}

// A loaded tree has passed the type check, which took the field from the record or object and its type from the
// field; a field of another record, or another type, would be laid out in a place that is not the field's.
void tsubscriptnode::transfer(NodeArchive& archive)
{
    tunarynode::transfer(archive);
    archive.symbol(field_symbol, field_ref);
    if (archive.action == NodeArchive::resolving_unitrefs)
        archive.expect(field_symbol && left && is_field_of(*field_symbol, left->result_def) &&
                       has_same_layout(result_def, field_symbol->var_type));
}

NodePtr method_pointer_code(NodePtr method_pointer)
{
    tsym* field = as<trecorddef>(methodpointer_def)->member_table->find_by_key("proc");
    if (!field)
        report_internal_error(200412043);
    return tsubscriptnode::create(as<tfieldvarsym>(field), retyped(std::move(method_pointer), methodpointer_def));
}

NodePtr tvecnode::typecheck()
{
    typecheck_present(left, right);
    if (left->kind == stringconstn && as<tstringconstnode>(left)->string_kind == sck_plain)
        convert_literal_to_string(left);
    // An element of these is reached through the variable's value.
    if (is_dynamic_array(left->result_def) || has_string_kind(left->result_def, {sk_ansi, sk_wide, sk_unicode}) ||
        has_def_kind(left->result_def, dk_pointer))
        mark_read(left);
    mark_read(right);
    if (codegen_error_flag)
        return nullptr;

    const tdef* indexed = left->result_def;
    if (right->kind != rangen)
        convert_index(right, indexed);

    if (indexed->def_kind == dk_array)
        result_def = index_array(*this);
    else if (is_indexable_pointer(indexed))
        result_def = index_pointer(*this);
    else if (indexed->def_kind == dk_string)
        result_def = index_string(*this);
    else if (indexed->def_kind == dk_variant)
        result_def = variant_def;
    else
        emit_codegen_message(msg::array_type_required);
    return nullptr;
}

NodePtr tvecnode::first_pass()
{
    first_pass_present(left, right);
    if (codegen_error_flag)
        return nullptr;
    // A call takes the range out of an open-array argument; anywhere else it means nothing.
    if (right->kind == rangen)
        emit_codegen_message(msg::illegal_expression);
    if (flags.has(na_unique_index)) {
        flags.remove(na_unique_index);
        make_string_unique(left);
    }

    const bool is_constant = left->expected_location == LOC_CREF;
    if (is_bitpacked_array(left->result_def) && as<tarraydef>(left->result_def)->get_element_packed_bit_size() % 8 != 0)
        expected_location = is_constant ? LOC_CSSETREF : LOC_SSETREF;
    else
        expected_location = is_constant ? LOC_CREF : LOC_REF;
    return nullptr;
}

NodePtr twithnode::typecheck()
{
    result_def = void_def;
    typecheck_present(left);
    return nullptr;
}

NodePtr twithnode::first_pass()
{
    expected_location = LOC_VOID;
    return nullptr;
}

// The type check gives an element of an array the array's element type.
void tvecnode::transfer(NodeArchive& archive)
{
    tbinarynode::transfer(archive);
    if (archive.action != NodeArchive::resolving_unitrefs)
        return;
    archive.expect(left && right && left->result_def);
    if (left->result_def->def_kind == dk_array && right->kind != rangen)
        archive.expect(has_same_layout(result_def, as<tarraydef>(left->result_def)->element_def));
}
