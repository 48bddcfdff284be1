/*
 * Puts a stub that returns at once, with the handler's words before it, into the module's first
 * list, and the .pdata entry that describes it into the last.
 */
#include "arm/wince_stub.h"

#include "arm/instruction.h"
#include "asm/asm_data.h"

void emit_eh_prolog_stub()
{
    constexpr std::string_view code_start = "VLT_EH_CODE_START";
    // A prologue of one instruction, the greatest possible length, 32-bit code, and "has a handler".
    constexpr uint32_t function_description = 0xFFFFFF01;

    TAsmList stub;
    new_section(stub, sk_code, "VLT_EH_PROLOG", sord_begin, 4);
    // These two words must stay directly in front of the label, where the system looks for them.
    stub.concat(create_const_symbol_by_name("_ARM_ExceptionHandler"));
    stub.concat(create_const_32bit(0));
    stub.concat(create_global_symbol_item_by_name(code_start, st_data));
    emit(stub, arm_mov, reg_pc, reg_link);
    active_asm_data->lists[al_begin].insert_list(stub);

    TAsmList& end = active_asm_data->lists[al_end];
    new_section(end, sk_pdata, "", sord_normal, 4);
    end.concat(create_const_symbol_by_name(code_start));
    end.concat(create_const_32bit(function_description));
}
