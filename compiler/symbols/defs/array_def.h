// One class serves every form of array; its options tell them apart. An open array has no option: it is the array
// 0..-1 over LongInt. The predicates for all forms are in symbols/def_utils.h.
#pragma once

#include "symbols/defs/base_def.h"

enum ArrayOption : uint8_t {
    ao_from_pointer = 1, ///< the view through which a pointer is indexed
    ao_dynamic = 2,
    ao_variant_elements = 3, ///< a constructor whose elements differ in type
    ao_constructor = 4,      ///< the type of [a, b, c]
    ao_array_of_const = 5,
    ao_constant_string = 6,
    ao_bitpacked = 7,
};
using tarrayoptions = enum_set<ArrayOption>;

/// An array packed but not bit-packed is laid out as an unpacked one.
enum ArrayPacking : uint8_t { array_unpacked, array_bitpacked };

class tarraydef final : public tstoreddef {
public:
    int32_t low_range = 0;
    int32_t high_range = -1;
    tdef* range_def = nullptr; ///< the index type
    tdef* element_def = nullptr;
    tarrayoptions array_options;

    using tstoreddef::tstoreddef;
    static tarraydef* create(int32_t low, int32_t high, tdef* range);
    static tarraydef* create_from_pointer(tdef* element);

    /// Reports an array that has become too large, so the options must be set first.
    void set_element_def(tdef* element);
    int32_t get_element_size() const;
    int64_t get_element_packed_bit_size() const;
    /// 0 for a dynamic array, and for one whose count does not fit.
    int64_t get_element_count() const;

    std::string get_type_name() const override;
    std::string get_mangled_type_name() const override;
    int32_t get_size() const override;
    int32_t get_alignment() const override;
    bool needs_init_table() const override;
    tdef* get_copy() override;
    void build_unitref() override;
    void resolve_unitref() override;
    void transfer(Tcompilerppufile& file) override;
    bool has_open_range() const { return low_range == 0 && high_range == -1; }

private:
    tunitref range_def_ref;
    tunitref element_def_ref;
};

/// A parameter list or a result declares no array type of its own but an open one, and names any other type.
bool can_be_signature_type(const tdef* def);
