// One argument of a call, from its evaluation to its register or stack slot.
#include "codegen/nodes/call.h"

#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/code_generator64.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/register_variables.h"
#include "codegen/temps.h"
#include "codegen/value_copy.h"
#include "nodes/array_constructor.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"

namespace {

// Goes down through nested conversions, so T1(T2(x)) gives the node of x. A node that is no
// conversion is returned as it is.
tnode& without_conversions(tnode& node)
{
    return node.kind == typeconvn ? without_conversions(*as<tunarynode>(node).left) : node;
}

// `bytes_left` counts this part and those behind it.
void move_part(TAsmList& list, const tvaluelocation& source, const tvaluelocation& dest, int32_t bytes_left)
{
    // The private copy must use the same kind of register as the final place. The final register
    // is reserved before the move and stays so until emit_call has loaded every argument, so
    // nothing allocated in between can land in it.
    if (!in_memory(dest)) {
        if (source.loc != dest.loc)
            report_internal_error(200408221);
        code_generator->alloc_cpu_register(list, dest.reg);
    }

    if (in_register(source))
        code_generator->store_reg_to_location(list, source.size, source.reg, dest);
    else if (in_fpu_register(source))
        code_generator->store_fpu_reg_to_location(list, source.size, source.reg, dest);
    else if (in_memory(source))
        code_generator->copy_memory_block(list, source.reference, dest.reference,
                                          source.size == sz_none ? bytes_left : value_size_bytes(source.size));
    else
        report_internal_error(200402081);
}

} // namespace

// tcgcallnode runs this for every passed argument before the first load_into_place. The registers
// in temp_param_location therefore stay allocated while later arguments are evaluated, and
// load_into_place gives them back.
void tcgcallparanode::generate_parameter(tcallnode& call)
{
    if (!symbol)
        report_internal_error(200304242);
    TAsmList& list = code_list();
    generate_value(left);
    if (codegen_error_flag)
        return;
    rename_register_var(list, left, value_copied);
    if (symbol->param_kind == pmk_out)
        release_out_value();

    const tcallingconvention convention = call.routine->calling_convention;
    temp_param_location = parameter_manager->create_local_copy_of_param_location(list, convention, *symbol);
    if (is_passed_by_address(convention))
        pass_address_param_of_node();
    else
        pass_value_param();

    // A result in memory becomes the call's value here, and fetch_result reports an internal error
    // if that has not happened. It has to follow the passing of the address, which may first have
    // forced left->location into memory.
    if (symbol->var_options.has(vo_function_result))
        call.location = left->location;
}

// The callee starts an out parameter afresh. It leaves the elements of an open array alone, so they must stay.
void tcgcallparanode::release_out_value()
{
    tdef* def = left->result_def;
    if (def->needs_init_table() && !is_open_array(symbol->var_type) && symbol->var_type->def_kind != dk_formal)
        code_generator->decrement_managed_ref_count(
            code_list(), def, get_location_data_ref(code_list(), left->location, location_holds_data));
}

bool tcgcallparanode::is_passed_by_address(tcallingconvention convention) const
{
    tdef* declared = symbol->var_type;
    tdef* actual = left->result_def;
    // An extra argument of a varargs call is judged by its own type and as a value parameter,
    // whatever its symbol declares.
    if (parameter_flags.has(cpf_varargs))
        return parameter_manager->push_param_by_address(pmk_value, actual, convention);

    if (symbol->is_hidden()) {
        if (symbol->var_options.has(vo_function_result) || (symbol->var_options.has(vo_self) && is_cpp_class(declared)))
            return true;
        // Self may come as the address already.
        if (actual->def_kind == dk_pointer || actual->def_kind == dk_classref)
            return false;
    } else if (is_array_of_const(declared) && is_dynamic_array(actual)) {
        // A dynamic array is itself a pointer to its elements, so its value already is the address
        // wanted.
        return false;
    }
    return declared->def_kind == dk_formal ||
           parameter_manager->push_param_by_address(symbol->param_kind, declared, convention);
}

void tcgcallparanode::pass_address_param_of_node()
{
    TAsmList& list = code_list();
    tvaluelocation& value = left->location;
    // A value in a register has no address, so it is spilled first.
    force_location_into_memory(list, value);
    if (needs_aligned_copy()) {
        const tvaluelocation copy =
            memory_location(value.size, temp_manager->get_temp(list, left->result_def->get_size()));
        // The exchange hands the old location to the move as its source, while left->location
        // already names the copy. The address passed below and the later release_temps thus both
        // refer to the copy.
        move_value(list, left->result_def, std::exchange(value, copy), copy);
    }
    code_generator->pass_address_param(list, value.reference, temp_param_location);
}

// The callee takes its copy of a value parameter in units as large as the type allows, which a packed field may not.
bool tcgcallparanode::needs_aligned_copy() const
{
    // For example, a 4-byte integer with alignment 4 in a packed record has a reference alignment
    // of 1 and is copied, while a byte is not. Var and out parameters must never be copied, or the
    // callee's writes would be lost.
    const tdef* declared = symbol->var_type;
    return symbol->param_kind == pmk_value && !symbol->is_hidden() && left->location.reference.alignment == 1 &&
           !is_special_array(declared) && declared->def_kind != dk_formal && declared->get_alignment() > 1;
}

void tcgcallparanode::pass_value_param()
{
    // An empty value has no bytes to pass, and a parameter without a location has no place to put
    // them.
    if (left->result_def->get_size() == 0 || !temp_param_location.location)
        return;
    TAsmList& list = code_list();
    const tvaluelocation value = for_whole_access(left->location, left->result_def);

    // The pair route needs a pair on both sides. If only the value or only the parameter is one,
    // the general route at the end takes it.
    if (in_fpu_register(value))
        code_generator->pass_fpu_register_param(list, value.size, value.reg, temp_param_location);
    else if (in_memory(value) && is_fpu_size(value.size))
        code_generator->pass_fpu_ref_param(list, value.size, value.reference, temp_param_location);
    else if (needs_register_pair(value.size) && needs_register_pair(temp_param_location.size))
        code_generator64->pass_location64_param(list, value, temp_param_location);
    else
        code_generator->pass_location_param(list, value, temp_param_location);
}

// Walks the private copy and the final location in step. Both lists must split the parameter into
// parts of the same sizes, and a copy that runs out early is an internal error.
void tcgcallparanode::load_into_place()
{
    TAsmList& list = code_list();
    // Only a memory part of size sz_none uses this count, to copy all that remains. With an
    // int_size of 8 and a first part of sz_32, a second part of size sz_none would copy 4 bytes.
    int32_t bytes_left = temp_param_location.int_size;
    const tparalocnode* source = temp_param_location.location;
    for (const tparalocnode* dest = symbol->para_locations[caller_side].location; dest; dest = dest->next) {
        if (!source)
            report_internal_error(200408224);
        if (source->size != dest->size)
            report_internal_error(200408225);
        move_part(list, location_of_part(*source), location_of_part(*dest), bytes_left);
        bytes_left -= value_size_bytes(source->size);
        source = source->next;
    }
    parameter_manager->free_param_registers(list, temp_param_location);
}

// The result's temporary is the call's value and lives on.
void tcgcallparanode::release_temps()
{
    // Runs after the call, because the callee may read its arguments from these temporaries until
    // it returns.
    TAsmList& list = code_list();
    if (!symbol->var_options.has(vo_function_result))
        temp_manager->free_location_temp(list, left->location);

    tnode& value = without_conversions(*left);
    if (value.kind != arrayconstructn)
        return;
    // The elements of an array constructor have locations of their own, which freeing the array's
    // location does not cover. For an element passed as an address, the temporary belongs to the
    // operand of the address node.
    as<tarrayconstructornode>(value).for_each_element([&](NodePtr& element) {
        const tnode& inner = without_conversions(*element);
        temp_manager->free_location_temp(list, (inner.kind == addrn ? *as<tunarynode>(inner).left : *element).location);
    });
}
