// Named constants and the elements of enumerations.

#include "symbols/syms/constant_symbols.h"

#include <algorithm>

#include "base/messages.h"
#include "symbols/defs/simple_defs.h"
#include "symbols/unit_file.h"

tconstsym* tconstsym::create(std::string_view name, tconstkind kind, tdef* type)
{
    auto* sym = create_registered<tconstsym>(symkind_const, name);
    sym->const_kind = kind;
    sym->const_type = type;
    return sym;
}

tconstsym* tconstsym::create_ordinal(std::string_view name, tdef* type, tconstint value)
{
    tconstsym* sym = create(name, ck_ordinal, type);
    sym->ordinal_value = value;
    return sym;
}

tconstsym* tconstsym::create_real(std::string_view name, tdef* type, double value)
{
    tconstsym* sym = create(name, ck_real, type);
    sym->real_value = value;
    return sym;
}

tconstsym* tconstsym::create_pointer(std::string_view name, tdef* type, uint32_t address)
{
    tconstsym* sym = create(name, ck_pointer, type);
    sym->pointer_value = address;
    return sym;
}

tconstsym* tconstsym::create_nil(std::string_view name, tdef* type)
{
    return create(name, ck_nil, type);
}

tconstsym* tconstsym::create_set(std::string_view name, tdef* type, const NormalSet& value)
{
    tconstsym* sym = create(name, ck_set, type);
    sym->set_value = value;
    return sym;
}

tconstsym* tconstsym::create_guid(std::string_view name, tdef* type, const tguid& value)
{
    tconstsym* sym = create(name, ck_guid, type);
    sym->guid_value = value;
    return sym;
}

tconstsym* tconstsym::create_string(std::string_view name, std::string_view value)
{
    tconstsym* sym = create(name, ck_string, nullptr);
    sym->string_value = value;
    return sym;
}

tconstsym* tconstsym::create_resource_string(std::string_view name, std::string_view value)
{
    tconstsym* sym = create_string(name, value);
    sym->const_kind = ck_resource_string;
    return sym;
}

tconstsym* tconstsym::create_wide_string(std::string_view name, std::u16string_view value)
{
    tconstsym* sym = create(name, ck_wide_string, nullptr);
    sym->wide_value = value;
    return sym;
}

void tconstsym::build_symbol_unitref()
{
    if (stores_type())
        encode_unitref(const_type_ref, const_type);
}

void tconstsym::resolve_symbol_unitref()
{
    if (!stores_type())
        return;
    const_type = decode_unitref<tdef>(const_type_ref);
    const bool is_ordinal = const_type->def_kind == dk_ord || const_type->def_kind == dk_enum;
    if ((const_kind == ck_ordinal && !is_ordinal) || (const_kind == ck_set && const_type->def_kind != dk_set))
        report_damaged_unit_file();
}

void tconstsym::transfer(Tcompilerppufile& file)
{
    tstoredsym::transfer(file);
    file.byte(const_kind);
    if (file.is_reading() && (const_kind < ck_ordinal || const_kind > ck_guid)) {
        emit_message(msg::ppu_invalid_entry, int{const_kind});
        report_damaged_unit_file();
    }
    if (stores_type())
        file.reference<tdef>(const_type_ref, ur_required);
    switch (const_kind) {
    case ck_ordinal: file.const_int(ordinal_value); break;
    case ck_real: file.real(real_value); break;
    case ck_set: file.normal_set(set_value); break;
    case ck_pointer: file.dword(pointer_value); break;
    case ck_guid: file.guid(guid_value); break;
    case ck_nil: break;
    case ck_string:
    case ck_resource_string: file.text(string_value); break;
    case ck_wide_string:
        file.count(wide_value, cw_dword, sizeof(char16_t));
        for (char16_t& character : wide_value)
            file.word(character);
        break;
    default: report_internal_error(13);
    }
    file.close_entry(ue_constsym);
}

// The fields of the other kinds keep their initial values, so all can be compared.
bool same_constant_value(const tconstsym* a, const tconstsym* b)
{
    return a->const_kind == b->const_kind && a->ordinal_value == b->ordinal_value && a->real_value == b->real_value &&
           a->pointer_value == b->pointer_value && a->string_value == b->string_value &&
           a->wide_value == b->wide_value && a->set_value == b->set_value && a->guid_value == b->guid_value;
}

tenumsym* tenumsym::create(std::string_view name, tenumdef* def, int32_t value)
{
    auto* sym = create_registered<tenumsym>(symkind_enumelement, name);
    sym->enum_def = def;
    sym->value = value;

    const bool is_first = !def->first_enum;
    if (value > (is_first ? 0 : int64_t{def->max_value} + 1))
        def->has_gaps = true;
    def->set_min_value(is_first ? value : std::min(def->min_value, value));
    def->set_max_value(is_first ? value : std::max(def->max_value, value));
    def->insert_into_enum_chain(sym);
    return sym;
}

void tenumsym::build_symbol_unitref()
{
    encode_unitref(enum_def_ref, enum_def);
}

void tenumsym::resolve_symbol_unitref()
{
    enum_def = decode_unitref<tenumdef>(enum_def_ref);
    if (value < enum_def->min_value || value > enum_def->max_value)
        report_damaged_unit_file();
    enum_def->insert_into_enum_chain(this);
}

void tenumsym::transfer(Tcompilerppufile& file)
{
    tstoredsym::transfer(file);
    file.reference<tenumdef>(enum_def_ref, ur_required);
    file.dword(value);
    file.close_entry(ue_enumsym);
}
