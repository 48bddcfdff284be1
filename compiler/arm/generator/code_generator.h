// The ARM code generator. Its operations are in this folder by topic: arithmetic.cpp, memory.cpp, block_copy.cpp,
// control_flow.cpp, routine_frame.cpp and register_allocators.cpp.
#pragma once

#include "arm/instruction.h"
#include "codegen/code_generator.h"
#include "codegen/location.h"

class tcgarm final : public tcg {
public:
    void init_register_allocators() override;

    void jump_always(TAsmList& list, TAsmLabel* label) override;
    void jump_on_flags(TAsmList& list, tarmflags flags, TAsmLabel* label) override;
    void jump_to_name(TAsmList& list, std::string_view name) override;
    void call_by_name(TAsmList& list, std::string_view name) override;
    void call_register(TAsmList& list, tregcode reg) override;
    void call_reference(TAsmList& list, const tmemoryref& ref) override;
    void cmp_const_reg_jump(TAsmList& list, tvaluesize size, tcomparison comparison, int32_t value, tregcode reg,
                            TAsmLabel* label) override;
    void cmp_reg_reg_jump(TAsmList& list, tvaluesize size, tcomparison comparison, tregcode reg1, tregcode reg2,
                          TAsmLabel* label) override;
    void set_reg_from_flags(TAsmList& list, tvaluesize size, tarmflags flags, tregcode reg) override;
    void emit_overflow_check(TAsmList& list, const tvaluelocation& result, tdef* def) override;
    void emit_overflow_check_for_location(TAsmList& list, const tvaluelocation& result, tdef* def,
                                          const tvaluelocation& overflow) override;

    void load_const_into_reg(TAsmList& list, tvaluesize size, int32_t value, tregcode reg) override;
    void move_reg_to_reg(TAsmList& list, tvaluesize from, tvaluesize to, tregcode source, tregcode dest) override;
    void op_const_reg(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, tregcode reg) override;
    void op_reg_reg(TAsmList& list, tcgoperation op, tvaluesize size, tregcode source, tregcode dest) override;
    void op_const_reg_reg(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, tregcode source,
                          tregcode dest) override;
    void op_reg_reg_reg(TAsmList& list, tcgoperation op, tvaluesize size, tregcode source1, tregcode source2,
                        tregcode dest) override;
    void op_const_reg_reg_checked(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, tregcode source,
                                  tregcode dest, OverflowCheck check, tvaluelocation& overflow) override;
    void op_reg_reg_reg_checked(TAsmList& list, tcgoperation op, tvaluesize size, tregcode source1, tregcode source2,
                                tregcode dest, OverflowCheck check, tvaluelocation& overflow) override;

    void load_ref_into_reg(TAsmList& list, tvaluesize from, tvaluesize to, const tmemoryref& ref,
                           tregcode reg) override;
    void store_reg_to_ref(TAsmList& list, tvaluesize from, tvaluesize to, tregcode reg, const tmemoryref& ref) override;
    void load_address_into_reg(TAsmList& list, const tmemoryref& ref, tregcode reg) override;
    void move_fpu_reg_to_reg(TAsmList& list, tvaluesize from, tvaluesize to, tregcode source, tregcode dest) override;
    void load_ref_into_fpu_reg(TAsmList& list, tvaluesize from, tvaluesize to, const tmemoryref& ref,
                               tregcode reg) override;
    void store_fpu_reg_to_ref(TAsmList& list, tvaluesize from, tvaluesize to, tregcode reg,
                              const tmemoryref& ref) override;

    void copy_memory_block(TAsmList& list, const tmemoryref& source, const tmemoryref& dest, int32_t length) override;
    void copy_memory_block_unaligned(TAsmList& list, const tmemoryref& source, const tmemoryref& dest,
                                     int32_t length) override;
    void pass_ref_param(TAsmList& list, tvaluesize size, const tmemoryref& ref, const tparalocset& param) override;
    void pass_fpu_ref_param(TAsmList& list, tvaluesize size, const tmemoryref& ref, const tparalocset& param) override;

    void emit_procedure_entry(TAsmList& list, int32_t frame_size, bool no_stack_frame) override;
    void emit_procedure_exit(TAsmList& list, int32_t parameter_size, bool no_stack_frame) override;
    void emit_interface_wrapper_jump(TAsmList& list, tprocdef& method, std::string_view wrapper_name,
                                     int32_t interface_offset) override;
    // The entry and exit code does both.
    void save_callee_saved_registers(TAsmList&) override {}
    void restore_callee_saved_registers(TAsmList&) override {}

private:
    bool multiply_by_shifting(TAsmList& list, tcgoperation op, int32_t factor, tregcode source, tregcode dest,
                              bool set_flags, tvaluelocation& overflow);
    void multiply(TAsmList& list, tcgoperation op, tregcode source1, tregcode source2, tregcode dest, bool set_flags,
                  tvaluelocation& overflow);

    // Emits one load or store, after whatever it takes to bring the reference into a form that it can hold.
    void emit_transfer(TAsmList& list, const Mnemonic& transfer, tregcode reg, tmemoryref ref);
    void move_displacement_into_register(TAsmList& list, tmemoryref& ref);
    // The same place as a base and an offset that stays in a load's reach for `length` bytes.
    tmemoryref make_walkable(TAsmList& list, const tmemoryref& ref, int32_t length);
    void load_bytewise(TAsmList& list, tvaluesize size, const tmemoryref& ref, tregcode reg);
    void store_bytewise(TAsmList& list, tvaluesize size, tregcode reg, const tmemoryref& ref);

    void copy_by_words(TAsmList& list, const tmemoryref& source, const tmemoryref& dest, int32_t length);
    void copy_by_loop(TAsmList& list, const tmemoryref& source, const tmemoryref& dest, int32_t length);

    void adjust_stack_pointer(TAsmList& list, tarmopcode opcode, int32_t amount);
    void transfer_saved_fpa_registers(TAsmList& list, tarmopcode opcode);
};

// The ARM7 does not fault on a misaligned access: it silently rotates or truncates.
constexpr bool may_be_misaligned(const tmemoryref& ref)
{
    return ref.alignment % 4 != 0;
}

// Reports an error unless the settings allow FPA instructions, the only floating-point ones that are generated.
void require_fpa();

// Emits the instruction with `value` as its last operand, through a new register if it is no immediate.
template <class... Operands>
void emit_with_constant(TAsmList& list, const Mnemonic& mnemonic, int32_t value, const Operands&... operands)
{
    if (is_rotated_immediate(value))
        emit(list, mnemonic, operands..., value);
    else
        emit(list, mnemonic, operands..., code_generator->const_in_new_reg(list, sz_32, value));
}
