// The container format of compiled units: a 40-byte header, then numbered entries, each with its length in front.
//
// Two running CRC-32 checksums cover the data that is written while their switches are on. A unit records the
// checksums of the units it uses, so what is left out of them can change without forcing a recompilation.
//
// Those two cannot reveal damage, since they skip much of the file. A third, the seal, covers every byte after the
// header. The reader checks each count and reference, but an inline body or a signature can be well-formed and still be
// nonsense to the passes that trust it.
//
// The whole file is held in memory, which makes every read a bounds check and a copy. A read that passes the end of
// its entry yields zeros and sets `error`, which stays set.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/enum_set.h"
#include "symbols/module_flags.h"

inline constexpr int32_t unit_file_version = 87;

enum UnitEntry : uint8_t {
    ue_invalid = 0,

    // The module.
    ue_module_name = 1,
    ue_source_files = 2,
    ue_used_units = 3,
    ue_link_unit_obj_files = 5,
    ue_link_unit_static_libs = 6,
    ue_link_unit_shared_libs = 7,
    ue_link_other_obj_files = 8,
    ue_link_other_static_libs = 9,
    ue_link_other_shared_libs = 10,
    ue_imports = 11,
    ue_unitref_data = 17,
    ue_exported_macros = 18,
    ue_unitref_map = 19,
    ue_asm_symbols = 81, ///< accepted and skipped
    ue_resource_files = 82,
    ue_link_other_frameworks = 100,

    // Symbols.
    ue_typesym = 20,
    ue_procsym = 21,
    ue_staticvarsym = 22,
    ue_constsym = 23,
    ue_enumsym = 24,
    ue_absolutevarsym = 26,
    ue_propertysym = 27,
    ue_fieldvarsym = 28,
    ue_unitsym = 29,
    ue_labelsym = 30,
    ue_syssym = 31,
    ue_localvarsym = 33,
    ue_paravarsym = 34,
    ue_macrosym = 35,

    // Definitions.
    ue_orddef = 40,
    ue_pointerdef = 41,
    ue_arraydef = 42,
    ue_procdef = 43,
    ue_shortstringdef = 44,
    ue_recorddef = 45,
    ue_filedef = 46,
    ue_formaldef = 47,
    ue_objectdef = 48,
    ue_enumdef = 49,
    ue_setdef = 50,
    ue_procvardef = 51,
    ue_floatdef = 52,
    ue_classrefdef = 53,
    ue_longstringdef = 54,
    ue_ansistringdef = 55,
    ue_widestringdef = 56,
    ue_variantdef = 57,
    ue_undefineddef = 58,
    ue_unicodestringdef = 59,

    ue_node_tree = 80,

    // Brackets.
    ue_defs_begin = 248,
    ue_defs_end = 249,
    ue_syms_begin = 250,
    ue_syms_end = 251,
    ue_interface_end = 252,
    ue_implementation_end = 253,
    ue_file_end = 255,
};

/// A file object is either read or written, and a stored object's fields are described once for both.
enum UnitFileDirection : uint8_t { ufd_writing, ufd_reading };

enum UnitEntryType : uint8_t {
    uet_main = 1,
    uet_sub = 2, ///< part of a table that is nested in a definition
};

struct tunitfileheader {
    static constexpr size_t stored_size = 40;

    std::array<char, 3> id = {'P', 'P', 'U'};
    std::array<char, 3> version = {'0', '0' + unit_file_version / 10, '0' + unit_file_version % 10};
    uint16_t compiler = 0;
    uint16_t cpu = 0;
    uint16_t target = 0;
    tunitfileflags flags;
    uint32_t size = 0; ///< of all that follows the header
    uint32_t checksum = 0;
    uint32_t interface_checksum = 0;
    uint32_t def_count = 0;
    uint32_t sym_count = 0;
    uint32_t seal = 0; ///< 0 in a file that has none
};

class tppufile {
public:
    const std::string file_name;
    tunitfileheader header;
    bool error = false;

    bool checksum_only = false; ///< compute the checksums and write nothing
    bool crc_enabled = true;
    bool interface_crc_enabled = true; ///< counts only while `crc_enabled` is on
    UnitEntryType next_entry_type = uet_main;
    UnitFileDirection direction = ufd_writing; ///< set by `open` and `start_writing`

    explicit tppufile(std::string name) : file_name(std::move(name)) {}
    tppufile(const tppufile&) = delete;
    tppufile& operator=(const tppufile&) = delete;
    ~tppufile();

    // Reading.

    /// False when the file cannot be read or is shorter than its header.
    bool open();
    bool check_file_id() const;
    /// 0 when the version is not a number.
    int32_t get_file_version() const;
    /// Of the whole file as read, header included.
    size_t get_file_size() const { return data_end; }
    bool is_seal_broken() const { return header.seal != 0 && header.seal != compute_seal(); }
    /// Whether the seal or the size in the header gives the file away as damaged.
    bool is_damaged() const { return is_seal_broken() || header.size != data_end - tunitfileheader::stored_size; }

    /// Skips the rest of the current entry and starts the next one; `ue_invalid` when there is none.
    UnitEntry read_entry();
    UnitEntryType get_entry_type() const;
    size_t bytes_left_in_entry() const { return entry_end - position; }
    /// Also true after an error, so that a loop over an entry ends.
    bool is_end_of_entry() const { return error || position == entry_end; }

    /// The next bytes, valid as long as the file object; empty when the entry does not have as many.
    std::string_view get_bytes(size_t count);
    void get_data(void* destination, size_t count);
    uint8_t get_byte() { return static_cast<uint8_t>(get_integer(1)); }
    bool get_bool() { return get_byte() != 0; }
    uint16_t get_word() { return static_cast<uint16_t>(get_integer(2)); }
    uint32_t get_dword() { return static_cast<uint32_t>(get_integer(4)); }
    int32_t get_target_int() { return static_cast<int32_t>(get_dword()); }
    int64_t get_int64() { return static_cast<int64_t>(get_integer(8)); }
    long double get_real();
    std::string get_shortstring() { return std::string(get_bytes(get_byte())); }

    template <typename E>
    void get_small_set(enum_set<E>& set)
    {
        set = enum_set<E>::from_bits(get_set_bits(4));
    }
    template <typename E, size_t Bits>
    void get_normal_set(enum_set<E, Bits>& set)
    {
        for (size_t word = 0; word < normal_set_words; ++word)
            if (const uint64_t bits = get_set_bits(8); word * 64 < Bits)
                set.set_bits(word, bits);
    }

    // Writing. The data of an entry comes first; `write_entry` then closes it under its number.

    /// False when the file cannot be created.
    bool create_file();
    /// The same without trying the file first: whether it can be written shows only when `write_header` stores it.
    void start_writing();
    /// The checksums of what has been written so far.
    uint32_t running_crc();
    uint32_t running_interface_crc();
    void write_entry(UnitEntry number);
    /// Whether nothing has been written since the last entry was closed.
    bool entry_is_empty() const { return data_end == entry_start; }
    /// Completes the header, which the caller has filled in, and stores the file. False when that fails.
    bool write_header();
    /// In a file that was read, puts `value` in place of the dword at `offset`; false unless that holds `expected`.
    /// `write_header` then stores the file with a new seal.
    bool replace_dword(size_t offset, uint32_t expected, uint32_t value);

    void put_data(const void* source, size_t count);
    void put_bytes(std::string_view data) { put_data(data.data(), data.size()); }
    void put_byte(uint8_t value) { put_integer(value, 1); }
    void put_word(uint16_t value) { put_integer(value, 2); }
    void put_dword(uint32_t value) { put_integer(value, 4); }
    void put_target_int(int32_t value) { put_dword(static_cast<uint32_t>(value)); }
    void put_int64(int64_t value) { put_integer(static_cast<uint64_t>(value), 8); }
    void put_real(long double value);
    /// Cut at 255 characters.
    void put_shortstring(std::string_view text);

    template <typename E>
    void put_small_set(const enum_set<E>& set)
    {
        put_integer(set.bits(), 4);
    }
    template <typename E, size_t Bits>
    void put_normal_set(const enum_set<E, Bits>& set)
    {
        for (size_t word = 0; word < normal_set_words; ++word)
            put_integer(word * 64 < Bits ? set.bits(word) : 0, 8);
    }

protected:
    uint64_t get_integer(size_t width);
    /// Integers are most of what is written, so each is stored as a whole word into the room kept beyond the data and
    /// into the runs of the checksums, where only its first `width` bytes count.
    void put_integer(uint64_t value, size_t width)
    {
        const uint64_t stored = to_little_endian(value);
        if (crc_enabled) {
            crc_sum.add_integer(stored, width);
            if (interface_crc_enabled)
                interface_crc_sum.add_integer(stored, width);
        }
        if (checksum_only)
            return;
        // All eight bytes are copied, but only `width` count.
        std::memcpy(room_for(sizeof stored), &stored, sizeof stored);
        data_end += width;
    }

private:
    static constexpr size_t normal_set_words = 4;

    static uint64_t to_little_endian(uint64_t value)
    {
        if constexpr (std::endian::native == std::endian::little)
            return value;
        uint64_t swapped = 0;
        for (size_t i = 0; i < sizeof value; ++i, value >>= 8)
            swapped = swapped << 8 | (value & 0xFF);
        return swapped;
    }

    // Most fields are a byte or a word, for which a call to the CRC costs more than its data. What counts is
    // therefore gathered and summed in runs. Each checksum gathers its own, since the interface checksum is switched
    // off and on again inside every routine's signature, and a shared run would end there.
    class PendingSum {
    public:
        void reset()
        {
            crc = 0xFFFFFFFF;
            size = 0;
        }
        void add_integer(uint64_t stored, size_t width)
        {
            if (size > data.size() - sizeof stored)
                fold();
            std::memcpy(data.data() + size, &stored, sizeof stored);
            size += width;
        }
        void add(const void* source, size_t count);
        uint32_t value()
        {
            fold();
            return crc;
        }

    private:
        static constexpr size_t capacity = 1024;

        void fold();

        uint32_t crc = 0xFFFFFFFF;
        std::array<char, capacity> data;
        size_t size = 0;
    };

    uint64_t get_set_bits(size_t width);
    void start_entry();
    uint32_t compute_seal() const;
    /// At least `count` bytes at the end of the data, which the caller fills and then counts into `data_end`.
    char* room_for(size_t count)
    {
        if (bytes.size() - data_end < count)
            grow(count);
        return bytes.data() + data_end;
    }
    void grow(size_t count);

    // A file being written keeps room beyond its data, so that a field is stored without asking for room each time.
    // Only the first `data_end` bytes are the file's.
    std::string bytes;
    size_t data_end = 0;    ///< the size of the data in `bytes`
    size_t position = 0;    ///< of the next read
    size_t entry_start = 0; ///< of the current entry's data
    size_t entry_end = 0;
    bool swap_bytes = false;

    PendingSum crc_sum;
    PendingSum interface_crc_sum;
};
