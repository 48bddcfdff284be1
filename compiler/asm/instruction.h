// A machine instruction as a list item: an opcode, a condition and up to four operands.
// This is all that the register allocator, the jump optimiser and the inline assembler need to know of it;
// the class that is really created is the back end's taicpu.
//
// An item is made for every instruction of the program, and most use two or three operands of the four that an
// instruction may have. So the operands sit behind the item, as many as its maker asked room for, and `operands`
// points at them. Loading an operand beyond that room moves them all into an array of the full four, which only an
// instruction that is changed after it was made ever needs. The trap: such an item is not made by `new` but by the
// back end's own function, which knows the size of the whole.
#pragma once

#include "asm/cpu/opcodes.h"
#include "asm/item.h"
#include "base/factory.h"
#include "symbols/location.h"
#include "symbols/unitref.h"

#include <cassert>
#include <span>

class tsym;

// The values are stored in unit files.
enum tinstroperandtype : uint8_t {
    oper_none = 0,
    oper_reg = 1,
    oper_ref = 2,
    oper_const = 3,
    oper_local = 5,
    oper_regset = 6,
    oper_shifterop = 7,
};

enum OperandAccess : uint8_t { operand_read, operand_write, operand_modify };

// The `lsl #2` or `asr r3` that may follow the last register of a data-processing instruction.
struct tarmshifterop {
    tarmshiftmode shift_mode = shift_none;
    uint8_t shift_amount = 0;
    tregcode shift_register = reg_none; // none for a shift by shift_amount
};

// A local variable or parameter named in an asm block. Its place is not known until code is generated, which
// replaces the operand.
struct tlocaloperand {
    tsym* local_sym = nullptr;
    tunitref local_sym_unitref{};
    int32_t local_offset = 0;
    tregcode local_index_reg = reg_none;
    uint8_t local_scale = 0;
    bool local_get_offset = false; // the variable's offset is meant, not its contents
};

// `oper_type` says which one of the other fields counts. An instruction item is made for every instruction of the
// program, so the fields share their storage: the plain ones one field, whose bits are all zero in a new operand so
// that each reads as nothing, and the two owned parts one pointer. Which of the two the pointer holds is kept apart
// from `oper_type`, which a reader fills in before it makes the part.
struct tinstroperand {
    tinstroperand() : no_value(0), ref() {}
    tinstroperand(const tinstroperand& other);
    tinstroperand(tinstroperand&& other) noexcept : tinstroperand() { *this = std::move(other); }
    tinstroperand& operator=(tinstroperand&& other) noexcept;
    ~tinstroperand() { drop_part(); }

    bool is_register(tregcode wanted) const { return oper_type == oper_reg && reg == wanted; }
    // Makes the pointer hold `local`, which only an oper_local operand reads.
    void set_local(std::unique_ptr<tlocaloperand> part);
    // The same as assigning a new operand of that type, which has its fields still to be filled in.
    void reset(tinstroperandtype type)
    {
        drop_part();
        no_value = 0;
        oper_type = type;
    }

    tinstroperandtype oper_type = oper_none;

private:
    bool holds_local = false; // which of the two owned parts the pointer holds

public:
    union {
        uint64_t no_value;
        uint16_t regset; // bit n stands for rn
        tregcode reg;
        int32_t value;
        tarmshifterop shifterop;
    };
    union {
        std::unique_ptr<tmemoryref> ref; // null unless oper_type is oper_ref
        std::unique_ptr<tlocaloperand> local;
    };

private:
    // Leaves a null `ref`.
    void drop_part()
    {
        if (holds_local)
            forget_local();
        ref.reset();
    }
    void forget_local();
};

// Clearing and copying `no_value` covers the plain fields only while each of them fits in it.
static_assert(sizeof(tarmshifterop) <= sizeof(uint64_t) && sizeof(tregcode) <= sizeof(uint64_t));

constexpr int max_operands = 4;

class tai_cpu_abstract : public tailineinfo {
public:
    static constexpr ttaikind kind = ttaikind::tk_instruction;

    tai_cpu_abstract(const tai_cpu_abstract&) = delete;
    ~tai_cpu_abstract() override;

    std::span<tinstroperand> used_operands() { return {operands, operand_count}; }
    std::span<const tinstroperand> used_operands() const { return {operands, operand_count}; }

    // Each loader replaces operand `index`, raises operand_count to include it, and reports the registers that it
    // stores to register_use_hook.
    void load_const_operand(int index, int32_t value);
    void load_reg_operand(int index, tregcode reg);
    void load_ref_operand(int index, const tmemoryref& ref);
    // The address of the symbol itself, as a branch takes it.
    void load_symbol_operand(int index, TAsmSymbol* symbol, int32_t offset = 0);
    void load_local_operand(int index, const tlocaloperand& local);
    void load_shifterop_operand(int index, const tarmshifterop& shifterop);
    void load_regset_operand(int index, const RegisterSet& regset);
    void clear_operand(int index) { operands[index].reset(oper_none); }
    // The same as loading operand operand_count, for an instruction that is being filled in from the front within
    // the room it was made with. Such an operand has never been loaded, so there is nothing to drop or move out.
    void append_new_operand(tregcode reg);
    void append_new_operand(int32_t value);
    void append_new_operand(const tmemoryref& ref);

    // A move of a register of that class onto itself, which can be deleted.
    virtual bool is_same_reg_move(tregclass reg_class) const = 0;
    // For a register operand.
    virtual OperandAccess get_operand_access(int index) const = 0;
    // For the base register of a reference operand; index and shift registers are only ever read.
    OperandAccess get_base_register_access(int index) const;
    // The opcode and the kind of each operand, as messages about an impossible combination show them.
    virtual std::string describe() const = 0;

    void build_item_unitref() override;
    void resolve_item_unitref() override;

    tarmopcode opcode;
    tarmcondition condition = cond_none;
    tarmoppostfix postfix = post_none;
    uint8_t operand_count = 0;
    bool is_jump = false;

private:
    uint8_t operand_room;            // how many operands `operands` has
    bool operands_moved_out = false; // to an array of their own, once they outgrew the room behind the item

public:
    tinstroperand* operands; // only the used ones are there for certain: a copy has room for no others

protected:
    // `room` is raw storage for `room_size` operands, which this constructs and the item then owns.
    tai_cpu_abstract(tarmopcode opcode, void* room, int room_size);
    // The copy takes the fields and the used operands of `other`, into room for as many.
    tai_cpu_abstract(const tai_cpu_abstract& other, void* room);

private:
    tinstroperand& reset_operand(int index, tinstroperandtype type);
    tinstroperand& new_operand(tinstroperandtype type);
    void make_room_for_all_operands();
    void note_register_use(tregcode reg);
    void note_reference_use(const tmemoryref& ref);
    // `mov pc, ...` is a jump.
    bool moves_into_pc(int index, tregcode reg) const { return opcode == arm_mov && index == 0 && reg == reg_pc; }
};

inline factory<tai_cpu_abstract(tarmopcode)> instruction_class;

// Set while register allocators exist: this is how they learn where each register is live.
inline void (*register_use_hook)(tai* instruction, tregcode reg) = nullptr;

// Every operand of every instruction that the code generator makes passes here, so these are inline.

inline void tai_cpu_abstract::note_register_use(tregcode reg)
{
    if (register_use_hook && reg != reg_none)
        register_use_hook(this, reg);
}

inline tinstroperand& tai_cpu_abstract::new_operand(tinstroperandtype type)
{
    assert(operand_count < operand_room && operands[operand_count].oper_type == oper_none);
    tinstroperand& operand = operands[operand_count++];
    operand.oper_type = type;
    return operand;
}

inline void tai_cpu_abstract::append_new_operand(tregcode reg)
{
    is_jump = moves_into_pc(operand_count, reg);
    new_operand(oper_reg).reg = reg;
    note_register_use(reg);
}

inline void tai_cpu_abstract::append_new_operand(int32_t value)
{
    new_operand(oper_const).value = value;
}
