// Binary operators. The node dispatches on the type of its operands; the back end supplies floating-point
// arithmetic and the comparisons.
#pragma once

#include "codegen/operation.h"
#include "nodes/operators/add.h"

/// Whether an operation's operands may trade places.
enum OperandOrder : uint8_t { operands_fixed, operands_may_swap };

class tcgaddnode : public taddnode {
public:
    void generate_code() override;

protected:
    virtual void generate_add_float() = 0;
    virtual void generate_cmp_float() = 0;
    virtual void generate_cmp_smallset() = 0;
    virtual void generate_cmp_int64() = 0;
    virtual void generate_cmp_ordinal() = 0; // also for booleans and pointers

    // May swap the operands, which na_swapped then says. Neither is left in flags or jumps.
    void generate_operands();
    // The right operand may stay a constant, and either may stay in a variable's register. An operation whose order
    // counts keeps a constant on the left.
    void force_operands_into_registers(OperandOrder order);
    void set_result_register_location();
    // Puts swapped operands back into source order.
    void unswap_operands();

private:
    void generate_add_smallset();
    void make_set_of_element();
    void complement_right_operand();
    void generate_lazy_boolean();
    void generate_add_ordinal();
    // Both return where overflow shows.
    tvaluelocation emit_word_operation() const;
    tvaluelocation emit_pair_operation() const;

    tcgoperation operation() const;
    OverflowCheck overflow_check() const;
};
