// The names that generated code defines or refers to: routines, variables, tables and jump targets.
// A module's TAsmData owns them; list items only point at them and count their references, because a label
// that nobody refers to is never written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TAsmLabel;
class TObjSymbol;

enum tasmsymbolbinding : uint8_t {
    sb_none,
    sb_external, // referenced, but not defined in this module
    sb_common,   // allocated by the linker
    sb_local,
    sb_global,
};

enum tasmsymbolkind : uint8_t {
    st_none = 0,
    st_function = 1,
    st_data = 2,
    st_label = 4,
    st_addr_label = 5, // a label whose address is used as data
};

// Each kind is numbered on its own and puts its own letter into the name. The last four serve debug information.
enum tlabelkind : uint8_t { lk_jump, lk_addr, lk_data, lk_l, lk_f, lk_t, lk_c };
constexpr int label_kind_count = lk_c + 1;

class TAsmSymbol {
public:
    TAsmSymbol(std::string name, tasmsymbolbinding binding, tasmsymbolkind symbol_type)
        : name(std::move(name)), binding(binding), symbol_type(symbol_type)
    {
    }
    TAsmSymbol(const TAsmSymbol&) = delete;
    TAsmSymbol& operator=(const TAsmSymbol&) = delete;
    virtual ~TAsmSymbol() = default;

    // The name, for text that refers to the symbol (a stab, for instance): a label counts this as a reference.
    // Lookups and messages read `name` instead.
    virtual const std::string& get_name() { return name; }
    virtual TAsmLabel* as_label() { return nullptr; }
    // A twin under another name, for a further copy of the code that defines this symbol.
    virtual std::unique_ptr<TAsmSymbol> create_alternative_symbol(int32_t number);

    void add_symbol_ref() { ++ref_count; }
    void drop_symbol_ref();
    bool is_symbol_used() const { return ref_count > 0; }

    const std::string name;
    tasmsymbolbinding binding;
    tasmsymbolkind symbol_type;
    int32_t ref_count = 0;
    TAsmSymbol* alternative = nullptr;
    TObjSymbol* cached_obj_symbol = nullptr; // set only while the internal assembler runs
};

// A numbered label, handed out by TAsmData.
class TAsmLabel final : public TAsmSymbol {
public:
    TAsmLabel(std::string name, tasmsymbolbinding binding, tasmsymbolkind symbol_type, int32_t number, tlabelkind kind);

    const std::string& get_name() override;
    TAsmLabel* as_label() override { return this; }
    std::unique_ptr<TAsmSymbol> create_alternative_symbol(int32_t number) override;

    int32_t label_number;
    tlabelkind label_kind;
    bool is_placed = false; // a label item for it exists
};
