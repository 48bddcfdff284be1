// The interface through which all machine code is emitted. The back end implements the pure virtual core; the rest
// is built on that core, one topic per file in codegen/operations/.
//
// Every operation appends to the list it is given. Registers are imaginary unless said otherwise: take a new one
// whenever one is needed and never give it back, since it lives from the first instruction that names it to the
// last, in list order. A value that must survive a backward jump needs a later mention, which is what
// emit_register_sync provides. Only CPU registers are reserved and released by hand.
//
// Operands are written source first: op_reg_reg_reg(op, a, b, d) is d := b op a, and a compare-and-jump jumps when
// its second operand stands in the given relation to its first.
//
// A register always holds its value extended to 32 bits, by sign or by zeros as its size says. Arithmetic is
// 32 bits wide whatever its size, so whoever may carry out of a narrow value calls truncate_register.
#pragma once

#include "codegen/operation.h"
#include "symbols/location.h"

#include <array>
#include <memory>
#include <string_view>

class TAsmLabel;
class TAsmList;
class tai;
class tai_cpu_abstract;
class tdef;
class tobjectdef;
class tprocdef;
class trgobj;

class tcg {
public:
    tcg();
    tcg(const tcg&) = delete;
    tcg& operator=(const tcg&) = delete;
    virtual ~tcg();

    // How often the code being emitted is thought to run; the allocator spills the lighter of two registers.
    int32_t execution_weight = 1;
    // By register class; null for a class that the processor lacks, and between routines.
    std::array<std::unique_ptr<trgobj>, rc_address + 1> register_allocators;

    // Registers

    // The back end calls the inherited operation and then creates its allocators.
    virtual void init_register_allocators();
    void done_register_allocators();
    // Live ranges are read off the finished list, so its pieces may have been generated in any order.
    void run_register_allocation(TAsmList& list, tai* header);
    void translate_register(tregcode& reg);

    tregcode get_int_register(TAsmList& list, tvaluesize size = sz_32);
    tregcode get_address_register(TAsmList& list);
    tregcode get_fpu_register(TAsmList& list, tvaluesize size);
    bool register_type_in_use(tregclass register_class) const;
    void note_register_use(tai* instruction, tregcode reg);
    // Reports "move operand 1 into operand 0", so that the two may get the same CPU register.
    void note_register_move(tai_cpu_abstract* move);
    void emit_register_sync(TAsmList& list, tregcode reg);

    void alloc_cpu_register(TAsmList& list, tregcode reg);
    void release_cpu_register(TAsmList& list, tregcode reg);
    void alloc_cpu_register_set(TAsmList& list, tregclass register_class, const RegisterSet& registers);
    void release_cpu_register_set(TAsmList& list, tregclass register_class, const RegisterSet& registers);
    void alloc_volatile_registers(TAsmList& list);
    void release_volatile_registers(TAsmList& list);
    // Bare markers, which also work after allocation.
    void mark_register_allocated(TAsmList& list, tregcode reg);
    void mark_register_released(TAsmList& list, tregcode reg);

    // Labels, jumps and calls

    void emit_label(TAsmList& list, TAsmLabel* label);
    virtual void jump_always(TAsmList& list, TAsmLabel* label) = 0;
    virtual void jump_on_flags(TAsmList& list, tarmflags flags, TAsmLabel* label) = 0;
    virtual void jump_to_name(TAsmList& list, std::string_view name) = 0;
    virtual void call_by_name(TAsmList& list, std::string_view name) = 0;
    virtual void call_register(TAsmList& list, tregcode reg) = 0;
    virtual void call_reference(TAsmList& list, const tmemoryref& ref) = 0;

    // Arguments

    void pass_register_param(TAsmList& list, tvaluesize size, tregcode reg, const tparalocset& param);
    virtual void pass_const_param(TAsmList& list, tvaluesize size, int32_t value, const tparalocset& param);
    virtual void pass_ref_param(TAsmList& list, tvaluesize size, const tmemoryref& ref, const tparalocset& param);
    virtual void pass_address_param(TAsmList& list, const tmemoryref& ref, const tparalocset& param);
    void pass_location_param(TAsmList& list, const tvaluelocation& location, const tparalocset& param);
    void pass_fpu_register_param(TAsmList& list, tvaluesize size, tregcode reg, const tparalocset& param);
    virtual void pass_fpu_ref_param(TAsmList& list, tvaluesize size, const tmemoryref& ref, const tparalocset& param);

    // Integer loads, stores and moves; the value is converted from the first size to the second on the way

    virtual void load_const_into_reg(TAsmList& list, tvaluesize size, int32_t value, tregcode reg) = 0;
    virtual void move_reg_to_reg(TAsmList& list, tvaluesize from, tvaluesize to, tregcode source, tregcode dest) = 0;
    virtual void load_ref_into_reg(TAsmList& list, tvaluesize from, tvaluesize to, const tmemoryref& ref,
                                   tregcode reg) = 0;
    virtual void store_reg_to_ref(TAsmList& list, tvaluesize from, tvaluesize to, tregcode reg,
                                  const tmemoryref& ref) = 0;
    virtual void load_address_into_reg(TAsmList& list, const tmemoryref& ref, tregcode reg) = 0;
    void store_const_to_ref(TAsmList& list, tvaluesize size, int32_t value, const tmemoryref& ref);
    void copy_ref_to_ref(TAsmList& list, tvaluesize from, tvaluesize to, const tmemoryref& source,
                         const tmemoryref& dest);
    // Extends the low bits of a 1- or 2-byte value over the whole register again; nothing for other sizes.
    void truncate_register(TAsmList& list, tvaluesize size, tregcode reg);

    // The same into a new register.
    tregcode const_in_new_reg(TAsmList& list, tvaluesize size, int32_t value);
    tregcode ref_in_new_reg(TAsmList& list, tvaluesize size, const tmemoryref& ref);
    tregcode address_in_new_reg(TAsmList& list, const tmemoryref& ref);
    tregcode location_in_new_reg(TAsmList& list, tvaluesize to, const tvaluelocation& location);

    void load_location_into_reg(TAsmList& list, tvaluesize to, const tvaluelocation& location, tregcode reg);
    void store_location_to_ref(TAsmList& list, tvaluesize to, const tvaluelocation& location, const tmemoryref& ref);
    void store_const_to_location(TAsmList& list, int32_t value, const tvaluelocation& location);
    void store_reg_to_location(TAsmList& list, tvaluesize from, tregcode reg, const tvaluelocation& location);

    virtual void copy_memory_block(TAsmList& list, const tmemoryref& source, const tmemoryref& dest,
                                   int32_t length) = 0;
    virtual void copy_memory_block_unaligned(TAsmList& list, const tmemoryref& source, const tmemoryref& dest,
                                             int32_t length);

    // Floating point

    virtual void move_fpu_reg_to_reg(TAsmList& list, tvaluesize from, tvaluesize to, tregcode source,
                                     tregcode dest) = 0;
    virtual void load_ref_into_fpu_reg(TAsmList& list, tvaluesize from, tvaluesize to, const tmemoryref& ref,
                                       tregcode reg) = 0;
    virtual void store_fpu_reg_to_ref(TAsmList& list, tvaluesize from, tvaluesize to, tregcode reg,
                                      const tmemoryref& ref) = 0;
    void load_location_into_fpu_reg(TAsmList& list, tvaluesize to, const tvaluelocation& location, tregcode reg);
    void store_fpu_reg_to_location(TAsmList& list, tvaluesize from, tregcode reg, const tvaluelocation& location);

    // Integer arithmetic

    virtual void op_const_reg(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, tregcode reg) = 0;
    virtual void op_reg_reg(TAsmList& list, tcgoperation op, tvaluesize size, tregcode source, tregcode dest) = 0;
    virtual void op_const_reg_reg(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, tregcode source,
                                  tregcode dest);
    virtual void op_reg_reg_reg(TAsmList& list, tcgoperation op, tvaluesize size, tregcode source1, tregcode source2,
                                tregcode dest);
    // `overflow` becomes LOC_FLAGS with the condition that means overflow, or LOC_VOID when the usual one applies.
    virtual void op_const_reg_reg_checked(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value,
                                          tregcode source, tregcode dest, OverflowCheck check,
                                          tvaluelocation& overflow);
    virtual void op_reg_reg_reg_checked(TAsmList& list, tcgoperation op, tvaluesize size, tregcode source1,
                                        tregcode source2, tregcode dest, OverflowCheck check, tvaluelocation& overflow);
    void op_const_ref(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, const tmemoryref& ref);
    // The location may be memory, a register or a bit field.
    void op_const_location(TAsmList& list, tcgoperation op, int32_t value, const tvaluelocation& location);
    void op_reg_location(TAsmList& list, tcgoperation op, tregcode reg, const tvaluelocation& location);
    // Turns the operation into a cheaper one, into op_move of the value, or into op_none.
    static void simplify_op_with_const(tcgoperation& op, int32_t& value);

    // Comparisons

    // Jumps when `reg comparison value`.
    virtual void cmp_const_reg_jump(TAsmList& list, tvaluesize size, tcomparison comparison, int32_t value,
                                    tregcode reg, TAsmLabel* label) = 0;
    // Jumps when `reg2 comparison reg1`.
    virtual void cmp_reg_reg_jump(TAsmList& list, tvaluesize size, tcomparison comparison, tregcode reg1, tregcode reg2,
                                  TAsmLabel* label) = 0;
    void cmp_const_location_jump(TAsmList& list, tvaluesize size, tcomparison comparison, int32_t value,
                                 const tvaluelocation& location, TAsmLabel* label);
    void cmp_location_reg_jump(TAsmList& list, tvaluesize size, tcomparison comparison, const tvaluelocation& location,
                               tregcode reg, TAsmLabel* label);
    virtual void set_reg_from_flags(TAsmList& list, tvaluesize size, tarmflags flags, tregcode reg) = 0;

    // Bit fields of at most 32 bits; `field_size` is the size of the field's type and says whether it is signed

    void load_ssetreg_into_reg(TAsmList& list, tvaluesize field_size, tvaluesize to, const RegisterBitField& field,
                               tregcode reg);
    void store_reg_into_ssetreg(TAsmList& list, tregcode reg, const RegisterBitField& field);
    void store_const_into_ssetreg(TAsmList& list, int32_t value, const RegisterBitField& field);
    void load_ssetref_into_reg(TAsmList& list, tvaluesize field_size, tvaluesize to, const MemoryBitField& field,
                               tregcode reg);
    void store_reg_into_ssetref(TAsmList& list, tregcode reg, const MemoryBitField& field);
    void store_const_into_ssetref(TAsmList& list, int32_t value, const MemoryBitField& field);

    // Single bits of a set, which must hold them; a test leaves 0 or 1

    void test_reg_bit_in_location(TAsmList& list, tregcode bit, const tvaluelocation& set, tregcode dest);
    void test_const_bit_in_location(TAsmList& list, int32_t bit, const tvaluelocation& set, tregcode dest);
    void set_or_clear_reg_bit_in_location(TAsmList& list, bool value, tregcode bit, const tvaluelocation& set);
    void set_or_clear_const_bit_in_location(TAsmList& list, bool value, int32_t bit, const tvaluelocation& set);

    // Work left to the run-time library

    void assign_shortstring(TAsmList& list, const tmemoryref& source, const tmemoryref& dest, int32_t max_length);
    void copy_variant(TAsmList& list, const tmemoryref& source, const tmemoryref& dest);
    void increment_managed_ref_count(TAsmList& list, tdef* def, const tmemoryref& ref);
    void decrement_managed_ref_count(TAsmList& list, tdef* def, const tmemoryref& ref);
    void initialize_managed(TAsmList& list, tdef* def, const tmemoryref& ref);
    void finalize_managed(TAsmList& list, tdef* def, const tmemoryref& ref);
    // Copies the array to the heap and leaves the copy's address in `dest`.
    void copy_open_array_value(TAsmList& list, const tmemoryref& array, const tvaluelocation& high,
                               int32_t element_size, tregcode dest);
    void free_open_array_value_copy(TAsmList& list, const tvaluelocation& address);

    // Run-time checks; each emits nothing unless its switch is on

    void emit_range_check(TAsmList& list, const tvaluelocation& location, tdef* from, tdef* to);
    // These follow directly behind the instruction that set the flags.
    virtual void emit_overflow_check(TAsmList& list, const tvaluelocation& result, tdef* def) = 0;
    virtual void emit_overflow_check_for_location(TAsmList& list, const tvaluelocation& result, tdef* def,
                                                  const tvaluelocation& overflow);
    void check_object_not_nil(TAsmList& list, tregcode instance);
    void check_object_type(TAsmList& list, tregcode vmt, tobjectdef* def);

    // Whole routines

    virtual void emit_procedure_entry(TAsmList& list, int32_t frame_size, bool no_stack_frame) = 0;
    virtual void emit_procedure_exit(TAsmList& list, int32_t parameter_size, bool no_stack_frame) = 0;
    // For a back end whose entry and exit code does not do this itself.
    virtual void save_callee_saved_registers(TAsmList& list);
    virtual void restore_callee_saved_registers(TAsmList& list);
    virtual void emit_interface_wrapper_jump(TAsmList& list, tprocdef& method, std::string_view wrapper_name,
                                             int32_t interface_offset) = 0;
    // Takes self from the interface back to the instance, without any scratch register when self is in a register.
    void adjust_self_for_interface(TAsmList& list, tprocdef& method, int32_t interface_offset);

private:
    trgobj& allocator_of(tregclass register_class, int error_number) const;
};

inline std::unique_ptr<tcg> code_generator;
