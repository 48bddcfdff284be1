// Typed constants that hold an address: pointers, class references and procedure variables. The linker supplies the
// address, so it has to be a symbol plus a fixed offset.
#include "base/messages.h"
#include "base/scoped_value.h"
#include "codegen/tables/resource_strings.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/intrinsics/intrinsic.h"
#include "nodes/load_nodes.h"
#include "nodes/memory/memory.h"
#include "parser/constants/value_readers.h"
#include "parser/declarations/declaring.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "symbols/def_utils.h"
#include "symbols/symbol.h"

namespace {

// Parses the value of a typed constant and appends the matching data to the assembler list: nil, a
// number, a symbol with an offset, or the address of a class or object table. The three readers at
// the end are the entry points, one for each kind of type. For a variable's address,
// write_static_address follows the path from the outermost node down to the loaded symbol and adds
// up the offsets, so each step must be known at compile time. A value that cannot be expressed so
// gets a message, and its data is left out.
void write_nil(TAsmList& list)
{
    list.concat(create_const_pointer_sized(0));
}

void write_vmt_address(TAsmList& list, const tdef* object)
{
    list.concat(create_const_symbol_by_name(as<tobjectdef>(object)->get_vmt_mangled_name()));
}

tnode& operand_of(const tnode& node)
{
    return *as<tunarynode>(node).left;
}

void replace_by_operand(NodePtr& node)
{
    node = std::move(as<tunarynode>(*node).left);
}

bool is_conversion(const tnode& node, tconversionkind kind)
{
    return node.kind == typeconvn && as<ttypeconvnode>(node).conversion_kind == kind;
}

// The bytes from the start of an array or short string to an element. Nothing after an error.
std::optional<int64_t> offset_of_element(const tvecnode& element)
{
    const tdef* indexed = element.left->result_def;
    const tnode& index_node = *element.right;
    // Other indexed types keep their elements behind a pointer, whose value is not known yet.
    const bool is_in_place =
        is_shortstring_def(indexed) || (indexed->def_kind == dk_array && !is_dynamic_array(indexed));
    if (!is_in_place || index_node.kind != ordconstn) {
        emit_message(msg::illegal_expression);
        return std::nullopt;
    }
    if (is_bitpacked_array(indexed)) {
        emit_message(msg::packed_dynamic_array);
        return std::nullopt;
    }
    const std::optional<int64_t> index = checked_int32(ordinal_value(index_node));
    // For a short string the index is already the offset, because the length byte occupies
    // position 0.
    if (!index || indexed->def_kind != dk_array)
        return index;
    const tarraydef& array = *as<tarraydef>(indexed);
    // In an array[5..9] of 4-byte elements, element 7 lies at (7 - 5) * 4 = 8.
    return (*index - array.low_range) * array.get_element_size();
}

// What a step of the path adds to the address. Nothing after an error; a path through a pointer is one, whether or
// not the source shows the pointer.
std::optional<int64_t> offset_of_step(const tnode& step)
{
    // These steps change only the type or the notation, not the place.
    if (step.kind == addrn || is_conversion(step, tc_equal) || is_conversion(step, tc_proc_2_procvar))
        return 0;
    if (step.kind == vecn)
        return offset_of_element(as<tvecnode>(step));
    // A field of an object that is implicitly a pointer falls through to the error, just as an
    // explicit dereference does.
    if (step.kind == subscriptn && !is_implicit_pointer_object(operand_of(step).result_def)) {
        const int32_t offset = as<tsubscriptnode>(step).field_symbol->field_offset;
        // Offsets in a bitpacked record count bits, so 24 means byte 3.
        return is_bitpacked_record(operand_of(step).result_def) ? offset / 8 : offset;
    }
    emit_message(msg::illegal_expression);
    return std::nullopt;
}

void write_routine_address(TAsmList& list, tprocdef& routine, int32_t offset = 0)
{
    // An abstract method has no body whose address could be written.
    if (routine.proc_options.has(po_abstract))
        emit_message(msg::address_of_abstract_method);
    else
        list.concat(create_const_symbol_by_name(routine.get_mangled_name(), offset));
}

void write_symbol_address(TAsmList& list, tsym& symbol, int32_t offset)
{
    // A thread variable has no address before the program runs.
    const bool is_static =
        symbol.sym_kind == symkind_staticvar && !as<tstaticvarsym>(symbol).var_options.has(vo_thread_var);
    if (is_static || symbol.sym_kind == symkind_label) {
        list.concat(create_const_symbol_by_name(symbol.get_assembler_name(), offset));
    } else if (symbol.sym_kind == symkind_proc) {
        const std::vector<tprocdef*>& overloads = as<tprocsym>(symbol).procdef_list;
        // Nothing here tells which overload is meant, so the name must have exactly one.
        if (overloads.size() != 1)
            emit_message(msg::procvar_of_overloaded_routine);
        else
            write_routine_address(list, *overloads.front(), offset);
    } else if (symbol.sym_kind == symkind_const && as<tconstsym>(symbol).const_kind == ck_resource_string) {
        // The second word of the string's entry holds its current value.
        list.concat(
            create_const_symbol_by_name(resource_string_entry_name(as<tconstsym>(symbol)), target_pointer_size));
    } else {
        emit_message(msg::variable_expected);
    }
}

void write_static_address(TAsmList& list, const tnode& address)
{
    int64_t offset = 0;
    const tnode* step = &address;
    // For @r.a[3], with a at byte 8 of r and 2-byte elements counted from 0, the steps add 0, 6
    // and 8, which gives r + 14. The sum is checked after each step because the symbol's offset
    // has 32 bits. Step kinds that offset_of_step does not know end the loop before their operand
    // is touched.
    for (; step->kind != loadn; step = &operand_of(*step)) {
        const std::optional<int64_t> part = offset_of_step(*step);
        if (!part || !checked_int32(offset += *part))
            return;
    }
    write_symbol_address(list, *loaded_symbol(step), static_cast<int32_t>(offset));
}

// Where routines need no "@", the address of one is a conversion, which may itself have been converted.
bool is_address_expression(const tnode& node)
{
    const tnode* inner = &node;
    while (inner->kind == typeconvn && !is_conversion(*inner, tc_proc_2_procvar))
        inner = &operand_of(*inner);
    // A conversion that is still here can only be tc_proc_2_procvar, since the loop has passed
    // through the others.
    return inner->is(addrn, typeconvn);
}

const tdef* object_in_typeof(tnode& node)
{
    if (node.kind != inlinen || as<tinlinenode>(node).intrinsic_number != in_typeof)
        return nullptr;
    const tnode& argument = *as<tinlinenode>(node).argument();
    // Only a type name of an object type counts; an instance would have its table known only at
    // run time.
    return argument.kind == typen && argument.result_def->def_kind == dk_object ? argument.result_def : nullptr;
}

} // namespace

void read_pointer_constant(TAsmList& list, tpointerdef& type)
{
    NodePtr value = parse_comparison_expression();
    // A conversion to the very type of the constant is dropped, so that the tests below see the
    // address or nil itself.
    if (value->kind == typeconvn && operand_of(*value).is(addrn, niln) && are_defs_equal(value->result_def, &type))
        replace_by_operand(value);
    // The address of p^ is p, so both nodes go: the first call removes the address operator and
    // the second the dereference.
    if (value->kind == addrn && operand_of(*value).kind == derefn) {
        replace_by_operand(value);
        replace_by_operand(value);
    }

    if (value->kind == pointerconstn) {
        list.concat(create_const_32bit(as<tpointerconstnode>(*value).value));
    } else if (value->kind == niln) {
        write_nil(list);
    } else if (is_address_expression(*value)) {
        // A conversion added here becomes the first step of the path, and offset_of_step accepts
        // it only if it is tc_equal or tc_proc_2_procvar.
        wrap_in_type_conversion(value, &type);
        write_static_address(list, *value);
    } else if (is_char_def(type.pointed_def)) {
        // Addresses were handled above, so a PChar constant given as @c does not get here, but a
        // string literal does.
        write_pchar_constant(list, *value, type);
    } else if (is_widechar_def(type.pointed_def)) {
        write_pwidechar_constant(list, *value, type);
    } else if (const tdef* object = object_in_typeof(*value)) {
        write_vmt_address(list, object);
    } else {
        emit_message(msg::illegal_expression);
    }
}

void read_classref_constant(TAsmList& list, tclassrefdef& type)
{
    const NodePtr value = parse_comparison_expression();
    // The class must be named as a type. A class reference taken from a variable has no fixed
    // table and ends in the error.
    const bool names_class = value->kind == loadvmtaddrn && operand_of(*value).kind == typen;
    if (value->kind == niln)
        write_nil(list);
    else if (names_class && operand_of(*value).result_def->is_related(type.pointed_def))
        write_vmt_address(list, operand_of(*value).result_def);
    else
        report_incompatible_types(value->result_def, &type);
}

void read_procvar_constant(TAsmList& list, tprocvardef& type)
{
    if (accept_token(tk_nil)) {
        write_nil(list);
        // A type that is more than an address takes two words, and nil has to fill both.
        if (!type.is_address_only())
            write_nil(list);
        return;
    }
    // The value is still parsed after this message, so the scanner moves past it.
    if (type.is_method_pointer())
        emit_message(msg::method_pointer_constant_not_nil);

    NodePtr value;
    {
        // The target type is visible to the expression parser only while the value is parsed; the
        // end of the block restores the former one, before the conversion.
        scoped_value target(assignment_target_procvar, &type);
        value = parse_comparison_expression();
    }
    if (value->kind == errorn || value->flags.has(na_error))
        return;
    wrap_in_type_conversion(value, &type);

    const tnode* routine = value.get();
    // The routine may be wrapped in the conversion just added, in an address operator, or in
    // several of these.
    while (routine->is(typeconvn, addrn))
        routine = &operand_of(*routine);
    const tsym* symbol = loaded_symbol(routine);
    if (!symbol || symbol->sym_kind != symkind_proc) {
        emit_message(msg::illegal_expression);
        return;
    }
    // The load node may name one particular overload; if it does not, the first of the list is
    // taken.
    tprocdef* overload = as<tloadnode>(routine)->routine;
    write_routine_address(list, overload ? *overload : *as<tprocsym>(symbol)->procdef_list.front());
}
