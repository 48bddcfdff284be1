// Literal values. Many rules retype a constant in place, so its type is result_def once it has been type-checked;
// `def` is only the type that it was made with.
#pragma once

#include "base/text/guid.h"
#include "nodes/node.h"
#include "symbols/constint.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class TAsmSymbol;
class tconstsym;
class tenumsym;
class tobjectdef;

// What the constants that carry a type have in common.
template <class Base>
class TypedConstant : public Base {
public:
    tdef* def = nullptr;

    NodePtr typecheck() override;
    void copy_fields(const tnode& source) override;
    void transfer(NodeArchive& archive) override;

private:
    tunitref def_ref{};
};
extern template class TypedConstant<tnode>;
extern template class TypedConstant<tunarynode>;

// An integer, character, boolean, enumeration value or Currency.
// Whether the type check of an ordinal constant tests its value against its type.
enum RangeCheck : uint8_t { range_check_off, range_check_on };

class tordconstnode : public TypedConstant<tnode> {
public:
    tconstint value{};
    bool range_check = false; // the type check tests the value against the type

    static Owned<tordconstnode> create(tconstint value, tdef* def, RangeCheck check);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_data(NodePrinter& out) const override;
};

class trealconstnode : public TypedConstant<tnode> {
public:
    double value = 0;
    int64_t currency_value = 0; // value * 10000, rounded; 0 also where no Currency holds the value
    TAsmSymbol* data_label = nullptr;

    static Owned<trealconstnode> create(double value, tdef* def);

    // The value as a Currency, or nothing where it has none.
    std::optional<int64_t> currency_image() const;

    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_data(NodePrinter& out) const override;
};

class tpointerconstnode : public TypedConstant<tnode> {
public:
    uint32_t value = 0;

    static Owned<tpointerconstnode> create(uint32_t value, tdef* def);

    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
};

enum tstringconstkind : uint8_t {
    sck_plain, // a literal that has not been given a string type: an array of Char
    sck_short,
    sck_long,
    sck_ansi,
    sck_wide,
    sck_unicode
};

// The text may hold zeros and be longer than 255 characters.
class tstringconstnode : public tnode {
public:
    tstringconstkind string_kind = sck_plain;
    std::string text;         // unless is_wide()
    std::u16string wide_text; // if is_wide()
    TAsmSymbol* data_label = nullptr;

    static Owned<tstringconstnode> create(std::string text);
    static Owned<tstringconstnode> create_wide(std::u16string text);

    bool is_wide() const { return string_kind >= sck_wide; }
    int32_t length() const { return static_cast<int32_t>(is_wide() ? wide_text.size() : text.size()); }
    void set_string_constant_type(tdef* string_def); // converts the text between 8 and 16 bits as needed

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
};

// Element n is bit n mod 8 of byte n div 8.
using SetBytes = std::array<uint8_t, 32>;

class tsetconstnode : public TypedConstant<tunarynode> {
public:
    SetBytes value{};
    TAsmSymbol* data_label = nullptr;

    static Owned<tsetconstnode> create(const SetBytes& value, tdef* def);

    bool contains(uint32_t element) const { return element < 256 && (value[element / 8] >> (element % 8) & 1) != 0; }
    void adjust_set_for_base(); // moves the bytes down so that the type's base is bit 0

    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
};

class tnilnode : public tnode {
public:
    static Owned<tnilnode> create() { return new_node<tnilnode>(niln); }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

class tguidconstnode : public tnode {
public:
    tguid value{};

    static Owned<tguidconstnode> create(const tguid& value);
    /// Reports an interface that has no GUID to give.
    static Owned<tguidconstnode> create_for(const tobjectdef& interface);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
};

// Raw bytes in the constant data.
class tdataconstnode : public tnode {
public:
    static constexpr int alignment = 4;

    std::vector<uint8_t> data;

    static Owned<tdataconstnode> create(std::vector<uint8_t> data);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void print_node_data(NodePrinter& out) const override;
};

NodePtr make_int_constant(tconstint value); // of the smallest standard type that holds it
NodePtr make_native_int_constant(int64_t value);
NodePtr make_bool_constant(bool value);
NodePtr make_untyped_pointer_constant(uint32_t address);
NodePtr make_enum_constant(const tenumsym& symbol);
NodePtr make_constant_node_from_symbol(const tconstsym& symbol);

// For a node that is known to be an ordinal constant.
inline const tconstint& ordinal_value(NodeView node)
{
    return as<tordconstnode>(*node).value;
}
// For a node that ought to be one: anything else is reported and gives 0.
tconstint get_ordinal_constant_value(NodeView node);

bool is_resourcestring_load(NodeView node);
bool is_empty_set_constant(NodeView node);
