// The names of registers and locations, and the chains of parameter locations.

#include "symbols/location.h"

#include <utility>

#include "base/messages.h"
#include "base/target_info.h"

// Builds the chain of pieces that holds a parameter, copies it, and reads it back as one value
// location; registers and location kinds are also spelled as text here. A vector owns the nodes,
// while `location` and the `next` links merely point at them, so a chain grows through
// add_location and is emptied through reset, which keep both in step.
std::string get_generic_register_name(tregcode reg)
{
    static constexpr const char* class_prefixes[] = {nullptr, "ireg", "freg", "xreg", "mreg", "sreg", "areg"};
    static constexpr const char* part_suffixes[] = {"", "l", "h", "w", "d", "q", "fs", "fd", nullptr, "ms", "md", "ma"};

    const tregclass register_class = get_register_class(reg);
    if (register_class == rc_invalid || register_class > rc_address)
        return "INVALID";
    const tsubregpart part = get_register_part(reg);
    if (part > sr_ma || !part_suffixes[part])
        report_internal_error(200308252);
    return class_prefixes[register_class] + std::to_string(get_register_number(reg)) + part_suffixes[part];
}

std::string_view location_kind_name(tlocationkind kind)
{
    // Indexed by the enum value, so the order must match tlocationkind exactly.
    static constexpr std::string_view names[] = {
        "LOC_INVALID", "LOC_VOID",    "LOC_CONST",    "LOC_JUMP",    "LOC_FLAGS",   "LOC_CREF",    "LOC_REF",
        "LOC_REG",     "LOC_CREG",    "LOC_FPUREG",   "LOC_CFPUREG", "LOC_MMXREG",  "LOC_CMMXREG", "LOC_MMREG",
        "LOC_CMMREG",  "LOC_SSETREG", "LOC_CSSETREG", "LOC_SSETREF", "LOC_CSSETREF"};
    return names[kind];
}

tparalocset& tparalocset::operator=(const tparalocset& other)
{
    // Without this test, reset would free the very nodes that the loop is about to copy.
    if (this == &other)
        return *this;
    reset();
    alignment = other.alignment;
    size = other.size;
    int_size = other.int_size;
    for (const tparalocnode* piece = other.location; piece; piece = piece->next) {
        tparalocnode* copy = add_location();
        *copy = *piece;
        // The copied link still points into the other set's chain; cleared, it ends this chain
        // until add_location fills it.
        copy->next = nullptr;
    }
    return *this;
}

void tparalocset::reset()
{
    nodes.clear();
    location = nullptr;
    alignment = 0;
    size = sz_none;
    int_size = 0;
}

tparalocnode* tparalocset::add_location()
{
    // The link to fill is the head for an empty set, otherwise the last node's `next`. Growing the
    // vector moves only the owning pointers, so node addresses stay valid.
    tparalocnode*& link = nodes.empty() ? location : nodes.back()->next;
    link = nodes.emplace_back(std::make_unique<tparalocnode>()).get();
    return link;
}

void tparalocset::check_single_location() const
{
    if (!location)
        report_internal_error(200408161);
    if (location->next)
        report_internal_error(200408162);
}

tvaluelocation tparalocset::to_value_location() const
{
    if (!location)
        report_internal_error(200408205);
    tvaluelocation result;
    reset_location(result, location->loc, size);
    if (result.loc == LOC_REF)
        result.reference = base_reference(location->reg, location->reference_offset);
    else if (result.loc == LOC_REG || result.loc == LOC_FPUREG || result.loc == LOC_MMREG)
        result.reg = location->reg;

    // A 64-bit integer value takes the registers of the first two pieces. Pieces A, B give reg = A
    // and reg_hi = B; on a big-endian target the first piece is the high half, so the swap leaves
    // reg = B and reg_hi = A.
    if (result.loc == LOC_REG && is_64bit_value_size(size)) {
        if (!location->next)
            report_internal_error(200408206);
        if (location->next->loc != LOC_REG)
            report_internal_error(200408207);
        result.reg_hi = location->next->reg;
        if (target_is_big_endian())
            std::swap(result.reg, result.reg_hi);
    }
    return result;
}
