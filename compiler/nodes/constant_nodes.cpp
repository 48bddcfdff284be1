// Literal values: their types, where they live, and their stored form.
#include "nodes/constant_nodes.h"

#include "base/messages.h"
#include "base/text/wide_string.h"
#include "nodes/load_nodes.h"
#include "nodes/node_archive.h"
#include "nodes/node_printer.h"
#include "nodes/operators/target_arithmetic.h"
#include "symbols/base_types.h"
#include "symbols/def_compare.h"
#include "symbols/def_utils.h"
#include "symbols/unit_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace {

// 0 for a value that no Currency can hold.
int64_t to_currency(double value)
{
    // The 0 is ambiguous by itself: it is the image of zero and also the mark for "no image".
    // currency_image() tells the two apart by the size of the value.
    return exact_currency_image(value).value_or(0);
}

// A named constant keeps only its Double. The Double nearest Low(Currency) lies just beyond it, and yet a constant
// declared as Low(Currency) holds that Double: its product with the scale, rounded as a Double, is Low(Currency).
// A value computed from constants is not read so, as the generated code would not read it so.
int64_t named_constant_currency(double value)
{
    // The exact image wins wherever there is one; the rounded product below is a fallback for the
    // edge of the range.
    if (const std::optional<int64_t> image = exact_currency_image(value))
        return *image;
    // Low(Currency) is -922337203685477.5808, and the nearest Double is -922337203685477.625.
    // Times 10000 that is -9223372036854776250, which as a Double rounds to -2^63, the lowest
    // int64_t.
    const double scaled = std::nearbyint(value * 10000.0);
    // The lower bound is inclusive and the upper one exclusive, because -2^63 fits an int64_t and
    // 2^63 does not. A NaN fails both comparisons and gives 0, so the cast never sees a value it
    // cannot represent.
    return scaled >= -0x1p63 && scaled < 0x1p63 ? static_cast<int64_t>(scaled) : 0;
}

// Eight bytes come from each word of the set, the lowest first: byte 9 is word 1 shifted right by
// 8. Shifting instead of copying memory keeps the result independent of the host's byte order.
SetBytes to_bytes(const NormalSet& set)
{
    SetBytes bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(set.bits(i / 8) >> (i % 8 * 8));
    return bytes;
}

NormalSet to_normal_set(const tsetconstnode& constant)
{
    NormalSet set;
    // The counter is wider than the element type, since a uint8_t would wrap from 255 to 0 and the
    // loop would not end.
    for (uint32_t element = 0; element < 256; ++element)
        set.set(static_cast<uint8_t>(element), constant.contains(element));
    return set;
}

// The stored form has room for the label of the constant's data, which means nothing to another module.
void transfer_data_label(NodeArchive& archive)
{
    // The archive needs a variable to work on; being local, it is dropped afterwards. The word has
    // to be passed in both directions, or all that follows it in the stored form would shift.
    uint32_t none = 0;
    archive.dword(none);
}

// A node that has not been type-checked has no result_def yet, so the type it was created with
// stands in.
tdef* current_def(const tnode& node, tdef* initial)
{
    return node.result_def ? node.result_def : initial;
}

} // namespace

// The create functions set def alone; result_def is derived from it here, so a node must be
// type-checked before code that reads result_def, such as adjust_set_for_base(), may use it.
template <class Base>
NodePtr TypedConstant<Base>::typecheck()
{
    this->result_def = def;
    return nullptr;
}

template <class Base>
void TypedConstant<Base>::copy_fields(const tnode& source)
{
    Base::copy_fields(source);
    def = as<TypedConstant>(source).def;
}

// One routine serves both reading and writing, so the order of the calls is the stored format: the
// base's fields, then the type, then whatever the derived class adds.
template <class Base>
void TypedConstant<Base>::transfer(NodeArchive& archive)
{
    Base::transfer(archive);
    archive.def(def, def_ref);
}

// The member templates are defined in this source file, where other files cannot instantiate them.
// A constant class built on another base needs its own line here.
template class TypedConstant<tnode>;
template class TypedConstant<tunarynode>;

// Any value is accepted at this point, even one outside def; the request for a check is kept in
// the node until typecheck().
Owned<tordconstnode> tordconstnode::create(tconstint value, tdef* def, RangeCheck check)
{
    auto node = new_node<tordconstnode>(ordconstn);
    node->value = value;
    node->def = def;
    node->range_check = check == range_check_on;
    return node;
}

NodePtr tordconstnode::typecheck()
{
    result_def = def;
    // Types other than ordinals and enumerations are not tested, even when the check was asked
    // for.
    if (range_check && (def->def_kind == dk_ord || def->def_kind == dk_enum))
        test_constant_range(def, value, cast_implicit);
    return nullptr;
}

NodePtr tordconstnode::first_pass()
{
    expected_location = LOC_CONST;
    return nullptr;
}

void tordconstnode::copy_fields(const tnode& source)
{
    TypedConstant::copy_fields(source);
    value = as<tordconstnode>(source).value;
}

// Neither the type nor range_check is looked at here, just the number.
bool tordconstnode::compare_fields(const tnode& other) const
{
    return value == ordinal_value(other);
}

void tordconstnode::transfer(NodeArchive& archive)
{
    TypedConstant::transfer(archive);
    archive.constant(value);
}

void tordconstnode::print_node_data(NodePrinter& out) const
{
    out.line("value = " + format_constint(value));
}

Owned<trealconstnode> trealconstnode::create(double value, tdef* def)
{
    auto node = new_node<trealconstnode>(realconstn);
    // A constant of type Single holds a Single, whatever it was computed from.
    node->value = round_to_type(value, def);
    // Taken from the rounded value, not from the argument, so that both fields describe the same
    // number.
    node->currency_value = to_currency(node->value);
    node->def = def;
    return node;
}

// Only a value below 0.00005 has the image 0, so from 1 up it means that there is none.
std::optional<int64_t> trealconstnode::currency_image() const
{
    // For 1e20 the stored 0 means "no image", while for 0.00001 it is the image itself. Writing
    // the test as a negated "less than" sends a NaN, for which the comparison is false, to the "no
    // image" side as well.
    if (currency_value == 0 && !(std::abs(value) < 1))
        return std::nullopt;
    return currency_value;
}

NodePtr trealconstnode::first_pass()
{
    expected_location = LOC_CREF;
    return nullptr;
}

void trealconstnode::copy_fields(const tnode& source)
{
    TypedConstant::copy_fields(source);
    const auto& original = as<trealconstnode>(source);
    value = original.value;
    currency_value = original.currency_value;
    data_label = original.data_label;
}

// By bit pattern, since 0.0 must not stand in for -0.0.
bool trealconstnode::compare_fields(const tnode& other) const
{
    const auto& real = as<trealconstnode>(other);
    // Infinities and NaNs compare unequal even to themselves. Testing one side is enough, as equal
    // bit patterns make the other finite too. Either node may still be without a result_def, hence
    // current_def() for both.
    return std::isfinite(value) && std::bit_cast<uint64_t>(value) == std::bit_cast<uint64_t>(real.value) &&
           are_defs_equal(current_def(*this, def), current_def(real, real.def));
}

void trealconstnode::transfer(NodeArchive& archive)
{
    TypedConstant::transfer(archive);
    archive.real(value);
    // Stored rather than recomputed on reading, because a named constant may carry an image that
    // to_currency() would not find from the value alone.
    archive.int64(currency_value);
    transfer_data_label(archive);
}

void trealconstnode::print_node_data(NodePrinter& out) const
{
    char text[48];
    // Seventeen significant digits identify a Double uniquely. The blank in the format keeps a
    // column for the sign, so positive and negative values line up.
    std::snprintf(text, sizeof text, "value = % .16E", value);
    out.line(text);
}

Owned<tpointerconstnode> tpointerconstnode::create(uint32_t value, tdef* def)
{
    auto node = new_node<tpointerconstnode>(pointerconstn);
    node->value = value;
    node->def = def;
    return node;
}

NodePtr tpointerconstnode::first_pass()
{
    expected_location = LOC_CONST;
    return nullptr;
}

void tpointerconstnode::copy_fields(const tnode& source)
{
    TypedConstant::copy_fields(source);
    value = as<tpointerconstnode>(source).value;
}

bool tpointerconstnode::compare_fields(const tnode& other) const
{
    return value == as<tpointerconstnode>(other).value;
}

void tpointerconstnode::transfer(NodeArchive& archive)
{
    TypedConstant::transfer(archive);
    archive.dword(value);
}

Owned<tstringconstnode> tstringconstnode::create(std::string text)
{
    auto node = new_node<tstringconstnode>(stringconstn);
    node->text = std::move(text);
    return node;
}

// The characters live in wide_text for a wide kind and in text otherwise, with the other one
// empty. The remaining methods rely on this.
Owned<tstringconstnode> tstringconstnode::create_wide(std::u16string text)
{
    auto node = new_node<tstringconstnode>(stringconstn);
    node->string_kind = sck_wide;
    node->wide_text = std::move(text);
    return node;
}

void tstringconstnode::set_string_constant_type(tdef* string_def)
{
    if (string_def->def_kind != dk_string)
        report_internal_error(200510011);
    // Must be read before string_kind changes, since it tells which of the two buffers holds the
    // characters now.
    const bool was_wide = is_wide();
    // The addition works as long as the string kinds of tstringdef are in the same order as the
    // constant kinds from sck_short on.
    string_kind = static_cast<tstringconstkind>(sck_short + int{as<tstringdef>(string_def)->string_kind});
    result_def = string_def;
    // The characters are converted only when the width changes. The exchange empties the old
    // buffer, so that one buffer at most is filled. From one narrow kind to another the text stays
    // as it is, and is not cut to the length of the new type.
    if (is_wide() && !was_wide)
        wide_text = ansi_to_wide_buffer(std::exchange(text, {}));
    else if (was_wide && !is_wide())
        text = wide_buffer_to_ansi(std::exchange(wide_text, {}));
    // The location depends on kind and length: an empty short string is a LOC_CREF, but turned
    // into an AnsiString it becomes a LOC_CONST. The first pass returns no replacement node, so
    // its result can be ignored.
    if (flags.has(na_first_pass_done))
        first_pass();
}

NodePtr tstringconstnode::typecheck()
{
    switch (string_kind) {
    case sck_plain: {
        // A text of three characters gets the range 0..2. The empty text gets 0..0, as its upper
        // bound would otherwise be -1.
        tarraydef* characters = tarraydef::create(0, std::max(length() - 1, 0), longint_def);
        characters->array_options.add(ao_constant_string);
        characters->set_element_def(char_def);
        result_def = characters;
        break;
    }
    case sck_short: result_def = shortstring_def; break;
    case sck_long: result_def = longstring_def; break;
    case sck_ansi: result_def = ansistring_def; break;
    case sck_wide:
    case sck_unicode: result_def = widestring_def; break;
    }
    return nullptr;
}

// An empty counted string is a nil pointer.
NodePtr tstringconstnode::first_pass()
{
    // Depends on the order of the enumeration, in which the counted kinds start at sck_ansi. An
    // empty string of a lower kind still needs its data in memory.
    expected_location = string_kind >= sck_ansi && length() == 0 ? LOC_CONST : LOC_CREF;
    return nullptr;
}

void tstringconstnode::copy_fields(const tnode& source)
{
    tnode::copy_fields(source);
    const auto& original = as<tstringconstnode>(source);
    string_kind = original.string_kind;
    text = original.text;
    wide_text = original.wide_text;
    data_label = original.data_label;
}

bool tstringconstnode::compare_fields(const tnode& other) const
{
    const auto& string = as<tstringconstnode>(other);
    // The same characters in strings of different kinds are not equal, as their stored data
    // differs. The label plays no part.
    return string_kind == string.string_kind && text == string.text && wide_text == string.wide_text;
}

void tstringconstnode::transfer(NodeArchive& archive)
{
    tnode::transfer(archive);
    // The kind goes first because is_wide() depends on it, and the length second, so that on
    // reading the right buffer has its size before the loops fill it. The loop over the other
    // buffer finds it empty and does nothing.
    archive.enumeration(string_kind, sck_unicode);
    if (is_wide())
        archive.count(wide_text);
    else
        archive.count(text);

    for (char& c : text)
        archive.byte(c);
    for (char16_t& c : wide_text)
        archive.word(c);
    transfer_data_label(archive);
}

Owned<tsetconstnode> tsetconstnode::create(const SetBytes& value, tdef* def)
{
    auto node = new_node<tsetconstnode>(setconstn);
    node->value = value;
    node->def = def;
    return node;
}

// Drops the bytes below the base, so that byte 0 holds the first elements the type can have. Needs
// result_def, and must run once per node, since a second call would shift the bytes again.
void tsetconstnode::adjust_set_for_base()
{
    const int32_t base = as<tsetdef>(result_def)->set_base;
    if (base % 8 != 0)
        report_internal_error(2007091501);
    // With base 16, bytes 2 to 31 move to 0 to 29 and the last two become 0. The limit of 32 keeps
    // the start within the array for a large base, which leaves nothing to copy. Copying forwards
    // is correct although the ranges overlap, because the target lies before the source.
    if (base > 0)
        std::fill(std::copy(value.begin() + std::min(base / 8, 32), value.end(), value.begin()), value.end(), 0);
}

NodePtr tsetconstnode::first_pass()
{
    // A small set is handled as a plain number, a larger one is read from memory.
    expected_location = is_small_set(result_def) ? LOC_CONST : LOC_CREF;
    return nullptr;
}

void tsetconstnode::copy_fields(const tnode& source)
{
    TypedConstant::copy_fields(source);
    value = as<tsetconstnode>(source).value;
    data_label = as<tsetconstnode>(source).data_label;
}

bool tsetconstnode::compare_fields(const tnode& other) const
{
    return value == as<tsetconstnode>(other).value;
}

void tsetconstnode::transfer(NodeArchive& archive)
{
    TypedConstant::transfer(archive);
    if (!archive.file)
        return;
    // On writing, this carries the value into the archive; on reading, its contents are replaced
    // by normal_set() and converted back below.
    NormalSet set = to_normal_set(*this);
    archive.normal_set(set);
    if (archive.action == NodeArchive::reading)
        value = to_bytes(set);
}

NodePtr tnilnode::typecheck()
{
    result_def = void_pointer_def;
    return nullptr;
}

NodePtr tnilnode::first_pass()
{
    expected_location = LOC_CONST;
    return nullptr;
}

Owned<tguidconstnode> tguidconstnode::create(const tguid& value)
{
    auto node = new_node<tguidconstnode>(guidconstn);
    node->value = value;
    return node;
}

Owned<tguidconstnode> tguidconstnode::create_for(const tobjectdef& interface)
{
    // The error does not end the function: a node is still made from whatever iid holds, so the
    // caller has something to go on with.
    if (!interface.has_interface_id())
        emit_codegen_message(msg::interface_has_no_guid, interface.object_real_name);
    return create(interface.iid);
}

NodePtr tguidconstnode::typecheck()
{
    result_def = guid_record_def;
    return nullptr;
}

NodePtr tguidconstnode::first_pass()
{
    expected_location = LOC_CREF;
    return nullptr;
}

void tguidconstnode::copy_fields(const tnode& source)
{
    tnode::copy_fields(source);
    value = as<tguidconstnode>(source).value;
}

bool tguidconstnode::compare_fields(const tnode& other) const
{
    return value == as<tguidconstnode>(other).value;
}

void tguidconstnode::transfer(NodeArchive& archive)
{
    tnode::transfer(archive);
    archive.guid(value);
}

Owned<tdataconstnode> tdataconstnode::create(std::vector<uint8_t> data)
{
    auto node = new_node<tdataconstnode>(dataconstn);
    node->data = std::move(data);
    return node;
}

NodePtr tdataconstnode::typecheck()
{
    result_def = void_pointer_def;
    return nullptr;
}

NodePtr tdataconstnode::first_pass()
{
    expected_location = LOC_CREF;
    return nullptr;
}

void tdataconstnode::copy_fields(const tnode& source)
{
    tnode::copy_fields(source);
    data = as<tdataconstnode>(source).data;
}

bool tdataconstnode::compare_fields(const tnode& other) const
{
    return data == as<tdataconstnode>(other).data;
}

void tdataconstnode::print_node_data(NodePrinter& out) const
{
    std::string line = "data size = " + std::to_string(data.size()) + " data = ";
    // The bytes appear as decimal numbers separated by commas, such as 1,2,255.
    for (size_t i = 0; i < data.size(); ++i)
        line += (i > 0 ? "," : "") + std::to_string(data[i]);
    out.line(line);
}

// The type follows from the value, whereas make_native_int_constant() fixes the type and leaves it
// to typecheck() to test the value against it.
NodePtr make_int_constant(tconstint value)
{
    return tordconstnode::create(value, get_integer_def_for_value(value), range_check_on);
}

NodePtr make_native_int_constant(int64_t value)
{
    return tordconstnode::create(value, native_int_def, range_check_on);
}

NodePtr make_bool_constant(bool value)
{
    // Both possible values belong to Boolean, so there is nothing to check.
    return tordconstnode::create(value ? 1 : 0, boolean_def, range_check_off);
}

NodePtr make_untyped_pointer_constant(uint32_t address)
{
    return tpointerconstnode::create(address, void_pointer_def);
}

NodePtr make_enum_constant(const tenumsym& symbol)
{
    return tordconstnode::create(symbol.value, symbol.enum_def, range_check_on);
}

NodePtr make_constant_node_from_symbol(const tconstsym& symbol)
{
    switch (symbol.const_kind) {
    case ck_ordinal: return tordconstnode::create(symbol.ordinal_value, symbol.const_type, range_check_on);
    case ck_string: return tstringconstnode::create(symbol.string_value);
    case ck_wide_string: return tstringconstnode::create_wide(symbol.wide_value);
    case ck_real: {
        auto node = trealconstnode::create(symbol.real_value, widest_real_def);
        // Replaces the image that create() computed, which would be 0 for a constant declared as
        // Low(Currency).
        node->currency_value = named_constant_currency(node->value);
        return node;
    }
    case ck_set: return tsetconstnode::create(to_bytes(symbol.set_value), symbol.const_type);
    case ck_pointer: return tpointerconstnode::create(symbol.pointer_value, symbol.const_type);
    case ck_nil: return tnilnode::create();
    case ck_guid: return tguidconstnode::create(symbol.guid_value);
    // A resource string ends up here too: it is a constant symbol but has no literal node, so
    // callers have to sort it out first, as is_resourcestring_load() can.
    default: report_internal_error(200205103);
    }
}

tconstint get_ordinal_constant_value(NodeView node)
{
    if (node->kind == ordconstn)
        return ordinal_value(node);
    // The message depends on whether the node is a constant of another kind, such as a real, or no
    // constant at all. The 0 returned afterwards cannot be told from a genuine 0.
    emit_message(is_constant_node(node) ? msg::ordinal_expected : msg::constant_expected);
    return 0;
}

bool is_resourcestring_load(NodeView node)
{
    // There may be no loaded symbol, so the pointer is tested before its kind.
    const tsym* symbol = loaded_symbol(node);
    return symbol && symbol->sym_kind == symkind_const && as<tconstsym>(symbol)->const_kind == ck_resource_string;
}

bool is_empty_set_constant(NodeView node)
{
    // The value-initialised array is all zeros, so this holds when no element is present, whatever
    // the type of the set.
    return node->kind == setconstn && as<tsetconstnode>(*node).value == SetBytes{};
}
