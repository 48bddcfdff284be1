#include "arm/frame.h"

#include "base/alignment.h"
#include "codegen/code_generator.h"
#include "codegen/regalloc/register_allocator.h"
#include "codegen/temps.h"
#include "symbols/param_manager.h"

#include <algorithm>

namespace {

// Temporaries get their places before it is known which registers are saved, so there is room for all of them.
constexpr int32_t saved_register_bytes = 40;
constexpr int32_t saved_fpa_register_bytes = 12;

} // namespace

RegisterSet saved_int_registers()
{
    return code_generator->register_allocators[rc_int]->used_in_routine -
           parameter_manager->volatile_int_registers(cc_stdcall);
}

FpaRegisterRun saved_fpa_registers()
{
    const RegisterSet saved = code_generator->register_allocators[rc_fpu]->used_in_routine -
                              parameter_manager->volatile_fpu_registers(cc_stdcall);
    FpaRegisterRun run;
    for (RegisterNumber number : saved) {
        if (run.count == 0)
            run.first = make_register(rc_fpu, number);
        run.count = number - get_register_number(run.first) + 1;
    }
    return run;
}

void tarmprocinfo::set_first_temp_offset()
{
    temp_manager->set_temp_area_start(temp_manager->direction < 0 ? -saved_register_bytes : max_push_size);
}

int32_t tarmprocinfo::calc_stack_frame_size()
{
    const int32_t alignment = std::max(active_settings.alignment.local_align_min, 4);
    max_push_size = align_up(max_push_size, alignment);
    const int32_t temps_size = align_up(temp_manager->direction * temp_manager->last_temp_offset, alignment);
    const int32_t fpa_size = align_up(saved_fpa_registers().count * saved_fpa_register_bytes, alignment);

    fpa_save_area_start = temp_manager->direction < 0 ? -temps_size - fpa_size : temps_size + max_push_size;
    return temps_size + max_push_size + fpa_size;
}
