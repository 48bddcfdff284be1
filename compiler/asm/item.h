// The items of an assembler list: everything but machine instructions, which are in instruction.h.
// Writers and optimisers dispatch on `item_kind`; `item_if<T>` is the test and the downcast in one.
// Items are made by the create_ functions at the end of this file and then handed to a TAsmList.
#pragma once

#include "asm/section_kind.h"
#include "asm/symbol.h"
#include "base/code_memory.h"
#include "base/position.h"
#include "symbols/registers.h"

#include <memory>
#include <string>
#include <string_view>

class TObjSection;

// The values are stored in unit files.
enum class ttaikind : uint8_t {
    tk_none,
    tk_align,
    tk_section,
    tk_comment,
    tk_string,
    tk_instruction,
    tk_datablock,
    tk_symbol,
    tk_symbol_end,
    tk_directive,
    tk_label,
    tk_const,
    tk_real_32bit,
    tk_real_64bit,
    tk_real_80bit,
    tk_comp_64bit,
    tk_real_128bit,
    tk_stab,
    tk_force_line,
    tk_function_name,
    tk_cutobject,
    tk_regalloc,
    tk_tempalloc,
    tk_marker,
};

enum taiconstkind : uint8_t {
    ck_128bit,
    ck_64bit,
    ck_32bit,
    ck_16bit,
    ck_8bit,
    ck_sleb128,
    ck_uleb128,
    ck_rva_symbol,      // relative to the image base
    ck_secrel32_symbol, // relative to the start of the symbol's section
    ck_indirect_symbol,
};

enum tdirectivekind : uint8_t {
    asd_non_lazy_symbol_pointer,
    asd_indirect_symbol,
    asd_lazy_symbol_pointer,
    asd_extern,
    asd_nasm_import,
    asd_toc_entry,
    asd_mod_init_func,
    asd_mod_term_func,
    asd_reference,
    asd_no_dead_strip,
};

enum StabKind : uint8_t { stab_stabs, stab_stabn, stab_stabd };

// The role of a smart-link piece. It goes into the piece's file name, by which a linker orders import tables.
enum CutPlace : uint8_t { cut_normal, cut_header, cut_trailer };

enum tregallockind : uint8_t { rae_allocate, rae_release, rae_sync, rae_resize };

enum tmarkerkind : uint8_t {
    mk_skip_start, // the optimiser's walk jumps to the next mk_skip_end
    mk_skip_end,
    mk_asm_start, // an asm block, which the optimiser leaves alone
    mk_asm_end,
    mk_no_line_info_start, // no source lines are listed up to the matching end
    mk_no_line_info_end,
    mk_list_start, // the first item of every list
    mk_position,   // a place where code is inserted later
};

class tailineinfo;

class tai {
public:
    tai& operator=(const tai&) = delete;
    virtual ~tai() = default;
    // Without a size: an instruction is larger than its class, by the operands behind it.
    static void* operator new(size_t size) { return allocate_code_block(size); }
    static void operator delete(void* block) { free_code_block(block); }

    // The copy belongs to no list.
    virtual std::unique_ptr<tai> make_copy() const = 0;
    virtual void build_item_unitref() {}
    virtual void resolve_item_unitref() {}

    bool has_line_info() const;
    // Null for the kinds that carry no source position.
    tfileposition* line_info();

    // Only TAsmList changes the links.
    tai* previous = nullptr;
    tai* next = nullptr;
    const ttaikind item_kind;

protected:
    explicit tai(ttaikind kind) : item_kind(kind) {}
    tai(const tai& other) : item_kind(other.item_kind) {}
};
using TaiPtr = std::unique_ptr<tai>;

// An item that remembers the source position at which it was made.
class tailineinfo : public tai {
public:
    tfileposition file_info;

protected:
    explicit tailineinfo(ttaikind kind);
};

inline bool tai::has_line_info() const
{
    using enum ttaikind;
    return item_kind == tk_instruction || item_kind == tk_string || item_kind == tk_datablock ||
           item_kind == tk_symbol_end || item_kind == tk_directive || item_kind == tk_force_line;
}

inline tfileposition* tai::line_info()
{
    return has_line_info() ? &static_cast<tailineinfo*>(this)->file_info : nullptr;
}

// The item as a T, or null when it is null or of another kind.
template <class T>
T* item_if(tai* item)
{
    return item && item->item_kind == T::kind ? static_cast<T*>(item) : nullptr;
}

template <class T>
const T* item_if(const tai* item)
{
    return item && item->item_kind == T::kind ? static_cast<const T*>(item) : nullptr;
}

// Ties an item class to its kind and gives it a member-wise copy.
template <class Self, ttaikind Kind, class Base = tai>
struct TaiOf : Base {
    static constexpr ttaikind kind = Kind;

    TaiOf() : Base(Kind) { static_assert(sizeof(Self) <= largest_code_block); }
    TaiPtr make_copy() const override { return std::make_unique<Self>(static_cast<const Self&>(*this)); }
};

struct tai_align final : TaiOf<tai_align, ttaikind::tk_align> {
    uint8_t alignment = 1;
    uint8_t fill_byte = 0;
    bool use_fill = false;
};

struct tai_section final : TaiOf<tai_section, ttaikind::tk_section> {
    tsectionkind section_kind = sk_none;
    tsectionorder section_order = sord_begin;
    uint8_t section_alignment = 0;
    std::string section_name;
    TObjSection* obj_section = nullptr; // set by the internal assembler
};

struct tai_comment final : TaiOf<tai_comment, ttaikind::tk_comment> {
    std::string text;
};

// Bytes as they stand, without a terminator.
struct tai_string final : TaiOf<tai_string, ttaikind::tk_string, tailineinfo> {
    std::string text;
};

// Uninitialised storage.
struct tai_datablock final : TaiOf<tai_datablock, ttaikind::tk_datablock, tailineinfo> {
    bool global_symbol = false;
    TAsmSymbol* symbol = nullptr;
    int32_t block_size = 0;
};

struct tai_symbol final : TaiOf<tai_symbol, ttaikind::tk_symbol> {
    bool global_symbol = false;
    TAsmSymbol* symbol = nullptr;
    int32_t symbol_size = 0;
};

struct tai_symbol_end final : TaiOf<tai_symbol_end, ttaikind::tk_symbol_end, tailineinfo> {
    TAsmSymbol* symbol = nullptr;
};

struct tai_directive final : TaiOf<tai_directive, ttaikind::tk_directive, tailineinfo> {
    std::string argument;
    tdirectivekind directive_kind = asd_extern;
};

struct tai_label final : TaiOf<tai_label, ttaikind::tk_label> {
    void resolve_item_unitref() override;

    bool global_label = false;
    TAsmLabel* label = nullptr;
};

// `value`, or `symbol + value`, or `end_symbol - symbol + value`.
struct tai_const final : TaiOf<tai_const, ttaikind::tk_const> {
    TaiPtr make_copy() const override;
    int32_t get_const_size() const;

    taiconstkind const_kind = ck_32bit;
    TAsmSymbol* symbol = nullptr;
    TAsmSymbol* end_symbol = nullptr;
    int64_t symbol_offset = 0; // the offset as given; the internal assembler replaces `value` by a difference
    int64_t value = 0;
};

struct tai_real_32bit final : TaiOf<tai_real_32bit, ttaikind::tk_real_32bit> {
    float value = 0;
};

struct tai_real_64bit final : TaiOf<tai_real_64bit, ttaikind::tk_real_64bit> {
    bool words_swapped = false; // high word first, as the FPA stores doubles
    double value = 0;
};

struct tai_real_80bit final : TaiOf<tai_real_80bit, ttaikind::tk_real_80bit> {
    long double value = 0;
};

struct tai_real_128bit final : TaiOf<tai_real_128bit, ttaikind::tk_real_128bit> {
    long double value = 0;
};

struct tai_comp_64bit final : TaiOf<tai_comp_64bit, ttaikind::tk_comp_64bit> {
    int64_t value = 0;
};

struct tai_stab final : TaiOf<tai_stab, ttaikind::tk_stab> {
    StabKind stab_kind = stab_stabs;
    std::string text;
};

// Makes the debug information start a line here even if the line number has not changed.
struct tai_force_line final : TaiOf<tai_force_line, ttaikind::tk_force_line, tailineinfo> {};

struct tai_function_name final : TaiOf<tai_function_name, ttaikind::tk_function_name> {
    std::string function_name;
};

// A place where smart linking starts a new object file.
struct tai_cutobject final : TaiOf<tai_cutobject, ttaikind::tk_cutobject> {
    CutPlace cut_place = cut_normal;
};

// An event in the life of a register.
struct tai_regalloc final : TaiOf<tai_regalloc, ttaikind::tk_regalloc> {
    tregallockind alloc_kind = rae_allocate;
    tregcode reg = reg_none;
    tai* instruction = nullptr; // for the register allocator only: the optimiser may delete it
};

// A stack temporary comes into use or is released.
struct tai_tempalloc final : TaiOf<tai_tempalloc, ttaikind::tk_tempalloc> {
    bool allocated = false;
    int32_t temp_offset = 0;
    int32_t temp_size = 0;
};

struct tai_marker final : TaiOf<tai_marker, ttaikind::tk_marker> {
    tmarkerkind marker_kind = mk_position;
};

inline bool is_marker(const tai* item, tmarkerkind kind)
{
    const auto* marker = item_if<tai_marker>(item);
    return marker && marker->marker_kind == kind;
}

// Whether `item` stands within an asm block, given whether the item before it does.
inline bool is_in_asm_block(const tai* item, bool item_before_is)
{
    return is_marker(item, mk_asm_start) || (item_before_is && !is_marker(item, mk_asm_end));
}

// The bytes of a real or comp item in the target's memory order; empty for any other kind.
std::string real_item_bytes(const tai& item);

constexpr int32_t max_item_alignment = 32;

// An alignment that is no power of two up to max_item_alignment becomes 1.
std::unique_ptr<tai_align> create_align(int32_t alignment);
std::unique_ptr<tai_section> create_section_item(tsectionkind kind, std::string_view name, int32_t alignment,
                                                 tsectionorder order = sord_normal);
std::unique_ptr<tai_comment> create_comment(std::string text);
std::unique_ptr<tai_string> create_tai_string(std::string_view bytes);
std::unique_ptr<tai_datablock> create_datablock(std::string_view name, int32_t size);
std::unique_ptr<tai_datablock> create_global_datablock(std::string_view name, int32_t size);

std::unique_ptr<tai_symbol> create_symbol_item(TAsmSymbol* symbol, int32_t size = 0);
std::unique_ptr<tai_symbol> create_global_symbol_item(TAsmSymbol* symbol, int32_t size = 0);
std::unique_ptr<tai_symbol> create_symbol_item_by_name(std::string_view name, tasmsymbolkind type, int32_t size = 0);
std::unique_ptr<tai_symbol> create_global_symbol_item_by_name(std::string_view name, tasmsymbolkind type,
                                                              int32_t size = 0);
std::unique_ptr<tai_symbol_end> create_symbol_end(TAsmSymbol* symbol);
std::unique_ptr<tai_symbol_end> create_symbol_end_by_name(std::string_view name);
std::unique_ptr<tai_label> create_label_item(TAsmLabel* label);

// The sized constants keep only the low bits of the value.
std::unique_ptr<tai_const> create_const(taiconstkind kind, int64_t value);
std::unique_ptr<tai_const> create_const_8bit(int64_t value);
std::unique_ptr<tai_const> create_const_16bit(int64_t value);
std::unique_ptr<tai_const> create_const_32bit(int64_t value);
std::unique_ptr<tai_const> create_const_64bit(int64_t value);
std::unique_ptr<tai_const> create_const_pointer_sized(int64_t value);
std::unique_ptr<tai_const> create_const_sleb128(int64_t value);
std::unique_ptr<tai_const> create_const_uleb128(uint64_t value);
// A null symbol gives a plain number.
std::unique_ptr<tai_const> create_const_symbol(TAsmSymbol* symbol);
std::unique_ptr<tai_const> create_const_symbol_kind(taiconstkind kind, TAsmSymbol* symbol);
std::unique_ptr<tai_const> create_const_symbol_offset(TAsmSymbol* symbol, int32_t offset);
std::unique_ptr<tai_const> create_const_symbol_by_name(std::string_view name, int32_t offset = 0);
// Stands for `end - start`.
std::unique_ptr<tai_const> create_const_symbol_difference(taiconstkind kind, TAsmSymbol* start, TAsmSymbol* end);
std::unique_ptr<tai_const> create_const_rva_symbol(TAsmSymbol* symbol);

std::unique_ptr<tai_real_32bit> create_real_32bit(float value);
std::unique_ptr<tai_real_64bit> create_real_64bit(double value);
std::unique_ptr<tai_real_64bit> create_real_64bit_words_swapped(double value);
// In the word order of the floating-point unit that is being compiled for.
std::unique_ptr<tai_real_64bit> create_target_double(double value);
std::unique_ptr<tai_real_80bit> create_real_80bit(long double value);
std::unique_ptr<tai_real_128bit> create_real_128bit(long double value);
std::unique_ptr<tai_comp_64bit> create_comp_64bit(int64_t value);

std::unique_ptr<tai_stab> create_stab(StabKind kind, std::string text);
std::unique_ptr<tai_force_line> create_force_line();
std::unique_ptr<tai_function_name> create_function_name(std::string_view name);
std::unique_ptr<tai_cutobject> create_cutobject(CutPlace place = cut_normal);
std::unique_ptr<tai_marker> create_marker(tmarkerkind kind);
std::unique_ptr<tai_tempalloc> create_temp_alloc(int32_t offset, int32_t size);
std::unique_ptr<tai_tempalloc> create_temp_dealloc(int32_t offset, int32_t size);
std::unique_ptr<tai_regalloc> create_reg_alloc(tregcode reg, tai* instruction = nullptr);
std::unique_ptr<tai_regalloc> create_reg_dealloc(tregcode reg, tai* instruction = nullptr);
std::unique_ptr<tai_regalloc> create_reg_sync(tregcode reg);
