/*
 * Translates between register codes, their names and their debug numbers by way of one table of
 * banks. find_bank decides which codes count as real registers, and both naming and debug
 * numbering rest on its answer, while the search by name scans the table itself.
 */
#include "asm/cpu/register_names.h"

#include "base/messages.h"

#include <charconv>

namespace {

// A run of registers named by one letter and a number.
struct RegisterBank {
    char letter;
    tregclass register_class;
    RegisterNumber count;
    bool distinct; // the VFP names are known, but all stand for one code since no VFP code is generated
    uint8_t first_dwarf_number;
};

constexpr RegisterBank register_banks[] = {
    {'r', rc_int, 16, true, 0},
    {'f', rc_fpu, 8, true, 16},
    {'s', rc_mmx, 32, false, 0},
    {'d', rc_mmx, 16, false, 0},
};

// Null for an imaginary register.
const RegisterBank* find_bank(tregcode reg)
{
    const RegisterNumber number = get_register_number(reg);
    // In a bank that is not distinct only number 0 matches, and the first such bank wins: d7, read
    // as number 0 of rc_mmx, is written back as s0.
    for (const RegisterBank& bank : register_banks)
        if (reg == make_register(bank.register_class, number) && number < (bank.distinct ? bank.count : 1))
            return &bank;
    return nullptr;
}

} // namespace

std::string register_std_name(tregcode reg)
{
    if (const RegisterBank* bank = find_bank(reg))
        return bank->letter + std::to_string(get_register_number(reg));
    return get_generic_register_name(reg);
}

tregcode find_register_by_std_name(std::string_view name)
{
    // A leading zero is refused, so r0 is a name but r07 is not.
    if (name.size() < 2 || (name.size() > 2 && name[1] == '0'))
        return reg_none;
    RegisterNumber number = 0;
    const auto [end, error] = std::from_chars(name.begin() + 1, name.end(), number);
    // The digits must reach the end of the name: r1x stops at the x.
    if (error != std::errc() || end != name.end())
        return reg_none;
    for (const RegisterBank& bank : register_banks)
        if (name[0] == bank.letter && number < bank.count)
            return make_register(bank.register_class, bank.distinct ? number : 0);
    return reg_none;
}

uint8_t register_dwarf_number(tregcode reg)
{
    const RegisterBank* bank = find_bank(reg);
    if (!bank)
        report_internal_error(200603251);
    // For f2 this is 16 + 2 = 18.
    return bank->first_dwarf_number + get_register_number(reg);
}

uint8_t register_stabs_number(tregcode reg)
{
    constexpr uint8_t any_fpa_register = 32;
    if (!find_bank(reg))
        return no_debug_number;
    return get_register_class(reg) == rc_fpu ? any_fpa_register : get_register_number(reg);
}
