// The unit file as the compiler uses it: the container plus the compiler's own kinds of values, and the rule that
// a damaged file ends the compilation with a message. Positions and references change with every edit, so they are
// kept out of the checksums.
#pragma once

#include "base/position.h"
#include "base/scoped_value.h"
#include "base/text/guid.h"
#include "symbols/constint.h"
#include "symbols/unitfile/container.h"
#include "symbols/unitref.h"

class TAsmSymbol;
class tpropaccesslist;

class Tcompilerppufile : public tppufile {
public:
    using tppufile::tppufile;

    /// Fatal when the previous entry was too short for what was read from it, or no entry follows.
    UnitEntry read_entry();

    /// The number of items that follow in this entry, each of at least `item_size` bytes. Fatal when they cannot.
    size_t get_count(size_t item_size = 1);

    /// One byte. Fatal when it is above `last`.
    template <typename E>
    E get_enum(E last)
    {
        const uint8_t value = get_byte();
        if (value > static_cast<uint8_t>(last))
            report_damaged_unit_file();
        return static_cast<E>(value);
    }

    /// Keeps what is written out of both checksums while the guard lives.
    [[nodiscard]] scoped_value<bool> without_checksums() { return {crc_enabled, false}; }

    tguid get_guid();
    void put_guid(const tguid& guid);

    tconstint get_const_int();
    void put_const_int(const tconstint& value);

    uint32_t get_pointer_int() { return get_dword(); }
    void put_pointer_int(uint32_t address) { put_dword(address); }

    tfileposition get_file_position();
    void put_file_position(const tfileposition& where);

    tunitref get_unitref() { return {get_target_int()}; }
    void put_unitref(tunitref ref);

    // References to assembler symbols are not kept: they are read back as null.
    TAsmSymbol* get_asm_symbol();
    void put_asm_symbol(const TAsmSymbol*) { put_dword(0); }

    tpropaccesslist get_prop_access_list();
    void put_prop_access_list(const tpropaccesslist& list);
};
