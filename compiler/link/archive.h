// Archives in the format of the Unix `ar`. The first member is an index of the symbols that the others define; names
// too long for a member's header are kept in a second special member.
#pragma once

#include "asm/object/object_file.h"

class tarobjectwriter final : public tobjectwriter {
public:
    explicit tarobjectwriter(std::string archive_name);

    bool write_file(const std::string& name, std::string_view contents) override;
    void write_symbol(std::string_view name) override;
    /// Writes the archive, unless there have been errors.
    void finish() override;

private:
    std::string make_member_header(std::string_view name, size_t size, std::string_view mode, std::string_view owner);
    std::string make_index(size_t long_names_member_size);

    std::string archive_name;
    std::string timestamp;
    std::string members;
    std::string long_names;
    std::string symbol_names;
    std::vector<size_t> symbol_offsets; ///< Into `members`.
};

class tarobjectreader {
public:
    /// Reports an archive that is missing or damaged, and keeps as much of its index as could be read.
    explicit tarobjectreader(const std::string& archive_name);
    tarobjectreader(const tarobjectreader&) = delete;
    tarobjectreader& operator=(const tarobjectreader&) = delete;

    /// The member that defines the symbol. It is valid as long as this reader is.
    std::optional<tobjectreader> open_member(std::string_view symbol) const;

private:
    void read_archive_index();
    bool read_symbols(std::string_view index);
    std::optional<std::string_view> read_member_data(uint64_t header_position) const;
    std::optional<std::string_view> read_member_name(uint64_t header_position) const;
    void report(std::string_view text) const;

    std::string contents;
    tobjectreader file;
    std::string_view long_names;
    std::unordered_map<std::string_view, uint32_t> member_offsets;
};
