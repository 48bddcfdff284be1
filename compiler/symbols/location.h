// Where a value lives: the records through which nodes, symbols, the parameter manager and the back end talk about
// registers, memory operands and parameter slots.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/code_memory.h"
#include "symbols/registers.h"
#include "symbols/value_size.h"

class TAsmSymbol;
class tai;

/// A "C" kind is the read-only variant of its neighbour: the code that receives it must not change the register or
/// the memory. The SSET kinds are bit fields.
// clang-format off
enum tlocationkind : uint8_t {
    LOC_INVALID, LOC_VOID, LOC_CONST, LOC_JUMP, LOC_FLAGS,
    LOC_CREF, LOC_REF,
    LOC_REG, LOC_CREG,
    LOC_FPUREG, LOC_CFPUREG,
    LOC_MMXREG, LOC_CMMXREG,
    LOC_MMREG, LOC_CMMREG,
    LOC_SSETREG, LOC_CSSETREG,
    LOC_SSETREF, LOC_CSSETREF,
};
// clang-format on

std::string_view location_kind_name(tlocationkind kind);

enum AddressMode : uint8_t { am_offset, am_preindexed, am_postindexed };

enum AddressKind : uint8_t {
    ak_memory,        ///< the memory at the address
    ak_symbol_address ///< the symbol's address itself, as in a branch target
};

/// A memory operand: symbol + base + sign_index * (index shifted) + offset.
struct tmemoryref {
    TAsmSymbol* symbol = nullptr;
    TAsmSymbol* rel_symbol = nullptr;
    tai* symbol_data = nullptr; ///< the literal-pool item that the reference loads
    int32_t offset = 0;
    tregcode base = reg_none;
    tregcode index = reg_none;
    AddressKind address_kind = ak_memory;
    int8_t sign_index = 1;
    uint8_t shift_amount = 0;
    AddressMode address_mode = am_offset;
    tarmshiftmode shift_mode = shift_none;
    uint8_t alignment = 0; ///< the known alignment of the address; 0 means natural alignment

    // An instruction owns its memory operands, which are walked with it.
    static void* operator new(size_t size) { return allocate_code_block(size); }
    static void operator delete(void* block) { free_code_block(block); }
    bool operator==(const tmemoryref&) const = default;
};
static_assert(sizeof(tmemoryref) <= largest_code_block);

constexpr tmemoryref base_reference(tregcode base, int32_t offset = 0)
{
    return {.offset = offset, .base = base};
}

constexpr tmemoryref symbol_reference(TAsmSymbol* symbol, int32_t offset = 0)
{
    return {.symbol = symbol, .offset = offset};
}

constexpr tmemoryref copy_reference_aligned(tmemoryref source, uint8_t alignment)
{
    source.alignment = alignment;
    return source;
}

/// A bit field inside a register.
struct RegisterBitField {
    tregcode reg = reg_none;
    uint8_t start_bit = 0;
    uint8_t bit_length = 0;
    tvaluesize register_size = sz_none;
};

/// A bit field in memory.
struct MemoryBitField {
    tmemoryref reference;
    tregcode bit_index_register = reg_none; ///< holds the first bit when that is only known at run time
    uint8_t start_bit = 0;
    uint8_t bit_length = 0;
};

/// `loc` says which of the other fields count. They do not overlap, so a register can be filled in while the
/// reference it is loaded from is still needed.
struct tvaluelocation {
    tlocationkind loc = LOC_INVALID;
    tvaluesize size = sz_none;
    tarmflags result_flags = flags_eq;
    tregcode reg = reg_none; ///< the low half of a 64-bit value
    tregcode reg_hi = reg_none;
    RegisterBitField sset_register;
    int64_t value = 0;
    tmemoryref reference;
    MemoryBitField sset_reference;
};

inline void reset_location(tvaluelocation& location, tlocationkind kind, tvaluesize size)
{
    location = {};
    location.loc = kind;
    location.size = size;
}

/// One piece of a parameter: a register, or memory at `reg` + `reference_offset`.
struct tparalocnode {
    tparalocnode* next = nullptr;
    tvaluesize size = sz_none;
    tlocationkind loc = LOC_INVALID;
    tregcode reg = reg_none;
    int32_t reference_offset = 0;
};

enum CallSide : uint8_t { caller_side, callee_side };

/// The pieces of one parameter on one side of a call. The set owns its chain; copies are deep.
class tparalocset {
public:
    tparalocnode* location = nullptr;
    uint8_t alignment = 0;
    tvaluesize size = sz_none;
    int32_t int_size = 0; ///< in bytes

    tparalocset() = default;
    tparalocset(const tparalocset& other) { *this = other; }
    tparalocset& operator=(const tparalocset& other);

    void reset();
    tparalocnode* add_location();
    void check_single_location() const;
    tvaluelocation to_value_location() const;

private:
    std::vector<std::unique_ptr<tparalocnode>> nodes;
};
