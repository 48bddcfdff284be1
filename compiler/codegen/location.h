// Making and classifying value locations.
#pragma once

#include "symbols/location.h"

constexpr bool in_memory(const tvaluelocation& location)
{
    return location.loc == LOC_REF || location.loc == LOC_CREF;
}

constexpr bool in_register(const tvaluelocation& location)
{
    return location.loc == LOC_REG || location.loc == LOC_CREG;
}

constexpr bool in_fpu_register(const tvaluelocation& location)
{
    return location.loc == LOC_FPUREG || location.loc == LOC_CFPUREG;
}

constexpr bool in_register_field(const tvaluelocation& location)
{
    return location.loc == LOC_SSETREG || location.loc == LOC_CSSETREG;
}

constexpr bool in_memory_field(const tvaluelocation& location)
{
    return location.loc == LOC_SSETREF || location.loc == LOC_CSSETREF;
}

constexpr bool in_bit_field(const tvaluelocation& location)
{
    return in_register_field(location) || in_memory_field(location);
}

constexpr bool in_flags_or_jumps(const tvaluelocation& location)
{
    return location.loc == LOC_FLAGS || location.loc == LOC_JUMP;
}

constexpr tvaluelocation make_location(tlocationkind kind, tvaluesize size = sz_none)
{
    tvaluelocation location;
    location.loc = kind;
    location.size = size;
    return location;
}

constexpr tvaluelocation const_location(tvaluesize size, int64_t value)
{
    tvaluelocation location = make_location(LOC_CONST, size);
    location.value = value;
    return location;
}

constexpr tvaluelocation register_location(tvaluesize size, tregcode reg, tlocationkind kind = LOC_REG)
{
    tvaluelocation location = make_location(kind, size);
    location.reg = reg;
    return location;
}

constexpr tvaluelocation memory_location(tvaluesize size, const tmemoryref& reference, tlocationkind kind = LOC_REF)
{
    tvaluelocation location = make_location(kind, size);
    location.reference = reference;
    return location;
}

constexpr tvaluelocation flags_location(tarmflags flags)
{
    tvaluelocation location = make_location(LOC_FLAGS);
    location.result_flags = flags;
    return location;
}

constexpr tvaluelocation location_of_part(const tparalocnode& part)
{
    if (part.loc == LOC_REF || part.loc == LOC_CREF)
        return memory_location(part.size, base_reference(part.reg, part.reference_offset));
    return register_location(part.size, part.reg, part.loc);
}

// Whether a value of that size takes two integer registers.
constexpr bool needs_register_pair(tvaluesize size)
{
    return value_size_bytes(size) == 8;
}

// Addresses wrap in 32 bits.
constexpr tmemoryref offset_by(tmemoryref reference, int64_t distance)
{
    reference.offset = static_cast<int32_t>(static_cast<uint32_t>(reference.offset) + static_cast<uint32_t>(distance));
    return reference;
}

constexpr bool is_cpu_register(tregcode reg)
{
    return get_register_number(reg) <= (get_register_class(reg) == rc_fpu ? rn_f7 : rn_r15);
}

// What a register holds for a constant of that size.
constexpr int32_t extended_value(int64_t value, tvaluesize size)
{
    switch (size) {
    case sz_8: return static_cast<uint8_t>(value);
    case sz_s8: return static_cast<int8_t>(value);
    case sz_16: return static_cast<uint16_t>(value);
    case sz_s16: return static_cast<int16_t>(value);
    default: return static_cast<int32_t>(value);
    }
}

// With emulation, reals have the integer sizes.
constexpr bool is_fpu_size(tvaluesize size)
{
    return size >= sz_f32 && size <= sz_f128;
}
