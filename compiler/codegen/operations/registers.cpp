// The code generator's dealings with its register allocators.
#include "codegen/code_generator.h"

#include "base/messages.h"
#include "base/settings.h"
#include "codegen/regalloc/register_allocator.h"
#include "symbols/param_manager.h"

tcg::tcg() = default;
tcg::~tcg() = default;

void tcg::init_register_allocators()
{
    register_allocators = {};
    register_use_hook = [](tai* instruction, tregcode reg) { code_generator->note_register_use(instruction, reg); };
    execution_weight = 1;
}

void tcg::done_register_allocators()
{
    register_allocators = {};
    register_use_hook = nullptr;
}

// The integer class comes last: spilling any other register may need an integer one for the address.
void tcg::run_register_allocation(TAsmList& list, tai* header)
{
    for (tregclass register_class : {rc_fpu, rc_int})
        if (register_allocators[register_class])
            register_allocators[register_class]->do_register_allocation(list, header);
}

trgobj& tcg::allocator_of(tregclass register_class, int error_number) const
{
    if (!register_allocators[register_class])
        report_internal_error(error_number);
    return *register_allocators[register_class];
}

void tcg::translate_register(tregcode& reg)
{
    allocator_of(get_register_class(reg), 200602022).translate_one_register(reg);
}

tregcode tcg::get_int_register(TAsmList& /*list*/, tvaluesize /*size*/)
{
    return allocator_of(rc_int, 200312122).new_register();
}

tregcode tcg::get_address_register(TAsmList& /*list*/)
{
    return allocator_of(rc_int, 200312121).new_register();
}

tregcode tcg::get_fpu_register(TAsmList& /*list*/, tvaluesize /*size*/)
{
    return allocator_of(rc_fpu, 200312123).new_register();
}

bool tcg::register_type_in_use(tregclass register_class) const
{
    return register_allocators[register_class] && register_allocators[register_class]->class_registers_used();
}

void tcg::note_register_use(tai* instruction, tregcode reg)
{
    if (const auto& allocator = register_allocators[get_register_class(reg)])
        allocator->record_register_use(instruction, reg, execution_weight);
}

void tcg::note_register_move(tai_cpu_abstract* move)
{
    allocator_of(get_register_class(move->operands[1].reg), 200310095).add_move_instruction(*move);
}

void tcg::emit_register_sync(TAsmList& list, tregcode reg)
{
    note_register_use(list.concat(create_reg_sync(reg)), reg);
}

void tcg::alloc_cpu_register(TAsmList& list, tregcode reg)
{
    allocator_of(get_register_class(reg), 200312125).take_cpu_register(list, reg);
}

void tcg::release_cpu_register(TAsmList& list, tregcode reg)
{
    allocator_of(get_register_class(reg), 200312126).return_cpu_register(list, reg);
}

void tcg::alloc_cpu_register_set(TAsmList& list, tregclass register_class, const RegisterSet& registers)
{
    allocator_of(register_class, 200310092).take_cpu_register_set(list, registers);
}

void tcg::release_cpu_register_set(TAsmList& list, tregclass register_class, const RegisterSet& registers)
{
    allocator_of(register_class, 200310093).return_cpu_register_set(list, registers);
}

// With emulation no value is ever in an FPU register, and the markers would be a third of a call's items.
void tcg::alloc_volatile_registers(TAsmList& list)
{
    alloc_cpu_register_set(list, rc_int, parameter_manager->volatile_int_registers(cc_stdcall));
    if (!active_settings.has(ms_fp_emulation))
        alloc_cpu_register_set(list, rc_fpu, parameter_manager->volatile_fpu_registers(cc_stdcall));
}

void tcg::release_volatile_registers(TAsmList& list)
{
    release_cpu_register_set(list, rc_int, parameter_manager->volatile_int_registers(cc_stdcall));
    if (!active_settings.has(ms_fp_emulation))
        release_cpu_register_set(list, rc_fpu, parameter_manager->volatile_fpu_registers(cc_stdcall));
}

void tcg::mark_register_allocated(TAsmList& list, tregcode reg)
{
    list.concat(create_reg_alloc(reg));
}

void tcg::mark_register_released(TAsmList& list, tregcode reg)
{
    list.concat(create_reg_dealloc(reg));
}
