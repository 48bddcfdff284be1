// The unit file as the compiler uses it: the container plus the compiler's own kinds of values, and the rule that
// a damaged file ends the compilation with a message. Positions and references change with every edit, so they are
// kept out of the checksums; in a body that other units expand, a reference counts by what it leads to.
//
// A stored class names its fields once, in file order, in a `transfer` that either writes or reads them, whichever
// way the file goes:
//
//     void tsetdef::transfer(Tcompilerppufile& file)
//     {
//         tstoreddef::transfer(file);
//         file.reference<tdef>(element_def_ref, ur_nil_allowed);
//         file.enumeration(set_kind, stk_normal);
//         ...
//         file.close_entry(ue_setdef);
//     }
//
// Each field operation holds what it reads to what its writer can write: a kind lies in its range, a count fits the
// entry, a reference is nil only where nil can be written, and an entry ends where its fields end. Anything else is
// damage, whatever the seal says, and so is fatal. The checks live here, once, and not in the classes.
#pragma once

#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

#include "base/position.h"
#include "base/scoped_value.h"
#include "base/text/guid.h"
#include "symbols/constint.h"
#include "symbols/unitfile/container.h"
#include "symbols/unitref.h"

class tpropaccesslist;
class tdef;

/// Whether a stored reference may be nil. It may only where its writer can write nil.
enum UnitRefNil : uint8_t { ur_required, ur_nil_allowed };

/// The number of bytes that a stored count takes.
enum CountWidth : uint8_t { cw_byte = 1, cw_word = 2, cw_dword = 4 };

/// Whether a unitref record of the active module names a definition or a symbol, or nothing. Fatal when it is
/// not a record.
enum UnitRefTarget : uint8_t { urt_nil, urt_def, urt_symbol };
UnitRefTarget unitref_target(tunitref ref);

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

    /// While the guard lives, what is written counts in a form that stays the same when unrelated entries of the
    /// module come or go: an entry's id is left out, and a reference counts by what it leads to. For the bodies that
    /// other units expand, whose every reference matters to them.
    [[nodiscard]] scoped_value<bool> with_stable_checksums() { return {stable_checksums, true}; }

    tfileposition get_file_position();
    void put_file_position(const tfileposition& where);

    tunitref get_unitref() { return {get_target_int()}; }
    void put_unitref(tunitref ref);

    // Fields, for both directions.

    bool is_reading() const { return direction == ufd_reading; }

    // Integers, and enumerations that are not checked against a range, in 1, 2, 4 or 8 bytes.
    template <typename T>
    void byte(T& value)
    {
        transfer_integer(value, 1);
    }
    template <typename T>
    void word(T& value)
    {
        transfer_integer(value, 2);
    }
    template <typename T>
    void dword(T& value)
    {
        transfer_integer(value, 4);
    }
    void int64(int64_t& value) { transfer_integer(value, 8); }
    /// One byte, 0 or 1.
    void boolean(bool& value);
    /// One byte, from 0 to `last`.
    template <typename E>
    requires std::is_enum_v<E>
    void enumeration(E& value, E last)
    {
        if (is_reading())
            value = get_enum(last);
        else
            put_byte(static_cast<uint8_t>(value));
    }
    template <typename Set>
    void small_set(Set& set)
    {
        is_reading() ? get_small_set(set) : put_small_set(set);
    }
    template <typename Set>
    void normal_set(Set& set)
    {
        is_reading() ? get_normal_set(set) : put_normal_set(set);
    }
    void shortstring(std::string& text);
    /// A dword length, then the characters.
    void text(std::string& text);
    void bytes(std::vector<uint8_t>& data);
    template <typename T>
    void real(T& value)
    {
        if (is_reading())
            value = static_cast<T>(get_real());
        else
            put_real(value);
    }
    /// Zeros.
    void padding(size_t count);
    void const_int(tconstint& value);
    void guid(tguid& value);
    void position(tfileposition& value);
    void access_list(tpropaccesslist& list);
    /// References to assembler symbols are not kept: a 0 stands in their place, and they are read back as null.
    template <typename Symbol>
    void asm_symbol(Symbol*& symbol)
    {
        uint32_t none = 0;
        dword(none);
        if (is_reading())
            symbol = nullptr;
    }
    /// A reference to a definition or a symbol, as `T` is; whether the target has the class `T` is seen when it
    /// is resolved.
    template <typename T>
    void reference(tunitref& ref, UnitRefNil nil)
    {
        transfer_reference(ref, std::is_base_of_v<tdef, T> ? urt_def : urt_symbol, nil);
    }
    /// The length of a list, which is resized when it is read. Each item takes at least `item_size` bytes.
    template <typename Container>
    void count(Container& items, CountWidth width, size_t item_size = 1)
    {
        items.resize(transfer_count(items.size(), width, item_size));
    }
    /// Counts a set into the checksums without storing it, where what is stored must not count; a reader has
    /// nothing to read.
    template <typename Set>
    void sum_normal_set(const Set& set)
    {
        if (is_reading())
            return;
        const scoped_value only_summed(checksum_only, true);
        put_normal_set(set);
    }
    /// The same for bytes.
    void sum_bytes(const std::vector<uint8_t>& data);
    /// The id under which a definition or symbol is stored.
    void entry_id(int32_t& id);
    /// Damage when `sound` is false in a file being read; what a writer writes is sound.
    void expect(bool sound)
    {
        if (is_reading() && !sound)
            report_damaged_unit_file();
    }
    /// Starts the next entry of a file being read, which must have this number; a writer starts entries by itself.
    void open_entry(UnitEntry number)
    {
        if (is_reading())
            expect(read_entry() == number);
    }
    /// Closes the entry under its number, or makes sure that nothing is left of it.
    void close_entry(UnitEntry number);

    /// Keeps what is written out of the interface checksum while the guard lives.
    [[nodiscard]] scoped_value<bool> outside_interface() { return {interface_crc_enabled, false}; }

private:
    template <typename T>
    requires std::integral<T> || std::is_enum_v<T>
    void transfer_integer(T& value, size_t width)
    {
        if (is_reading())
            value = static_cast<T>(get_integer(width));
        else
            put_integer(static_cast<uint64_t>(value), width);
    }
    void transfer_reference(tunitref& ref, UnitRefTarget target, UnitRefNil nil);
    size_t transfer_count(size_t count, CountWidth width, size_t item_size);

    bool stable_checksums = false;
};
