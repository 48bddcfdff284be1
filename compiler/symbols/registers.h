// Register codes and the few ARM facts that locations are made of. They sit this low because symbols and nodes
// record where their values live long before the back end sees them.
#pragma once

#include <cstdint>
#include <string>

#include "base/enum_set.h"

enum tregclass : uint8_t { rc_invalid, rc_int, rc_fpu, rc_mmx, rc_mm, rc_special, rc_address };

/// The part of a register that is meant. ARM only has whole registers.
enum tsubregpart : uint8_t { sr_none, sr_lo8, sr_hi8, sr_16, sr_32, sr_64, sr_fs, sr_fd, sr_fx, sr_ms, sr_md, sr_ma };

/// A register's number within its class. Numbers past the real registers are imaginary ones, which the register
/// allocator hands out and later replaces.
using RegisterNumber = uint16_t;

/// A set of real registers of one class.
using RegisterSet = enum_set<RegisterNumber, 256>;

/// Class in bits 24-31, part in bits 16-23, number in bits 0-15.
// clang-format off
enum tregcode : uint32_t {
    reg_none = 0,

    reg_r0 = 0x01000000, reg_r1, reg_r2, reg_r3, reg_r4, reg_r5, reg_r6, reg_r7,
    reg_r8, reg_r9, reg_r10, reg_r11, reg_r12, reg_r13, reg_r14, reg_r15,

    reg_f0 = 0x02000000, reg_f1, reg_f2, reg_f3, reg_f4, reg_f5, reg_f6, reg_f7,

    reg_frame_pointer = reg_r11,
    reg_scratch = reg_r12,
    reg_stack_pointer = reg_r13,
    reg_link = reg_r14,
    reg_pc = reg_r15,
};

inline constexpr RegisterNumber
    rn_r0 = 0, rn_r1 = 1, rn_r2 = 2, rn_r3 = 3, rn_r4 = 4, rn_r5 = 5, rn_r6 = 6, rn_r7 = 7,
    rn_r8 = 8, rn_r9 = 9, rn_r10 = 10, rn_r11 = 11, rn_r12 = 12, rn_r13 = 13, rn_r14 = 14, rn_r15 = 15,
    rn_f0 = 0, rn_f1 = 1, rn_f2 = 2, rn_f3 = 3, rn_f4 = 4, rn_f5 = 5, rn_f6 = 6, rn_f7 = 7;
// clang-format on

constexpr tregcode make_register(tregclass register_class, RegisterNumber number, tsubregpart part = sr_none)
{
    return static_cast<tregcode>(uint32_t{register_class} << 24 | uint32_t{part} << 16 | number);
}

constexpr tregclass get_register_class(tregcode reg)
{
    return static_cast<tregclass>(reg >> 24);
}

constexpr tsubregpart get_register_part(tregcode reg)
{
    return static_cast<tsubregpart>(reg >> 16 & 0xFF);
}

constexpr RegisterNumber get_register_number(tregcode reg)
{
    return static_cast<RegisterNumber>(reg);
}

/// The name of a register that the back end's tables do not know, such as "ireg40d".
std::string get_generic_register_name(tregcode reg);

/// The condition under which a value that is held in the processor flags is true. Inverses are neighbours.
enum tarmflags : uint8_t {
    // clang-format off
    flags_eq, flags_ne, flags_cs, flags_cc, flags_mi, flags_pl, flags_vs, flags_vc,
    flags_hi, flags_ls, flags_ge, flags_lt, flags_gt, flags_le,
    // clang-format on
};

enum tarmshiftmode : uint8_t { shift_none, shift_lsl, shift_lsr, shift_asr, shift_ror, shift_rrx };
