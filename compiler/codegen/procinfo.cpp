// The parts of a routine's information that need the code generator; the class is in symbols/procinfo.h.
#include "symbols/procinfo.h"

#include "asm/asm_data.h"
#include "codegen/temps.h"
#include "symbols/param_manager.h"

tprocinfo::tprocinfo(tprocinfo* parent)
    : parent(parent), exit_label(active_asm_data->get_jump_label()), code(std::make_unique<TAsmList>()),
      local_data(std::make_unique<TAsmList>())
{
}

tprocinfo::~tprocinfo() = default;

int32_t tprocinfo::calc_stack_frame_size()
{
    return align_up(temp_manager->direction * temp_manager->last_temp_offset,
                    active_settings.alignment.local_align_min);
}

void tprocinfo::compute_param_stack_size()
{
    parameter_stack_size = parameter_manager->create_param_locations(*procdef, callee_side);
}
