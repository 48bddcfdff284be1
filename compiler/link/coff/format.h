// The records of COFF object files and of PE images for ARM, as offsets of their little-endian fields.
#pragma once

#include <cstddef>
#include <cstdint>

struct CoffHeader {
    static constexpr size_t machine = 0, section_count = 2, time_stamp = 4, symbol_table = 8, symbol_count = 12,
                            optional_header_size = 16, characteristics = 18, size = 20;
};

inline constexpr uint16_t coff_machine_arm = 0x01C0;

// Characteristics of a file.
inline constexpr uint16_t file_relocations_stripped = 0x0001, file_executable = 0x0002, file_lines_stripped = 0x0004,
                          file_symbols_stripped = 0x0008, file_32bit_machine = 0x0100, file_debug_stripped = 0x0200,
                          file_dll = 0x2000;

struct CoffSection {
    static constexpr size_t virtual_size = 8, address = 12, raw_size = 16, raw_data = 20, relocations = 24,
                            relocation_count = 32, characteristics = 36, size = 40;
};

// Characteristics of a section.
inline constexpr uint32_t section_code = 0x00000020, section_initialised = 0x00000040,
                          section_uninitialised = 0x00000080, section_remove = 0x00000800,
                          section_discardable = 0x02000000, section_execute = 0x20000000, section_read = 0x40000000,
                          section_write = 0x80000000;
/// The count of relocations does not fit its field. A first record, which counts too, holds it in place of an offset.
inline constexpr uint32_t section_many_relocations = 0x01000000;
inline constexpr uint32_t coff_overflowed_count = 0xFFFF;

struct CoffRelocation {
    static constexpr size_t offset = 0, symbol = 4, type = 8, size = 10;
};

/// Auxiliary records have the same size, and count as symbols.
struct CoffSymbol {
    static constexpr size_t long_name = 4, value = 8, section = 12, storage_class = 16, auxiliary_count = 17, size = 18;
};

/// Sections and symbols begin with their name. A longer one is in the string table, which begins with its own size.
inline constexpr size_t coff_name_size = 8;
inline constexpr size_t coff_string_table_start = 4;

// Section numbers of symbols that lie in none.
inline constexpr int16_t coff_undefined = 0, coff_absolute = -1, coff_debug = -2;

enum CoffStorageClass : uint8_t {
    class_external = 2,
    class_static = 3,
    class_label = 6,
    class_function = 101,
    class_file = 103,
    class_section = 104
};

/// An image begins with an MS-DOS program, which says where the signature is. The COFF header follows that.
inline constexpr size_t dos_header_size = 64, dos_signature_position = 60, pe_signature_size = 4;

struct PeHeader {
    static constexpr size_t magic = 0, linker_version = 2, code_size = 4, data_size = 8, bss_size = 12,
                            entry_point = 16, code_base = 20, data_base = 24, image_base = 28, section_alignment = 32,
                            file_alignment = 36, system_version = 40, image_version = 44, subsystem_version = 48,
                            image_size = 56, headers_size = 60, checksum = 64, subsystem = 68, stack_reserve = 72,
                            stack_commit = 76, heap_reserve = 80, heap_commit = 84, loader_flags = 88,
                            directory_count = 92, directories = 96, size = 224;
};

enum PeSubsystem : uint8_t { subsystem_native = 1, subsystem_gui = 2, subsystem_console = 3, subsystem_wince = 9 };
