// Definitions and symbols are numbered as they are made, so the order here is that of the system unit's file.
#include "parser/module/system_unit.h"

#include "base/scoped_value.h"
#include "base/settings.h"
#include "symbols/base_types.h"
#include "symbols/def.h"
#include "symbols/def_utils.h"
#include "symbols/intrinsic_number.h"
#include "symbols/lookup.h"
#include "symbols/symbol.h"

#include <limits>

namespace {

// Ties the name of a routine that the compiler handles itself to its intrinsic number. Each entry
// becomes one symbol of the system unit.
struct InternalRoutine {
    std::string_view name;
    tintrinsicnumber number;
};

// clang-format off
constexpr InternalRoutine internal_routines[] = {
    {"Concat", in_concat},       {"Write", in_write},           {"WriteLn", in_writeln},     {"WriteStr", in_writestr},
    {"Assigned", in_assigned},   {"Read", in_read},             {"ReadLn", in_readln},       {"ReadStr", in_readstr},
    {"Ofs", in_ofs},             {"SizeOf", in_sizeof},         {"BitSizeOf", in_bitsizeof}, {"TypeOf", in_typeof},
    {"Low", in_low},             {"High", in_high},             {"Slice", in_slice},         {"Seg", in_seg},
    {"Ord", in_ord},             {"Pred", in_pred},             {"Succ", in_succ},           {"Exclude", in_exclude},
    {"Include", in_include},     {"Pack", in_pack},             {"Unpack", in_unpack},       {"Break", in_break},
    {"Exit", in_exit},           {"Continue", in_continue},     {"Leave", in_leave},         {"Cycle", in_cycle},
    {"Dec", in_dec},             {"Inc", in_inc},               {"Str", in_str},             {"Assert", in_assert},
    {"Val", in_val},             {"Addr", in_addr},             {"TypeInfo", in_typeinfo},   {"SetLength", in_setlength},
    {"Copy", in_copy},           {"Initialize", in_initialize}, {"Finalize", in_finalize},   {"Length", in_length},
    {"New", in_new},             {"Dispose", in_dispose},       {"Get_Frame", in_get_frame}, {"Unaligned", in_unaligned},
};

// Holds the address of the global variable, not the definition, which does not exist yet when
// these constant tables are built. That lets one table serve both ways: name_simple_types reads
// through the pointer, and load_base_types writes through it.
struct BaseType {
    std::string_view name;
    tdef** def;
};

// A definition takes the first name that it is given, so these come before the internal names.
constexpr BaseType public_scalar_types[] = {
    {"Single", &s32real_def},           {"Double", &s64real_def},        {"Extended", &s64real_def},
    {"Currency", &s64currency_def},     {"Pointer", &void_pointer_def},  {"ShortString", &shortstring_def},
    {"AnsiString", &ansistring_def},    {"WideString", &widestring_def}, {"UnicodeString", &unicodestring_def},
    {"OpenString", &openshortstring_def}, {"Boolean", &boolean_def},     {"ByteBool", &boolean_def},
    {"WordBool", &boolean16_def},       {"LongBool", &boolean32_def},    {"QWordBool", &boolean64_def},
    {"Byte", &byte_def},                {"ShortInt", &shortint_def},     {"Word", &word_def},
    {"SmallInt", &smallint_def},        {"LongWord", &ulong_def},        {"LongInt", &longint_def},
    {"QWord", &qword_def},              {"Int64", &int64_def},           {"Char", &char_def},
    {"WideChar", &widechar_def},
};

// These entries are used twice: to register the names with a leading "$" when the system unit is
// compiled, and to set the variables again when it is loaded. A definition missing here, such as a
// new simple type, would not be restored by the loading loop.
constexpr BaseType internal_simple_types[] = {
    {"undefined", &undefined_def},         {"formal", &formal_def},
    {"typedformal", &typedformal_def},     {"void", &void_def},
    {"byte", &byte_def},                   {"shortint", &shortint_def},
    {"word", &word_def},                   {"smallint", &smallint_def},
    {"ulong", &ulong_def},                 {"longint", &longint_def},
    {"qword", &qword_def},                 {"int64", &int64_def},
    {"char", &char_def},                   {"widechar", &widechar_def},
    {"shortstring", &shortstring_def},     {"longstring", &longstring_def},
    {"ansistring", &ansistring_def},       {"widestring", &widestring_def},
    {"unicodestring", &unicodestring_def}, {"openshortstring", &openshortstring_def},
    {"boolean", &boolean_def},             {"boolean16", &boolean16_def},
    {"boolean32", &boolean32_def},         {"boolean64", &boolean64_def},
    {"void_pointer", &void_pointer_def},   {"char_pointer", &char_pointer_def},
    {"widechar_pointer", &widechar_pointer_def}, {"void_farpointer", &void_farpointer_def},
    {"openchararray", &openchararray_def}, {"file", &file_def},
    {"variant", &variant_def},             {"olevariant", &olevariant_def},
    {"s32real", &s32real_def},             {"s64real", &s64real_def},
    {"s80real", &s80real_def},             {"s64currency", &s64currency_def},
};

// Used for loading only. The first four are registered by create_vmt_types and
// create_method_pointer_type; nothing in this table's creating counterparts registers HRESULT, so
// it has to come from the system unit's own declarations.
constexpr BaseType structured_types[] = {
    {"pvmt", &pvmt_def},                   {"vtblarray", &vtblarray_def}, {"__vtbl_ptr_type", &vtbl_ptr_type_def},
    {"methodpointer", &methodpointer_def}, {"HRESULT", &hresult_def},
};
// clang-format on

void add_base_type_symbol(std::string_view name, tdef* def)
{
    // The symbol goes into the system unit's table directly, whatever is on top of the scope
    // stack.
    system_unit_table->add_symbol(ttypesym::create(name, def));
}

// The template argument gives the bounds and the kind tells types with equal bounds apart: uint8_t
// gives 0 to 255 for both ord_byte and ord_char, int8_t gives -128 to 127.
template <typename Integer>
tdef* create_full_range(tordkind kind)
{
    return torddef::create(kind, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max());
}

// The index type is longint_def, so the ordinal types must exist before the first call.
tdef* create_array(int32_t low, int32_t high, tdef* element)
{
    tarraydef* array = tarraydef::create(low, high, longint_def);
    array->set_element_def(element);
    return array;
}

// Fields are laid out in the order of the calls, so swapping two calls changes the record.
void add_field(tabstractrecordsymtable* record, std::string_view name, tdef* type)
{
    record->add_field(tfieldvarsym::create(name, pmk_value, type));
}

// Addresses are 32 bits wide here. These four variables are second references to longint and
// ulong, with no symbols of their own, so this must run again whenever those two are replaced.
void set_machine_integers()
{
    native_int_def = address_int_def = longint_def;
    native_uint_def = address_uint_def = ulong_def;
}

void create_ordinal_types()
{
    void_def = torddef::create(ord_untyped, 0U, 0U);
    byte_def = create_full_range<uint8_t>(ord_byte);
    shortint_def = create_full_range<int8_t>(ord_shortint);
    word_def = create_full_range<uint16_t>(ord_word);
    smallint_def = create_full_range<int16_t>(ord_smallint);
    ulong_def = create_full_range<uint32_t>(ord_dword);
    longint_def = create_full_range<int32_t>(ord_longint);
    qword_def = create_full_range<uint64_t>(ord_qword);
    int64_def = create_full_range<int64_t>(ord_int64);
    // The four booleans differ in kind alone; each has the range 0 to 1, whatever its size.
    boolean_def = torddef::create(ord_boolean, 0U, 1U);
    boolean16_def = torddef::create(ord_wordbool, 0U, 1U);
    boolean32_def = torddef::create(ord_longbool, 0U, 1U);
    boolean64_def = torddef::create(ord_qwordbool, 0U, 1U);
    char_def = create_full_range<uint8_t>(ord_char);
    widechar_def = create_full_range<uint16_t>(ord_widechar);
    set_machine_integers();
}

// Later definitions build on earlier ones: the open array needs char_def and longint_def, and the
// pointers need void_def and the character types. Moving a line also changes the numbers of the
// definitions that follow.
void create_simple_types()
{
    undefined_def = tundefineddef::create();
    formal_def = tformaldef::create(formal_untyped);
    typedformal_def = tformaldef::create(formal_typed);
    create_ordinal_types();
    shortstring_def = tstringdef::create_short(max_shortstring_length);
    longstring_def = tstringdef::create_long(-1);
    ansistring_def = tstringdef::create_ansi();
    widestring_def = tstringdef::create_wide();
    unicodestring_def = tstringdef::create_unicode();
    // An open string is a short string with a maximum length of 0, which sets it apart from
    // shortstring_def.
    openshortstring_def = tstringdef::create_short(0);
    // The upper bound lies below the lower one, so the type itself has no elements.
    openchararray_def = create_array(0, -1, char_def);
    s32real_def = tfloatdef::create(fk_single);
    s64real_def = tfloatdef::create(fk_double);
    s80real_def = tfloatdef::create(fk_extended);
    // Currency is an ordinal with the full 64-bit range and a kind of its own, not a tfloatdef
    // like the real types above.
    s64currency_def = create_full_range<int64_t>(ord_currency);
    void_pointer_def = tpointerdef::create(void_def);
    char_pointer_def = tpointerdef::create(char_def);
    widechar_pointer_def = tpointerdef::create(widechar_def);
    void_farpointer_def = tpointerdef::create_far(void_def);
    file_def = tfiledef::create_untyped();
    variant_def = tvariantdef::create(vk_variant);
    olevariant_def = tvariantdef::create(vk_olevariant);
}

void name_simple_types()
{
    // Where two names share a definition the first one sticks: s64real_def is called Double,
    // although Extended names it as well, and boolean_def is called Boolean rather than ByteBool.
    for (const auto& [name, def] : public_scalar_types)
        add_base_type_symbol(name, *def);
    // No variable keeps the text file and typed file definitions, so later code reaches them
    // through these symbols.
    add_base_type_symbol("Text", tfiledef::create_text());
    add_base_type_symbol("TypedFile", tfiledef::create_typed(void_def));
    // The variants must be named before the swap below, or OleVariant would become a second name
    // of the plain variant.
    add_base_type_symbol("Variant", variant_def);
    add_base_type_symbol("OleVariant", olevariant_def);

    // To the compiler itself these two are their plainer relatives; only the public names reach the separate types.
    const scoped_value unicode(unicodestring_def, widestring_def);
    // While both swaps hold, the loop registers "$unicodestring" with the wide string definition
    // and "$olevariant" with the variant one. The variables get their own definitions back when
    // the function ends.
    const scoped_value ole(olevariant_def, variant_def);
    // No Pascal identifier can start with "$", so source code cannot name these symbols. The
    // prefix also keeps "byte" apart from the public "Byte", as Pascal ignores case.
    for (const auto& [name, def] : internal_simple_types)
        add_base_type_symbol("$" + std::string(name), *def);
}

void create_vmt_types()
{
    // The record refers to itself through $parent, so it is created empty, then the pointer to it,
    // and only then the fields. With 32-bit addresses they lie at offsets 0, 4, 8, 12 and 16.
    trecordsymtable* fields = trecordsymtable::create(active_settings.pack_records);
    vtbl_ptr_type_def = trecorddef::create(fields);
    pvmt_def = tpointerdef::create(vtbl_ptr_type_def);
    add_base_type_symbol("$pvmt", pvmt_def);
    add_field(fields, "$length", address_int_def);
    add_field(fields, "$mlength", address_int_def);
    add_field(fields, "$parent", pvmt_def);
    add_field(fields, "$vm1_or_classname", tpointerdef::create(shortstring_def));
    // The bounds 0 to 0 declare a single slot, the first of the method pointers at the end of the
    // record.
    add_field(fields, "$__pfn", create_array(0, 0, void_pointer_def));
    add_base_type_symbol("$__vtbl_ptr_type", vtbl_ptr_type_def);
    vtblarray_def = create_array(0, 1, pvmt_def);
    add_base_type_symbol("$vtblarray", vtblarray_def);
}

void create_method_pointer_type()
{
    // The packing is fixed, unlike that of the VMT record, so the current record packing setting
    // does not affect the two pointers.
    trecordsymtable* fields = trecordsymtable::create(packing_bytes);
    add_field(fields, "$proc", void_pointer_def);
    add_field(fields, "$self", void_pointer_def);
    methodpointer_def = trecorddef::create(fields);
    add_base_type_symbol("$methodpointer", methodpointer_def);
}

} // namespace

void register_internal_routines()
{
    // Symbols are numbered in table order, so a new entry in the middle shifts the ones after it.
    for (const auto& [name, number] : internal_routines)
        system_unit_table->add_symbol(tsyssym::create(name, number));
}

// The system unit's table is on the scope stack while the definitions are made. Simple types come
// first, because the VMT and method pointer records use their pointers, integers and short string.
void create_base_types()
{
    scope_stack->push_table(system_unit_table);
    create_simple_types();
    name_simple_types();
    create_vmt_types();
    create_method_pointer_type();
    scope_stack->pop_table(system_unit_table);
}

// The counterpart of create_base_types for a system unit that is read instead of compiled: it
// creates nothing and points the global variables at the definitions found there. Each name in
// both tables must exist in that unit, as the symbol found is used at once.
void load_base_types()
{
    for (const auto& [name, def] : internal_simple_types)
        *def = find_system_type(name)->type_def;
    for (const auto& [name, def] : structured_types)
        *def = find_system_type(name)->type_def;
    // Must follow the first loop, since it copies longint_def and ulong_def, which only then refer
    // to the loaded definitions.
    set_machine_integers();
}
