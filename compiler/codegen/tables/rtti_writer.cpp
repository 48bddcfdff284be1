// Every record starts with a byte for the kind of type and, except for a variant, the type's name as a short string.
// What follows depends on the kind. The run-time library reads these records, so every byte has its fixed place.
#include "codegen/tables/rtti_writer.h"

#include "codegen/tables/rtti_parts.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"

#include <algorithm>

namespace {

enum TypeKindCode : uint8_t {
    type_unknown,
    type_integer,
    type_char,
    type_enumeration,
    type_float,
    type_set,
    type_method,
    type_shortstring,
    type_longstring,
    type_ansistring,
    type_widestring,
    type_variant,
    type_array,
    type_record,
    type_com_interface,
    type_class,
    type_object,
    type_widechar,
    type_boolean,
    type_int64,
    type_qword,
    type_dynamic_array,
    type_corba_interface,
    type_procvar,
};

enum OrdinalCode : uint8_t { oc_sbyte, oc_ubyte, oc_sword, oc_uword, oc_slong, oc_ulong };

enum InterfaceFlag : uint8_t { if_has_guid = 1, if_dispinterface = 2, if_has_id_string = 8 };

TypeKindCode ordinal_kind_code(tordkind kind)
{
    switch (kind) {
    case ord_char: return type_char;
    case ord_widechar: return type_widechar;
    case ord_boolean: return type_boolean;
    case ord_int64: return type_int64;
    case ord_qword: return type_qword;
    case ord_currency: return type_float;
    default: return type_integer;
    }
}

OrdinalCode ordinal_code(tordkind kind)
{
    switch (kind) {
    case ord_shortint: return oc_sbyte;
    case ord_smallint: return oc_sword;
    case ord_longint: return oc_slong;
    case ord_word:
    case ord_wordbool:
    case ord_widechar: return oc_uword;
    case ord_dword:
    case ord_longbool: return oc_ulong;
    default: return oc_ubyte;
    }
}

OrdinalCode unsigned_code_for_size(int32_t size)
{
    if (size == 1)
        return oc_ubyte;
    return size == 2 ? oc_uword : oc_ulong;
}

uint8_t parameter_flags(tparamkind kind)
{
    constexpr uint8_t flags[] = {/* value */ 0, /* const */ 2, /* var */ 1, /* out */ 32};
    return flags[kind];
}

// An old-style object is initialised as a whole. The ancestors of a class are reached through its VMT instead.
std::vector<const tfieldvarsym*> listed_fields(const tabstractrecorddef& type, RttiKind kind)
{
    std::vector<const tfieldvarsym*> fields;
    if (is_object(&type) && type.get_parent_def())
        fields = listed_fields(*as<tobjectdef>(type).parent, kind);
    for (const tsym* symbol : type.member_table->sym_list) {
        if (symbol->sym_kind != symkind_fieldvar || symbol->sym_options.has(sp_static))
            continue;
        const auto* field = as<tfieldvarsym>(symbol);
        if (kind == rtti_full || field->var_type->needs_init_table())
            fields.push_back(field);
    }
    return fields;
}

void emit_field_types(const tabstractrecorddef& type, RttiKind kind)
{
    for (const tfieldvarsym* field : listed_fields(type, kind))
        emit_type_info(field->var_type, kind);
}

void emit_published_types(const tobjectdef& object)
{
    for (const tsym* symbol : object.member_table->sym_list) {
        if (!symbol->sym_options.has(sp_published))
            continue;
        if (symbol->sym_kind == symkind_property)
            emit_type_info(as<tpropertysym>(symbol)->prop_type, rtti_full);
        else if (symbol->sym_kind == symkind_fieldvar)
            emit_type_info(as<tfieldvarsym>(symbol)->var_type, rtti_full);
    }
}

void emit_dependencies(tdef& def, RttiKind kind)
{
    switch (def.def_kind) {
    case dk_enum: emit_type_info(as<tenumdef>(def).base_def, kind); break;
    case dk_set: emit_type_info(as<tsetdef>(def).element_def, kind); break;
    case dk_array: emit_type_info(as<tarraydef>(def).element_def, kind); break;
    case dk_record: emit_field_types(as<trecorddef>(def), kind); break;
    case dk_object:
        emit_type_info(def.get_parent_def(), kind);
        if (kind == rtti_init)
            emit_field_types(as<tobjectdef>(def), kind);
        else
            emit_published_types(as<tobjectdef>(def));
        break;
    default: break;
    }
}

class TRTTIWriter {
public:
    TRTTIWriter(TableWriter& out, RttiKind kind) : out(out), kind(kind) {}

    void write_record(tdef& def);

private:
    void header(TypeKindCode code, const tdef& def)
    {
        out.byte(code);
        out.shortstring(rtti_type_name(def));
    }
    void padded_header(TypeKindCode code, const tdef& def)
    {
        header(code, def);
        out.pad();
    }
    void reference(tdef* def) { out.address(def ? get_type_info_symbol(def, kind) : nullptr); }

    void write_ordinal(const torddef& def);
    void write_enumeration(const tenumdef& def);
    void write_set(const tsetdef& def);
    void write_string(const tstringdef& def);
    void write_array(const tarraydef& def);
    void write_fields(const tabstractrecorddef& def);
    void write_method_pointer(const tprocvardef& def);
    void write_object(tobjectdef& def);
    void write_class_description(const tobjectdef& def);
    void write_interface_description(const tobjectdef& def);

    TableWriter& out;
    const RttiKind kind;
};

void TRTTIWriter::write_ordinal(const torddef& def)
{
    padded_header(ordinal_kind_code(def.ord_kind), def);
    if (def.ord_kind == ord_currency) {
        out.byte(fk_currency);
    } else if (is_64bit_integer_def(&def)) {
        out.double_word(def.low_value.signed_value());
        out.double_word(def.high_value.signed_value());
    } else {
        out.byte(ordinal_code(def.ord_kind));
        out.pad();
        out.word(def.low_value.signed_value());
        out.word(def.high_value.signed_value());
    }
}

// The tables of the enumeration compute the offsets of the names from this layout.
void TRTTIWriter::write_enumeration(const tenumdef& def)
{
    padded_header(type_enumeration, def);
    out.byte(unsigned_code_for_size(def.get_size()));
    out.pad();
    out.word(def.min_value);
    out.word(def.max_value);
    reference(def.base_def);
    for (const tenumsym* element = def.first_enum; element; element = element->next_enum)
        out.shortstring(element->get_declared_name());
    out.byte(0);
}

void TRTTIWriter::write_set(const tsetdef& def)
{
    padded_header(type_set, def);
    out.byte(unsigned_code_for_size(def.get_size()));
    out.pad();
    reference(def.element_def);
}

void TRTTIWriter::write_string(const tstringdef& def)
{
    // A UnicodeString is managed exactly as a WideString is.
    constexpr TypeKindCode codes[] = {type_shortstring, type_longstring, type_ansistring, type_widestring,
                                      type_widestring};
    header(codes[def.string_kind], def);
    if (def.string_kind == sk_short) {
        out.byte(def.string_length);
        out.pad();
    }
}

void TRTTIWriter::write_array(const tarraydef& def)
{
    const bool is_dynamic = is_dynamic_array(&def);
    padded_header(is_dynamic ? type_dynamic_array : type_array, def);
    out.word(def.get_element_size());
    if (!is_dynamic)
        out.word(def.get_element_count());
    reference(def.element_def);
    out.word(def.element_def->get_variant_type_code());
    if (is_dynamic) {
        reference(def.element_def->needs_init_table() ? def.element_def : nullptr);
        out.byte(0);
    }
}

void TRTTIWriter::write_fields(const tabstractrecorddef& def)
{
    const std::vector<const tfieldvarsym*> fields = listed_fields(def, kind);
    out.word(def.get_size());
    out.word(std::ssize(fields));
    for (const tfieldvarsym* field : fields) {
        reference(field->var_type);
        out.word(field->field_offset);
    }
}

void TRTTIWriter::write_method_pointer(const tprocvardef& def)
{
    padded_header(type_method, def);
    out.byte(!is_void_def(def.result_def));
    out.byte(def.max_para_count);
    tparalist parameters = def.para_list;
    if (def.calling_convention != cc_pascal && def.calling_convention != cc_register)
        std::reverse(parameters.begin(), parameters.end());
    for (const tparavarsym* parameter : parameters) {
        if (parameter->is_hidden())
            continue;
        out.byte(parameter_flags(parameter->param_kind));
        out.shortstring(parameter->get_declared_name());
        out.shortstring(rtti_type_name(*parameter->var_type));
    }
    out.shortstring(rtti_type_name(*def.result_def));
}

void TRTTIWriter::write_class_description(const tobjectdef& def)
{
    if (def.object_options.has(oo_vmt_pointer))
        out.address(def.get_vmt_mangled_name());
    else
        out.word(0);
    reference(def.parent && def.parent->object_options.has(oo_published) ? def.parent : nullptr);
    out.half(count_published_names(def));
    out.shortstring(active_module->real_module_name);
    out.pad();
    out.half(std::ssize(published_properties(def)));
    out.pad();
    write_property_records(out, def);
}

void TRTTIWriter::write_interface_description(const tobjectdef& def)
{
    reference(def.parent);
    out.word(if_has_guid | (is_dispinterface(&def) ? if_dispinterface : 0) |
             (def.iid_text.empty() ? 0 : if_has_id_string));
    out.pad();
    out.guid(def.iid);
    out.shortstring(active_module->real_module_name);
    out.pad();
    out.shortstring(def.iid_text);
    out.pad();
    write_property_records(out, def);
}

void TRTTIWriter::write_object(tobjectdef& def)
{
    switch (def.object_kind) {
    case obk_class: out.byte(type_class); break;
    case obk_object: out.byte(type_object); break;
    case obk_corba_interface: out.byte(type_corba_interface); break;
    case obk_com_interface:
    case obk_dispinterface: out.byte(type_com_interface); break;
    default: return header(type_unknown, def);
    }
    out.shortstring(def.object_real_name);
    out.pad();
    if (def.is_any_interface())
        kind == rtti_init ? out.word(def.get_size()) : write_interface_description(def);
    else
        kind == rtti_init ? write_fields(def) : write_class_description(def);
}

void TRTTIWriter::write_record(tdef& def)
{
    if (is_bitpacked_array(&def) || (def.def_kind == dk_record && is_bitpacked_record(&def)))
        return header(type_unknown, def);
    switch (def.def_kind) {
    case dk_ord: return write_ordinal(as<torddef>(def));
    case dk_enum: return write_enumeration(as<tenumdef>(def));
    case dk_set: return write_set(as<tsetdef>(def));
    case dk_string: return write_string(as<tstringdef>(def));
    case dk_array: return write_array(as<tarraydef>(def));
    case dk_object: return write_object(as<tobjectdef>(def));
    case dk_variant: return out.byte(type_variant);
    case dk_float: padded_header(type_float, def); return out.byte(as<tfloatdef>(def).float_kind);
    case dk_record: padded_header(type_record, def); return write_fields(as<trecorddef>(def));
    case dk_procvar:
        if (as<tprocvardef>(def).is_method_pointer())
            return write_method_pointer(as<tprocvardef>(def));
        return header(type_procvar, def);
    default: return header(type_unknown, def);
    }
}

} // namespace

std::string_view rtti_type_name(const tdef& def)
{
    return def.type_sym ? std::string_view(def.type_sym->get_declared_name()) : std::string_view();
}

void emit_type_info(tdef* def, RttiKind kind)
{
    const DefState written = kind == rtti_full ? ds_rtti_written : ds_init_table_written;
    if (!def || !def->owner || def->def_states.has(written) ||
        !find_unit_symtable(def->owner)->belongs_to_current_module())
        return;
    // Marked first, since a type can lead back to itself.
    def->def_states.add(written);
    emit_dependencies(*def, kind);

    TableWriter out(al_rtti);
    const std::string name = def->get_rtti_mangled_name(kind);
    out.start_symbol(name);
    TRTTIWriter(out, kind).write_record(*def);
    out.end_symbol(name);
    if (def->def_kind == dk_enum && kind == rtti_full)
        write_enumeration_tables(out, as<tenumdef>(*def));
}

TAsmSymbol* get_type_info_symbol(tdef* def, RttiKind kind)
{
    return active_asm_data->reference_asm_symbol(def->get_rtti_mangled_name(kind));
}
