// Variables: whether they may live in registers, their assembler names, and their unit-file entries.

#include "symbols/syms/variable_symbols.h"

#include "base/messages.h"
#include "base/text/text.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"
#include "symbols/syms/constant_symbols.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"

namespace {

/// An explicit parameter location is one piece: an empty link, size and kind padded to a word, register, offset.
constexpr uint8_t stored_location_size = 16;

void write_explicit_location(Tcompilerppufile& file, const tparalocset& locations)
{
    locations.check_single_location();
    const tparalocnode& piece = *locations.location;
    file.put_byte(stored_location_size);
    file.put_dword(0);
    file.put_byte(piece.size);
    file.put_byte(piece.loc);
    file.put_word(0);
    file.put_dword(piece.reg);
    file.put_target_int(piece.reference_offset);
}

void read_explicit_location(Tcompilerppufile& file, tparalocset& locations)
{
    if (file.get_byte() != stored_location_size)
        report_damaged_unit_file();
    tparalocnode& piece = *locations.add_location();
    file.get_dword();
    piece.size = file.get_enum(sz_ms128);
    piece.loc = file.get_enum(LOC_CSSETREF);
    file.get_word();
    piece.reg = static_cast<tregcode>(file.get_dword());
    piece.reference_offset = file.get_target_int();
    locations.size = piece.size;
    locations.int_size = value_size_bytes(piece.size);
}

bool allows_register_variables(const TSymtable* table)
{
    return !table || table->table_kind == tabkind_local || table->table_kind == tabkind_parameter ||
           (table->table_kind == tabkind_static && !active_settings.has(ms_pic));
}

} // namespace

void tabstractvarsym::set_var_type(tdef* type)
{
    var_type = type;
    if (!type || !allows_register_variables(owner))
        return;
    if (fits_in_int_register(type))
        reg_class = ra_int;
    else if (fits_in_fpu_register(type))
        reg_class = ra_fpu;
}

int32_t tabstractvarsym::get_var_size() const
{
    if (!var_type)
        return 0;
    if (var_type->def_kind == dk_array && !is_dynamic_array(var_type)) {
        const auto& array = *as<tarraydef>(var_type);
        if (array.high_range < array.low_range)
            return 0;
    }
    return var_type->get_size();
}

int64_t tabstractvarsym::get_var_bit_size() const
{
    if (!is_ordinal_def(var_type))
        report_internal_error(2006082010);
    return var_type->get_packed_bit_size();
}

bool tabstractvarsym::is_register_candidate(bool by_address) const
{
    if (!active_settings.has(opt_regvar) || var_options.has(vo_no_register) || reg_class == ra_none)
        return false;
    if (active_procedure_info && active_procedure_info->flags.has_any({rf_asm_statement, rf_try_statement}))
        return false;
    if (reg_class == ra_address)
        return by_address;
    // Writing one field of a record in a register costs more than the register saves.
    return var_type->def_kind != dk_record || (var_state != vst_written && var_state != vst_read_written);
}

void tabstractvarsym::build_symbol_unitref()
{
    encode_unitref(var_type_ref, var_type);
}

void tabstractvarsym::resolve_symbol_unitref()
{
    var_type = decode_required_unitref<tdef>(var_type_ref);
}

void tabstractvarsym::write_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::write_symbol_entry(file);
    file.put_byte(param_kind);
    {
        const auto unchecked = file.without_checksums();
        file.put_byte(reg_class);
        file.put_byte(address_taken);
    }
    file.put_unitref(var_type_ref);
    file.put_small_set(var_options);
}

void tabstractvarsym::read_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::read_symbol_entry(file);
    var_state = vst_read_written;
    param_kind = file.get_enum(pmk_out);
    reg_class = file.get_enum(ra_address);
    address_taken = file.get_bool();
    var_type_ref = file.get_unitref();
    file.get_small_set(var_options);
}

tfieldvarsym* tfieldvarsym::create(std::string_view name, tparamkind passing, tdef* type, tvaroptions options)
{
    return create_variable<tfieldvarsym>(symkind_fieldvar, name, passing, type, options);
}

std::string tfieldvarsym::get_static_variable_name() const
{
    return concat_text({"$", lower_shortstring(owner->name), "_", name});
}

tstaticvarsym* tfieldvarsym::find_static_variable() const
{
    if (!sym_options.has(sp_static))
        report_internal_error(200204171);
    tsym* variable = owner->owner_def->owner->find_by_key(get_static_variable_name().substr(1));
    if (!variable || variable->sym_kind != symkind_staticvar)
        report_internal_error(2007012501);
    return as<tstaticvarsym>(variable);
}

std::string tfieldvarsym::get_assembler_name()
{
    return find_static_variable()->get_assembler_name();
}

void tfieldvarsym::write_symbol_entry(Tcompilerppufile& file)
{
    tabstractvarsym::write_symbol_entry(file);
    file.put_target_int(field_offset);
    file.write_entry(ue_fieldvarsym);
}

void tfieldvarsym::read_symbol_entry(Tcompilerppufile& file)
{
    tabstractvarsym::read_symbol_entry(file);
    field_offset = file.get_target_int();
}

void tabstractnormalvarsym::build_symbol_unitref()
{
    tabstractvarsym::build_symbol_unitref();
    encode_unitref(default_const_ref, default_const_sym);
}

void tabstractnormalvarsym::resolve_symbol_unitref()
{
    tabstractvarsym::resolve_symbol_unitref();
    default_const_sym = decode_unitref<tsym>(default_const_ref);
}

void tabstractnormalvarsym::write_symbol_entry(Tcompilerppufile& file)
{
    tabstractvarsym::write_symbol_entry(file);
    file.put_unitref(default_const_ref);
}

void tabstractnormalvarsym::read_symbol_entry(Tcompilerppufile& file)
{
    tabstractvarsym::read_symbol_entry(file);
    default_const_ref = file.get_unitref();
}

tstaticvarsym* tstaticvarsym::create(std::string_view name, tparamkind passing, tdef* type, tvaroptions options)
{
    return create_variable<tstaticvarsym>(symkind_staticvar, name, passing, type, options);
}

void tstaticvarsym::set_assembler_name(std::string_view new_name)
{
    asm_name = new_name;
    var_options.add(vo_explicit_asm_name);
}

std::string tstaticvarsym::get_assembler_name()
{
    if (asm_name.empty())
        asm_name = make_mangled_name(var_options.has(vo_typed_const) ? "TC" : "U", owner, name);
    return asm_name;
}

void tstaticvarsym::write_symbol_entry(Tcompilerppufile& file)
{
    tabstractnormalvarsym::write_symbol_entry(file);
    if (var_options.has(vo_explicit_asm_name))
        file.put_shortstring(asm_name);
    file.write_entry(ue_staticvarsym);
}

void tstaticvarsym::read_symbol_entry(Tcompilerppufile& file)
{
    tabstractnormalvarsym::read_symbol_entry(file);
    if (var_options.has(vo_explicit_asm_name))
        asm_name = file.get_shortstring();
}

tlocalvarsym* tlocalvarsym::create(std::string_view name, tparamkind passing, tdef* type, tvaroptions options)
{
    return create_variable<tlocalvarsym>(symkind_localvar, name, passing, type, options);
}

void tlocalvarsym::write_symbol_entry(Tcompilerppufile& file)
{
    tabstractnormalvarsym::write_symbol_entry(file);
    file.write_entry(ue_localvarsym);
}

tparavarsym* tparavarsym::create(std::string_view name, uint16_t number, tparamkind passing, tdef* type,
                                 tvaroptions options)
{
    auto* sym = create_variable<tparavarsym>(symkind_paravar, name, passing, type, options);
    sym->para_number = number;
    if (passing != pmk_out)
        sym->var_state = vst_initialised;
    return sym;
}

tconstsym* tparavarsym::default_value() const
{
    return as<tconstsym>(default_const_sym);
}

void tparavarsym::resolve_symbol_unitref()
{
    tabstractnormalvarsym::resolve_symbol_unitref();
    if (default_const_sym && default_const_sym->sym_kind != symkind_const)
        report_damaged_unit_file();
}

void tparavarsym::write_symbol_entry(Tcompilerppufile& file)
{
    tabstractnormalvarsym::write_symbol_entry(file);
    file.put_word(para_number);
    {
        const auto unchecked = file.without_checksums();
        file.put_byte(var_state);
    }
    if (var_options.has(vo_explicit_location))
        write_explicit_location(file, para_locations[caller_side]);
    file.write_entry(ue_paravarsym);
}

void tparavarsym::read_symbol_entry(Tcompilerppufile& file)
{
    tabstractnormalvarsym::read_symbol_entry(file);
    para_number = file.get_word();
    var_state = file.get_enum(vst_read_written);
    if (var_options.has(vo_explicit_location))
        read_explicit_location(file, para_locations[caller_side]);
}

tabsolutevarsym* tabsolutevarsym::create(std::string_view name, tdef* type)
{
    return create_variable<tabsolutevarsym>(symkind_absolutevar, name, pmk_value, type, {});
}

tabsolutevarsym* tabsolutevarsym::create_with_reference(std::string_view name, tpropaccesslist path, tdef* type)
{
    tabsolutevarsym* sym = create(name, type);
    sym->abs_path = std::move(path);
    return sym;
}

std::string tabsolutevarsym::get_assembler_name()
{
    switch (abs_kind) {
    case abs_external_name: return abs_name;
    case abs_fixed_address: return concat_text({"$", std::to_string(abs_address)});
    default: report_internal_error(200411062);
    }
}

void tabsolutevarsym::build_symbol_unitref()
{
    tabstractvarsym::build_symbol_unitref();
    if (abs_kind == abs_variable)
        abs_path.build_access_list_unitref();
}

void tabsolutevarsym::resolve_symbol_unitref()
{
    tabstractvarsym::resolve_symbol_unitref();
    if (abs_kind == abs_variable)
        abs_path.resolve_access_list_unitref();
}

void tabsolutevarsym::write_symbol_entry(Tcompilerppufile& file)
{
    tabstractvarsym::write_symbol_entry(file);
    file.put_byte(abs_kind);
    switch (abs_kind) {
    case abs_variable: file.put_prop_access_list(abs_path); break;
    case abs_external_name: file.put_shortstring(abs_name); break;
    case abs_fixed_address: file.put_target_int(abs_address); break;
    }
    file.write_entry(ue_absolutevarsym);
}

void tabsolutevarsym::read_symbol_entry(Tcompilerppufile& file)
{
    tabstractvarsym::read_symbol_entry(file);
    abs_kind = file.get_enum(abs_fixed_address);
    switch (abs_kind) {
    case abs_variable: abs_path = file.get_prop_access_list(); break;
    case abs_external_name: abs_name = file.get_shortstring(); break;
    case abs_fixed_address: abs_address = file.get_target_int(); break;
    }
}

bool is_function_result_symbol(const tsym* sym)
{
    constexpr enum_set<tsymkind> kinds = {symkind_localvar, symkind_paravar, symkind_absolutevar};
    return kinds.has(sym->sym_kind) && as<tabstractvarsym>(sym)->var_options.has(vo_function_result);
}
