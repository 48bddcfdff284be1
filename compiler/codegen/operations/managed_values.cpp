// Reference counts, initialisation, finalisation and the copies that the run-time library makes.
// Strings, interfaces and dynamic arrays have routines of their own; anything else is described by its RTTI.
#include "codegen/code_generator.h"

#include "codegen/runtime_call.h"
#include "codegen/tables/rtti_writer.h"
#include "symbols/def_utils.h"

namespace {

// The middle of the names of the type's own routines; empty if it has none.
std::string_view counted_kind_name(const tdef* def)
{
    if (is_com_interface(def))
        return "INTF";
    if (is_ansistring_def(def))
        return "ANSISTR";
    if (is_widestring_def(def))
        return "WIDESTR";
    return is_dynamic_array(def) ? "DYNARRAY" : "";
}

std::string counting_routine(const tdef* def, std::string_view suffix)
{
    return std::string("VLT_").append(counted_kind_name(def)).append(suffix);
}

RuntimeArgument init_table_of(tdef* def)
{
    return address_of(symbol_reference(get_type_info_symbol(def, rtti_init)));
}

} // namespace

void tcg::assign_shortstring(TAsmList& list, const tmemoryref& source, const tmemoryref& dest, int32_t max_length)
{
    call_runtime(list, "VLT_SHORTSTR_ASSIGN", {max_length, address_of(source), address_of(dest)});
}

void tcg::copy_variant(TAsmList& list, const tmemoryref& source, const tmemoryref& dest)
{
    call_runtime(list, "VLT_VARIANT_COPY_OVERWRITE", {address_of(source), address_of(dest)});
}

void tcg::increment_managed_ref_count(TAsmList& list, tdef* def, const tmemoryref& ref)
{
    if (counted_kind_name(def).empty())
        call_runtime(list, "VLT_ADDREF", {address_of(ref), init_table_of(def)});
    else // A wide string that has no count is copied instead, which changes the variable.
        call_runtime(list, counting_routine(def, "_INCR_REF"),
                     {is_widestring_def(def) ? address_of(ref) : word_at(ref)});
}

void tcg::decrement_managed_ref_count(TAsmList& list, tdef* def, const tmemoryref& ref)
{
    if (counted_kind_name(def).empty())
        call_runtime(list, "VLT_DECREF", {address_of(ref), init_table_of(def)});
    else if (is_dynamic_array(def))
        call_runtime(list, "VLT_DYNARRAY_DECR_REF", {address_of(ref), init_table_of(def)});
    else
        call_runtime(list, counting_routine(def, "_DECR_REF"), {address_of(ref)});
}

void tcg::initialize_managed(TAsmList& list, tdef* def, const tmemoryref& ref)
{
    if (counted_kind_name(def).empty())
        call_runtime(list, "VLT_INITIALIZE", {address_of(ref), init_table_of(def)});
    else
        store_const_to_ref(list, sz_32, 0, ref);
}

void tcg::finalize_managed(TAsmList& list, tdef* def, const tmemoryref& ref)
{
    if (counted_kind_name(def).empty() || is_dynamic_array(def)) {
        call_runtime(list, "VLT_FINALIZE", {address_of(ref), init_table_of(def)});
        return;
    }
    decrement_managed_ref_count(list, def, ref);
    store_const_to_ref(list, sz_32, 0, ref);
}

void tcg::copy_open_array_value(TAsmList& list, const tmemoryref& array, const tvaluelocation& high,
                                int32_t element_size, tregcode dest)
{
    const tregcode size = location_in_new_reg(list, sz_32, high);
    op_const_reg(list, op_add, sz_32, 1, size);
    op_const_reg(list, op_signed_mul, sz_32, element_size, size);
    const tregcode source = address_in_new_reg(list, array);
    move_reg_to_reg(list, sz_32, sz_32, call_runtime_function(list, "VLT_GETMEM", {size}), dest);
    call_runtime(list, "VLT_MOVE", {source, dest, size});
}

void tcg::free_open_array_value_copy(TAsmList& list, const tvaluelocation& address)
{
    call_runtime(list, "VLT_FREEMEM", {address});
}
