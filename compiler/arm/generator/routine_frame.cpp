// The entry and exit code of routines (arm/frame.h shows the frame that they build) and interface wrappers.
// All of it is generated when there is no register allocation any more, so r12 is its only scratch register.
#include "arm/generator/code_generator.h"

#include "arm/frame.h"
#include "base/messages.h"
#include "codegen/tables/virtual_links.h"
#include "symbols/def.h"
#include "symbols/module.h"
#include "symbols/symtable.h"

namespace {

// Preindexed mode makes a block transfer write the new address back to the stack pointer.
constexpr tmemoryref stack_top{.base = reg_stack_pointer, .address_mode = am_preindexed};
constexpr int32_t stack_alignment = 8; // at the calls of C routines

// Without a frame pointer, the return address is saved only if something is saved anyway or a call destroys it.
RegisterSet frameless_saved_registers(RegisterNumber return_address)
{
    // The entry passes r14 and the exit r15. Each is the highest register in its set and so uses
    // the same stack slot, which means that the exit loads the saved return address straight into
    // the program counter. Both calls must find the same registers, or push and pop would not
    // match.
    RegisterSet saved = saved_int_registers();
    if (!saved.empty() || active_procedure_info->flags.has(rf_makes_calls))
        saved.add(return_address);
    return saved;
}

void check_interface_method(const tprocdef& method)
{
    // A wrapper only corrects Self and jumps, so it accepts nothing but ordinary procedures and
    // functions that belong to a class.
    if (method.proc_kind != pk_procedure && method.proc_kind != pk_function)
        report_internal_error(200006137);
    if (!method.owner_class ||
        method.proc_options.has_any({po_class_method, po_static, po_method_pointer, po_interrupt, po_iocheck}))
        report_internal_error(200006138);
    if (method.owner->table_kind != tabkind_object)
        report_internal_error(200109191);
}

// Self is the first argument.
void jump_through_vmt(TAsmList& list, const tprocdef& method)
{
    if (method.index_number == no_vmt_index)
        report_internal_error(200006139);
    int32_t offset = method.owner_class->get_vmt_method_offset(method.index_number);
    write_vmt_slot_reference(list, *method.owner_class, offset);
    // The first word of the object is the address of its VMT. Only r12 is used on the way, as the
    // other argument registers already hold what the method expects.
    emit(list, arm_ldr, reg_scratch, base_reference(reg_r0));
    if (!is_offset_in_reach(arm_ldr, offset)) {
        // The limit is a mask of ones, so this splits the offset. With 4095, offset 4660 becomes
        // 4096, which is added to r12, and 564, which stays in the load.
        const int32_t near_part = offset & max_transfer_offset(arm_ldr);
        emit(list, arm_add, reg_scratch, reg_scratch, offset - near_part); // an immediate for any 16-bit slot number
        offset = near_part;
    }
    emit(list, arm_ldr, reg_scratch, base_reference(reg_scratch, offset));
    // This is a jump without a link: r14 still holds the address of the wrapper's caller, and the
    // method returns directly to it.
    emit(list, arm_mov, reg_pc, reg_scratch);
}

} // namespace

void tcgarm::emit_procedure_entry(TAsmList& list, int32_t frame_size, bool no_stack_frame)
{
    if (no_stack_frame)
        return;
    mark_register_allocated(list, reg_stack_pointer);
    if (active_procedure_info->has_frame_pointer()) {
        mark_register_allocated(list, reg_frame_pointer);
        mark_register_allocated(list, reg_scratch);
        // The block store changes the stack pointer, so its old value is kept in r12 and saved
        // from there.
        emit(list, arm_mov, reg_scratch, reg_stack_pointer);
        emit(list, {arm_stm, post_fd}, stack_top, saved_int_registers() | RegisterSet{rn_r11, rn_r12, rn_r14, rn_r15});
        // The frame pointer addresses the slot of the saved r15, the highest one. If the stack
        // pointer was 0x1000, that is 0xFFC, with r14 at 0xFF8, the old stack pointer at 0xFF4 and
        // the old r11 at 0xFF0 below it.
        emit(list, arm_sub, reg_frame_pointer, reg_scratch, 4);
        mark_register_released(list, reg_scratch);
    } else if (const RegisterSet saved = frameless_saved_registers(rn_r14); !saved.empty()) {
        emit(list, {arm_stm, post_fd}, stack_top, saved);
    }
    adjust_stack_pointer(list, arm_sub, align_up(frame_size, 4));
    // The frame pointer gives the stack pointer back at the exit, whatever it was aligned to.
    if (active_procedure_info->has_frame_pointer() && active_procedure_info->flags.has(rf_aligned_stack))
        emit(list, arm_bic, reg_stack_pointer, reg_stack_pointer, stack_alignment - 1);
    // The stack pointer has to be moved first, so that the save area already belongs to the frame
    // when it is written.
    transfer_saved_fpa_registers(list, arm_sfm);
}

void tcgarm::emit_procedure_exit(TAsmList& list, int32_t /*parameter_size*/, bool no_stack_frame)
{
    if (no_stack_frame) {
        // Nothing was pushed, so the return address is still in the link register.
        emit(list, arm_mov, reg_pc, reg_link);
        return;
    }
    // The save area is found through the frame pointer, so this must precede the loads that
    // replace that register.
    transfer_saved_fpa_registers(list, arm_lfm);
    if (active_procedure_info->has_frame_pointer()) {
        // Loading starts just below the frame pointer and skips the saved r15. The slots of r14,
        // r12 and r11 go to r15, r13 and r11, so one instruction returns, frees the frame and
        // restores the caller's frame pointer.
        emit(list, {arm_ldm, post_ea}, base_reference(reg_frame_pointer),
             saved_int_registers() | RegisterSet{rn_r11, rn_r13, rn_r15});
        return;
    }
    adjust_stack_pointer(list, arm_add, active_procedure_info->calc_stack_frame_size());
    if (const RegisterSet saved = frameless_saved_registers(rn_r15); !saved.empty())
        emit(list, {arm_ldm, post_fd}, stack_top, saved);
    else
        emit(list, arm_mov, reg_pc, reg_link);
}

void tcgarm::adjust_stack_pointer(TAsmList& list, tarmopcode opcode, int32_t amount)
{
    if (amount == 0)
        return;
    // An immediate is eight bits rotated by an even amount. 1024 fits, whereas 1028 has set bits
    // too far apart and goes through r12.
    if (is_rotated_immediate(amount)) {
        emit(list, opcode, reg_stack_pointer, reg_stack_pointer, amount);
        return;
    }
    mark_register_allocated(list, reg_scratch);
    load_const_into_reg(list, sz_32, amount, reg_scratch);
    emit(list, opcode, reg_stack_pointer, reg_stack_pointer, reg_scratch);
    mark_register_released(list, reg_scratch);
}

void tcgarm::transfer_saved_fpa_registers(TAsmList& list, tarmopcode opcode)
{
    const FpaRegisterRun saved = saved_fpa_registers();
    if (saved.count == 0)
        return;
    const auto& routine = *as<tarmprocinfo>(active_procedure_info);
    tmemoryref area = base_reference(routine.frame_pointer, routine.fpa_save_area_start);
    if (!is_offset_in_reach(opcode, area.offset)) {
        // The area lies below the frame pointer, so the positive distance is loaded and
        // subtracted. For an offset of -2000, r12 receives 2000 and then the frame pointer minus
        // 2000.
        load_const_into_reg(list, sz_32, -area.offset, reg_scratch);
        emit(list, arm_sub, reg_scratch, area.base, reg_scratch);
        area = base_reference(reg_scratch);
    }
    emit(list, opcode, saved.first, saved.count, area);
}

void tcgarm::emit_interface_wrapper_jump(TAsmList& list, tprocdef& method, std::string_view wrapper_name,
                                         int32_t interface_offset)
{
    check_interface_method(method);
    // The wrapper's symbol stays local only if its class is not global and belongs to a unit that
    // is not split up for smart linking.
    if (!active_module->module_is_unit || smartlink_sections_active() || smartlink_pieces_active() ||
        method.owner_class->owner->table_kind == tabkind_global)
        list.concat(create_global_symbol_item_by_name(wrapper_name, st_function));
    else
        list.concat(create_symbol_item_by_name(wrapper_name, st_function));

    // Self arrives as a pointer to the interface part of the object. It must point to the object
    // itself before the jump, because jump_through_vmt reads the VMT through it.
    adjust_self_for_interface(list, method, interface_offset);
    if (method.proc_options.has(po_virtual))
        jump_through_vmt(list, method);
    else
        jump_to_name(list, method.get_mangled_name());
    end_symbol(list, wrapper_name);
}
