// Reals, strings, files, variants, pointers, and the definitions that stand in for a type.

#include "symbols/defs/simple_defs.h"

#include "base/messages.h"
#include "base/target_info.h"
#include "base/text/text.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"
#include "symbols/value_size.h"

namespace {

struct FloatKindInfo {
    const char* name;
    int32_t size;
    VariantTypeCode variant_code;
};

constexpr FloatKindInfo float_kinds[] = {
    {"Single", 4, var_single}, {"Double", 8, var_double},     {"Extended", 10, var_none},
    {"Comp", 8, var_none},     {"Currency", 8, var_currency}, {"Float128", 0, var_none},
};

struct StringKindInfo {
    const char* name;
    const char* short_name;
    VariantTypeCode variant_code;
    UnitEntry entry;
};

constexpr StringKindInfo string_kinds[] = {
    {"ShortString", "shortstr", var_none, ue_shortstringdef},
    {"LongString", "longstr", var_none, ue_longstringdef},
    {"AnsiString", "ansistr", var_string, ue_ansistringdef},
    {"WideString", "widestr", var_olestr, ue_widestringdef},
    {"UnicodeString", "unicodestr", var_ustring, ue_unicodestringdef},
};

// The sizes of the run-time library's records.
constexpr int32_t variant_size = 16;
constexpr int32_t file_record_size = 332;
constexpr int32_t text_record_size = 592;

int32_t file_size(tfilekind kind)
{
    return kind == ftk_text ? text_record_size : file_record_size;
}

} // namespace

tfloatdef* tfloatdef::create(tfloatkind kind)
{
    auto* def = create_registered<tfloatdef>(dk_float);
    def->float_kind = kind;
    def->stored_size = float_kinds[kind].size;
    return def;
}

std::string tfloatdef::get_type_name() const
{
    return float_kinds[float_kind].name;
}

int32_t tfloatdef::get_variant_type_code() const
{
    if (owner && owner->name == "SYSTEM" && equal_nocase(get_type_display_name(), "TDateTime"))
        return var_date;
    return float_kinds[float_kind].variant_code;
}

void tfloatdef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    file.enumeration(float_kind, fk_float128);
    file.close_entry(ue_floatdef);
    if (file.is_reading())
        stored_size = float_kinds[float_kind].size;
}

tstringdef* tstringdef::create(tstringkind kind, int32_t length)
{
    auto* def = create_registered<tstringdef>(dk_string);
    def->string_kind = kind;
    def->string_length = length;
    return def;
}

std::string tstringdef::get_string_kind_short_name() const
{
    return string_kinds[string_kind].short_name;
}

std::string tstringdef::get_type_name() const
{
    return string_kinds[string_kind].name;
}

int32_t tstringdef::get_size() const
{
    return string_kind == sk_short ? string_length + 1 : target_pointer_size;
}

int32_t tstringdef::get_alignment() const
{
    if (string_kind != sk_short && string_kind != sk_long)
        return target_pointer_size;
    return target_has(tf_requires_proper_alignment) ? 2 : 1;
}

int32_t tstringdef::get_variant_type_code() const
{
    return string_kinds[string_kind].variant_code;
}

// The loader has set the kind from the entry's number.
tstringdef* tstringdef::create_from_unit_file(tstringkind kind, Tcompilerppufile& file)
{
    auto* def = arena_new<tstringdef>(dk_string);
    def->string_kind = kind;
    def->transfer(file);
    return def;
}

void tstringdef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    if (string_kind == sk_short)
        file.byte(string_length);
    else
        file.dword(string_length);
    file.close_entry(string_kinds[string_kind].entry);
}

tfiledef* tfiledef::create(tfilekind kind, tdef* element)
{
    auto* def = create_registered<tfiledef>(dk_file);
    def->file_kind = kind;
    def->element_def = element;
    def->stored_size = file_size(kind);
    return def;
}

std::string tfiledef::get_type_name() const
{
    if (file_kind == ftk_typed)
        return "File Of " + element_def->get_type_display_name();
    return file_kind == ftk_text ? "Text" : "File";
}

std::string tfiledef::get_mangled_type_name() const
{
    if (file_kind == ftk_typed)
        return "FILE$OF$" + element_def->get_type_mangling_name();
    return file_kind == ftk_text ? "TEXT" : "FILE";
}

void tfiledef::build_unitref()
{
    tstoreddef::build_unitref();
    if (file_kind == ftk_typed)
        encode_unitref(element_def_ref, element_def);
}

void tfiledef::resolve_unitref()
{
    tstoreddef::resolve_unitref();
    if (file_kind == ftk_typed)
        element_def = decode_unitref<tdef>(element_def_ref);
}

void tfiledef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    file.enumeration(file_kind, ftk_text);
    if (file_kind == ftk_typed)
        file.reference<tdef>(element_def_ref, ur_required);
    file.close_entry(ue_filedef);
    if (file.is_reading())
        stored_size = file_size(file_kind);
}

tvariantdef* tvariantdef::create(tvariantkind kind)
{
    auto* def = create_registered<tvariantdef>(dk_variant);
    def->variant_kind = kind;
    def->stored_size = variant_size;
    return def;
}

void tvariantdef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    file.enumeration(variant_kind, vk_olevariant);
    file.close_entry(ue_variantdef);
    if (file.is_reading())
        stored_size = variant_size;
}

tabstractpointerdef::tabstractpointerdef(tdefkind kind) : tstoreddef(kind)
{
    stored_size = target_pointer_size;
}

void tabstractpointerdef::build_unitref()
{
    tstoreddef::build_unitref();
    encode_unitref(pointed_def_ref, pointed_def);
}

void tabstractpointerdef::resolve_unitref()
{
    tstoreddef::resolve_unitref();
    pointed_def = decode_unitref<tdef>(pointed_def_ref);
}

void tabstractpointerdef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    file.reference<tdef>(pointed_def_ref, ur_required);
}

tpointerdef* tpointerdef::create(tdef* pointed)
{
    auto* def = create_registered<tpointerdef>(dk_pointer);
    def->pointed_def = pointed;
    return def;
}

tpointerdef* tpointerdef::create_far(tdef* pointed)
{
    tpointerdef* def = create(pointed);
    def->is_far = true;
    return def;
}

std::string tpointerdef::get_type_name() const
{
    return concat_text({"^", pointed_def->get_type_display_name(), is_far ? ";far" : ""});
}

void tpointerdef::transfer(Tcompilerppufile& file)
{
    tabstractpointerdef::transfer(file);
    file.boolean(is_far);
    file.close_entry(ue_pointerdef);
}

tclassrefdef* tclassrefdef::create(tdef* class_def)
{
    auto* def = create_registered<tclassrefdef>(dk_classref);
    def->pointed_def = class_def;
    return def;
}

std::string tclassrefdef::get_type_name() const
{
    return "Class Of " + pointed_def->get_type_display_name();
}

void tclassrefdef::transfer(Tcompilerppufile& file)
{
    tabstractpointerdef::transfer(file);
    file.close_entry(ue_classrefdef);
}

tformaldef* tformaldef::create(FormalKind kind)
{
    auto* def = create_registered<tformaldef>(dk_formal);
    def->is_typed = kind == formal_typed;
    return def;
}

void tformaldef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    file.boolean(is_typed);
    file.close_entry(ue_formaldef);
}

tforwarddef* tforwarddef::create(std::string_view name, const tfileposition& position)
{
    auto* def = arena_new<tforwarddef>(dk_forward);
    def->target_name = name;
    def->file_pos = position;
    return def;
}

void tundefineddef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    file.close_entry(ue_undefineddef);
}

void terrordef::transfer(Tcompilerppufile&)
{
    report_internal_error(200411063);
}
