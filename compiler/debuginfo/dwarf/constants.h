// The numbers of the DWARF standard, versions 2 and 3, as far as they are used here.
#pragma once

#include <cstdint>

// Names the codes that the writers of entries and of the line program emit as plain numbers. Tags,
// attributes and forms go into the abbreviations, operations into location expressions, and
// opcodes into the line program. The enumerations are unscoped and one byte wide, so their values
// convert to integers without a cast.
enum DwarfTag : uint8_t {
    tag_array_type = 0x01,
    tag_class_type = 0x02,
    tag_enumeration_type = 0x04,
    tag_formal_parameter = 0x05,
    tag_member = 0x0d,
    tag_pointer_type = 0x0f,
    tag_reference_type = 0x10,
    tag_compile_unit = 0x11,
    tag_structure_type = 0x13,
    tag_subroutine_type = 0x15,
    tag_typedef = 0x16,
    tag_variant = 0x19,
    tag_inheritance = 0x1c,
    tag_set_type = 0x20,
    tag_subrange_type = 0x21,
    tag_base_type = 0x24,
    tag_constant = 0x27,
    tag_enumerator = 0x28,
    tag_file_type = 0x29,
    tag_subprogram = 0x2e,
    tag_variant_part = 0x33,
    tag_variable = 0x34,
    tag_interface_type = 0x38,
    tag_unspecified_type = 0x3b,
};

enum DwarfAttribute : uint8_t {
    at_location = 0x02,
    at_name = 0x03,
    at_byte_size = 0x0b,
    at_bit_offset = 0x0c,
    at_bit_size = 0x0d,
    at_stmt_list = 0x10,
    at_low_pc = 0x11,
    at_high_pc = 0x12,
    at_language = 0x13,
    at_discr = 0x15,
    at_discr_value = 0x16,
    at_comp_dir = 0x1b,
    at_const_value = 0x1c,
    at_lower_bound = 0x22,
    at_producer = 0x25,
    at_prototyped = 0x27,
    at_stride_size = 0x2e,
    at_upper_bound = 0x2f,
    at_accessibility = 0x32,
    at_artificial = 0x34,
    at_data_member_location = 0x38,
    at_declaration = 0x3c,
    at_encoding = 0x3e,
    at_external = 0x3f,
    at_frame_base = 0x40,
    at_identifier_case = 0x42,
    at_static_link = 0x48,
    at_type = 0x49,
    at_virtuality = 0x4c,
    at_vtable_elem_location = 0x4d,
    at_ranges = 0x55,
};

// The form tells a reader how many bytes a value takes. A value stored in another width than its
// form says would shift every attribute read after it.
enum DwarfForm : uint8_t {
    form_addr = 0x01,
    form_data2 = 0x05,
    form_data4 = 0x06,
    form_string = 0x08,
    form_block1 = 0x0a,
    form_data1 = 0x0b,
    form_flag = 0x0c,
    form_sdata = 0x0d,
    form_udata = 0x0f,
    form_ref_addr = 0x10,
};

enum DwarfEncoding : uint8_t {
    ate_boolean = 2,
    ate_float = 4,
    ate_signed = 5,
    ate_unsigned = 7,
    ate_unsigned_char = 8
};

// `dwop_breg0` starts a run of 32 codes with the register number added in: register 5 is 0x75, and
// register 31 is 0x8f, the last one before `dwop_regx`. `dwop_regx` takes the number as an operand
// instead.
enum DwarfOperation : uint8_t {
    dwop_addr = 0x03,
    dwop_deref = 0x06,
    dwop_constu = 0x10,
    dwop_plus_uconst = 0x23,
    dwop_breg0 = 0x70,
    dwop_regx = 0x90,
};

enum DwarfVirtuality : uint8_t { virtuality_virtual = 1, virtuality_pure_virtual = 2 };

// The values count up from 0 to 5, so the order of the names is the encoding; a name inserted in
// between would renumber those behind it.
enum LineOpcode : uint8_t { lns_extended, lns_copy, lns_advance_pc, lns_advance_line, lns_set_file, lns_set_column };
enum ExtendedLineOpcode : uint8_t { lne_end_sequence = 1, lne_set_address };

inline constexpr uint8_t dwarf_access_public = 1;
inline constexpr uint8_t dwarf_case_insensitive = 3;
inline constexpr uint8_t dwarf_language_pascal = 9;
