// The entries that differ between DWARF 2 and 3.
#include "debuginfo/dwarf/versions.h"

#include "asm/asm_data.h"
#include "base/messages.h"
#include "symbols/base_types.h"

namespace {

// The field of TVarData that holds the value for each type code, if there is one.
constexpr struct {
    int32_t type_code;
    std::string_view field;
} variant_fields[] = {
    // clang-format off
    {0, ""},           {1, ""},           {2, "VSMALLINT"}, {3, "VINTEGER"},    {4, "VSINGLE"},   {5, "VDOUBLE"},
    {6, "VCURRENCY"},  {7, "VDATE"},      {8, "VOLESTR"},   {9, "VDISPATCH"},   {10, "VERROR"},   {11, "VBOOLEAN"},
    {12, ""},          {13, "VUNKNOWN"},  {14, ""},         {16, "VSHORTINT"},  {17, "VBYTE"},    {18, "VWORD"},
    {19, "VLONGWORD"}, {20, "VINT64"},    {21, "VQWORD"},   {36, "VRECORD"},    {72, ""},         {256, "VSTRING"},
    {257, "VANY"},     {8192, "VARRAY"},  {16384, "VPOINTER"},
    // clang-format on
};

// Returns a reference to the temporary it was given, so the result is valid only within the
// statement that made the entry.
DwarfEntry& as_public_base(DwarfEntry&& inheritance)
{
    return inheritance.number(at_accessibility, form_data1, dwarf_access_public).at_member_offset(0);
}

// gdb finds Self, and the fields that a method names without it, through a parameter called "this".
bool is_self_parameter(const tsym& sym)
{
    return sym.sym_kind == symkind_paravar && as<tparavarsym>(sym).var_options.has(vo_self);
}

} // namespace

std::string_view TDebugInfoDwarf2::dwarf_symbol_name(const tsym& sym) const
{
    return is_self_parameter(sym) ? "this" : std::string_view(sym.name);
}

void TDebugInfoDwarf2::write_file_def(const tfiledef& def)
{
    // A file appears as a structure without members, which tells the debugger its name and size
    // but nothing about its elements.
    leaf_entry(tag_structure_type).name(type_name(def)).byte_size(form_udata, def.get_size());
}

void TDebugInfoDwarf2::write_set_def(const tsetdef& def)
{
    if (active_settings.has(dbs_dwarf_sets))
        return write_set_type(def);
    // Without the setting, a set is shown as one unsigned number of the same size.
    leaf_entry(tag_base_type)
        .name(type_name(def))
        .number(at_encoding, form_data1, ate_unsigned)
        .byte_size(form_data2, def.get_size());
}

void TDebugInfoDwarf2::open_object_structure(tobjectdef& object)
{
    parent_entry(tag_structure_type).name(object.object_name).byte_size(form_udata, object.member_table->data_size);
    // The base must be the structure label: for a class held by reference, the entry label names
    // the pointer and not the object's layout.
    if (object.parent)
        as_public_base(leaf_entry(tag_inheritance)).type(get_def_structure_label(object.parent));
    // Only the object that introduces the pointer lists it; descendants get it through their base
    // entry.
    if (introduces_vmt_pointer(object))
        leaf_entry(tag_member)
            .flag(at_artificial)
            .name("_vptr$" + object.object_name)
            .at_member_offset(object.vmt_pointer_offset)
            .type(get_def_entry_label(void_pointer_def));
}

// The declared spelling, but not of the compiler's own names: gdb reads a name that begins with '$' as one of its
// own variables, so Self, the result and the main program could not be named.
std::string_view TDebugInfoDwarf3::dwarf_symbol_name(const tsym& sym) const
{
    if (is_self_parameter(sym))
        return "this";
    const std::string& declared = sym.get_declared_name();
    return declared.starts_with('$') ? std::string_view(sym.name) : std::string_view(declared);
}

void TDebugInfoDwarf3::write_file_def(const tfiledef& def)
{
    leaf_entry(tag_file_type)
        .name(type_name(def))
        .byte_size(form_data2, def.get_size())
        .type(get_def_entry_label(def.element_def));
}

void TDebugInfoDwarf3::write_unspecified_def(const tdef& def)
{
    // A formal type has no name to show. Undefined types and generic templates also arrive here,
    // and they keep theirs.
    leaf_entry(tag_unspecified_type).name(def.def_kind == dk_formal ? "" : type_name(def));
}

void TDebugInfoDwarf3::open_object_structure(tobjectdef& object)
{
    DwarfTag tag = tag_structure_type;
    // Objects that are stored by value, and those without a real name, stay plain structures.
    if (object.is_held_by_reference() && !object.object_real_name.empty())
        tag = object.is_any_interface() ? tag_interface_type : tag_class_type;
    parent_entry(tag).name(object.object_real_name).byte_size(form_udata, object.member_table->data_size);

    // An interface names its parent without access or offset, while the parent of any other object
    // is a public base at offset 0.
    if (object.parent && object.is_any_interface())
        leaf_entry(tag_inheritance).type(get_def_structure_label(object.parent));
    else if (object.parent)
        as_public_base(leaf_entry(tag_inheritance)).type(get_def_structure_label(object.parent));
    for (const TImplementedInterface* implemented : object.implemented_interfaces)
        leaf_entry(tag_inheritance).type(get_def_structure_label(implemented->interface_def));
}

// Builds a structure that holds one variant part. The part begins with the VTYPE field as its
// discriminant, followed by one variant per row of variant_fields; a row without a field gives a
// variant with no members.
void TDebugInfoDwarf3::write_variant_def()
{
    TAsmSymbol* discriminant = active_asm_data->get_addr_label();
    parent_entry(tag_structure_type).name("Variant").byte_size(form_udata, variant_record_def->get_size());
    parent_entry(tag_variant_part).reference(at_discr, form_ref_addr, discriminant);
    // The variant part refers to this label as its discriminant, so the VTYPE field must be the
    // very next entry.
    place_label(discriminant);
    write_variant_field("VTYPE", 200609271);

    // The number rises for every row, including those without a field, so it tells which row
    // failed: the third row reports 2881058019. Inserting a row shifts the numbers of all later
    // ones. The values exceed a signed 32-bit integer.
    int64_t error = 2881058016;
    for (const auto& [type_code, field] : variant_fields) {
        ++error;
        parent_entry(tag_variant).number(at_discr_value, form_udata, type_code);
        if (!field.empty())
            write_variant_field(field, error);
        close_dwarf_children();
    }
    // Closes the variant part, and the next call closes the structure around it.
    close_dwarf_children();
    close_dwarf_children();
}

void TDebugInfoDwarf3::write_variant_field(std::string_view key, int64_t error)
{
    const tfieldvarsym* field = as_instance_field(variant_record_def->member_table->find_by_key(key));
    if (!field)
        report_internal_error(error);
    write_field_symbol(*field);
}
