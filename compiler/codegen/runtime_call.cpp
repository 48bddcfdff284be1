#include "codegen/runtime_call.h"

#include "asm/asm_data.h"
#include "codegen/code_generator.h"
#include "symbols/param_manager.h"

namespace {

// Each register stays reserved until all are loaded.
void pass_arguments(TAsmList& list, RuntimeArguments arguments)
{
    std::vector<tparalocset> places(arguments.size());
    for (int i = static_cast<int>(arguments.size()) - 1; i >= 0; --i) {
        const RuntimeArgument& argument = std::data(arguments)[i];
        places[i] = parameter_manager->get_int_param_location(cc_stdcall, i + 1);
        parameter_manager->alloc_param_registers(list, places[i]);
        if (argument.by_address)
            code_generator->pass_address_param(list, argument.value.reference, places[i]);
        else if (in_memory(argument.value))
            code_generator->pass_ref_param(list, sz_32, argument.value.reference, places[i]);
        else
            code_generator->pass_location_param(list, argument.value, places[i]);
    }
    for (auto place = places.rbegin(); place != places.rend(); ++place)
        parameter_manager->free_param_registers(list, *place);
}

tregcode fetch_result(TAsmList& list)
{
    return code_generator->location_in_new_reg(list, sz_32, register_location(sz_32, reg_r0));
}

} // namespace

tmemoryref named_reference(std::string_view symbol_name, int32_t offset)
{
    return symbol_reference(active_asm_data->reference_asm_symbol(symbol_name), offset);
}

void call_runtime(TAsmList& list, std::string_view name, RuntimeArguments arguments)
{
    pass_arguments(list, arguments);
    code_generator->alloc_volatile_registers(list);
    code_generator->call_by_name(list, name);
    code_generator->release_volatile_registers(list);
}

tregcode call_runtime_function(TAsmList& list, std::string_view name, RuntimeArguments arguments)
{
    call_runtime(list, name, arguments);
    return fetch_result(list);
}

tregcode call_runtime_function(TAsmList& list, tregcode address, RuntimeArguments arguments)
{
    pass_arguments(list, arguments);
    code_generator->alloc_volatile_registers(list);
    code_generator->call_register(list, address);
    code_generator->release_volatile_registers(list);
    return fetch_result(list);
}

void call_runtime_failure(TAsmList& list, std::string_view name, RuntimeArguments arguments)
{
    pass_arguments(list, arguments);
    code_generator->call_by_name(list, name);
}
