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

// Moves the caller's location of a parameter whose place was given explicitly. Writing demands a
// single piece; reading appends one to the list and fills it.
void transfer_explicit_location(Tcompilerppufile& file, tparalocset& locations)
{
    if (!file.is_reading())
        locations.check_single_location();
    uint8_t size = stored_location_size;
    // The size byte does not count itself: 4 bytes for the link, 1 each for size and kind, 2 of
    // padding, and 4 each for register and offset make 16.
    file.byte(size);
    file.expect(size == stored_location_size);
    tparalocnode& piece = file.is_reading() ? *locations.add_location() : *locations.location;
    file.padding(sizeof(uint32_t)); // the chain link
    file.enumeration(piece.size, sz_ms128);
    file.enumeration(piece.loc, LOC_CSSETREF);
    file.padding(sizeof(uint16_t));
    file.dword(piece.reg);
    file.dword(piece.reference_offset);
    if (file.is_reading()) {
        // The totals are not stored, since with one piece they follow from its size.
        locations.size = piece.size;
        locations.int_size = value_size_bytes(piece.size);
    }
}

// The path that an absolute variable overlays starts at a variable, each field that it names belongs to the record or
// object that the steps before have reached, and each index applies to what can be indexed; the type check of the
// path takes that for granted. A variable, and every type before it, is declared before the path and so already
// resolved. Past an index of something other than an array, the type is not followed.
bool is_sound_variable_path(const tpropaccesslist& path)
{
    constexpr enum_set<tdefkind> indexable{dk_array, dk_pointer, dk_string, dk_variant};
    // The type that the steps so far lead to, or null when it is not followed, which suspends the
    // checks. For r.a[2], the load gives the type of r, the subscript requires a to be one of its
    // fields and moves to the type of a, and the index requires that type to be indexable and
    // moves to its element.
    const tdef* reached = nullptr;
    for (const PropertyAccessStep& step : path.steps) {
        switch (step.step_kind) {
        case pas_load: reached = as<tabstractvarsym>(step.sym)->var_type; break;
        case pas_subscript:
            if (reached && !is_field_of(*step.sym, reached))
                return false;
            reached = as<tabstractvarsym>(step.sym)->var_type;
            break;
        case pas_index:
            if (reached && !indexable.has(reached->def_kind))
                return false;
            // After indexing a pointer, string or variant this becomes null, so a subscript or
            // index that comes next is accepted unchecked.
            reached = has_def_kind(reached, dk_array) ? as<tarraydef>(reached)->element_def : nullptr;
            break;
        case pas_type:
        // A conversion names its type outright, so checking resumes from there even if the type
        // had been lost.
        case pas_typeconv: reached = step.def; break;
        default: return false;
        }
    }
    // The loop accepts an empty path, and also one that opens with a conversion or a subscript, so
    // the start is tested separately.
    return !path.steps.empty() && path.steps.front().step_kind == pas_load;
}

// tparavarsym::transfer counts how many of these a parameter has. A new option that marks a hidden
// parameter must be added here, or unit files that contain one are rejected.
constexpr tvaroptions hidden_parameter_roles = {vo_high_value,   vo_function_result, vo_self,           vo_vmt,
                                                vo_parent_frame, vo_range_check,     vo_overflow_check, vo_type_info};

bool allows_register_variables(const TSymtable* table)
{
    // A symbol without a table is not ruled out. Static variables qualify only while
    // position-independent code is off.
    return !table || table->table_kind == tabkind_local || table->table_kind == tabkind_parameter ||
           (table->table_kind == tabkind_static && !active_settings.has(ms_pic));
}

} // namespace

void tabstractvarsym::set_var_type(tdef* type)
{
    var_type = type;
    if (!type || !allows_register_variables(owner))
        return;
    // Integer registers are tried first, so a type that would fit both classes gets ra_int.
    if (fits_in_int_register(type))
        reg_class = ra_int;
    else if (fits_in_fpu_register(type))
        reg_class = ra_fpu;
}

int32_t tabstractvarsym::get_var_size() const
{
    if (!var_type)
        return 0;
    // An open range such as 0..-1 has no elements, so its size is 0 and get_size is not asked.
    // Dynamic arrays are exempt, because their bounds do not describe the variable itself.
    if (var_type->def_kind == dk_array && !is_dynamic_array(var_type)) {
        const auto& array = *as<tarraydef>(var_type);
        if (array.high_range < array.low_range)
            return 0;
    }
    return var_type->get_size();
}

int64_t tabstractvarsym::get_var_bit_size() const
{
    // A packed size in bits is only defined for ordinals; a caller must check the type first.
    if (!is_ordinal_def(var_type))
        report_internal_error(2006082010);
    return var_type->get_packed_bit_size();
}

bool tabstractvarsym::is_register_candidate(RegisterContent content) const
{
    if (!active_settings.has(opt_regvar) || var_options.has(vo_no_register) || reg_class == ra_none)
        return false;
    // Assembler or try statements anywhere in the current routine keep all its variables in
    // memory. Outside a routine there is nothing to test.
    if (active_procedure_info && active_procedure_info->flags.has_any({rf_asm_statement, rf_try_statement}))
        return false;
    // A variable of class ra_address qualifies only if the caller wants to keep its address in the
    // register. For the other classes the content is not consulted.
    if (reg_class == ra_address)
        return content == content_address;
    // Writing one field of a record in a register costs more than the register saves.
    return var_type->def_kind != dk_record || (var_state != vst_written && var_state != vst_read_written);
}

void tabstractvarsym::build_symbol_unitref()
{
    encode_unitref(var_type_ref, var_type);
}

void tabstractvarsym::resolve_symbol_unitref()
{
    // Assigned directly and not through set_var_type, because reg_class has come from the unit
    // file and must not be worked out again.
    var_type = decode_unitref<tdef>(var_type_ref);
}

void tabstractvarsym::transfer(Tcompilerppufile& file)
{
    tstoredsym::transfer(file);
    // The state is not in the common part of the entry, so a loaded variable is taken as both read
    // and written. A parameter then replaces this with its own stored state.
    if (file.is_reading())
        var_state = vst_read_written;
    file.enumeration(param_kind, pmk_out);
    {
        // The guard lasts to the end of this block. The two fields are stored, but a change in
        // them alone leaves the checksums of the unit as they were.
        const auto unchecked = file.without_checksums();
        file.enumeration(reg_class, ra_address);
        file.boolean(address_taken);
    }
    file.reference<tdef>(var_type_ref, ur_required);
    file.small_set(var_options);
}

tfieldvarsym* tfieldvarsym::create(std::string_view name, tparamkind passing, tdef* type, tvaroptions options)
{
    return create_variable<tfieldvarsym>(symkind_fieldvar, name, passing, type, options);
}

std::string tfieldvarsym::get_static_variable_name() const
{
    // A field X of a class named TFoo gives $tfoo_X. The lookup in find_static_variable drops the
    // $ and uses the rest as the key, so the variable must be declared under this same scheme.
    return concat_text({"$", lower_shortstring(owner->name), "_", name});
}

tstaticvarsym* tfieldvarsym::find_static_variable() const
{
    if (!sym_options.has(sp_static))
        report_internal_error(200204171);
    // From the table of the fields to the class, and from the class to the scope that declares it:
    // the variable stands beside the class, not inside it.
    TSymtable* class_scope = owner->owner_def->owner;
    tsym* variable = class_scope->find_by_key(get_static_variable_name().substr(1));
    if (!variable || variable->sym_kind != symkind_staticvar) {
        // A class that was loaded has the variable beside it, unless the unit file was damaged.
        if (!find_unit_symtable(class_scope)->belongs_to_current_module())
            report_damaged_unit_file();
        report_internal_error(2007012501);
    }
    return as<tstaticvarsym>(variable);
}

std::string tfieldvarsym::get_assembler_name()
{
    // A static field has no storage of its own, so its name is that of the variable behind it. For
    // an ordinary field this ends in an internal error.
    return find_static_variable()->get_assembler_name();
}

void tfieldvarsym::transfer(Tcompilerppufile& file)
{
    tabstractvarsym::transfer(file);
    file.dword(field_offset);
    file.close_entry(ue_fieldvarsym);
}

void tabstractnormalvarsym::build_symbol_unitref()
{
    tabstractvarsym::build_symbol_unitref();
    encode_unitref(default_const_ref, default_const_sym);
}

void tabstractnormalvarsym::resolve_symbol_unitref()
{
    tabstractvarsym::resolve_symbol_unitref();
    // Decoded as a plain tsym; tparavarsym checks afterwards that it is a constant.
    default_const_sym = decode_unitref<tsym>(default_const_ref);
}

void tabstractnormalvarsym::transfer(Tcompilerppufile& file)
{
    tabstractvarsym::transfer(file);
    file.reference<tconstsym>(default_const_ref, ur_nil_allowed);
}

tstaticvarsym* tstaticvarsym::create(std::string_view name, tparamkind passing, tdef* type, tvaroptions options)
{
    return create_variable<tstaticvarsym>(symkind_staticvar, name, passing, type, options);
}

void tstaticvarsym::set_assembler_name(std::string_view new_name)
{
    asm_name = new_name;
    // The option makes transfer store the name, which could not be derived again after loading.
    var_options.add(vo_explicit_asm_name);
}

std::string tstaticvarsym::get_assembler_name()
{
    // An empty name means that none has been made yet. It is made on first request and kept, with
    // the prefix TC for a typed constant and U for other variables.
    if (asm_name.empty())
        asm_name = make_mangled_name(var_options.has(vo_typed_const) ? "TC" : "U", owner, name);
    return asm_name;
}

void tstaticvarsym::transfer(Tcompilerppufile& file)
{
    tabstractnormalvarsym::transfer(file);
    // The options were moved by the inherited transfer, so on reading they already tell whether a
    // name follows.
    if (var_options.has(vo_explicit_asm_name))
        file.shortstring(asm_name);
    file.close_entry(ue_staticvarsym);
}

tlocalvarsym* tlocalvarsym::create(std::string_view name, tparamkind passing, tdef* type, tvaroptions options)
{
    return create_variable<tlocalvarsym>(symkind_localvar, name, passing, type, options);
}

void tlocalvarsym::transfer(Tcompilerppufile& file)
{
    tabstractnormalvarsym::transfer(file);
    file.close_entry(ue_localvarsym);
}

tparavarsym* tparavarsym::create(std::string_view name, uint16_t number, tparamkind passing, tdef* type,
                                 tvaroptions options)
{
    auto* sym = create_variable<tparavarsym>(symkind_paravar, name, passing, type, options);
    sym->para_number = number;
    // The caller supplies a value for every other kind of parameter, while an out parameter starts
    // without one.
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
    // default_value casts without a test of its own and relies on this check.
    if (default_const_sym && default_const_sym->sym_kind != symkind_const)
        report_damaged_unit_file();
    // The type can only be judged here, as the inherited method has just decoded it.
    if (!can_be_signature_type(var_type))
        report_damaged_unit_file();
}

void tparavarsym::transfer(Tcompilerppufile& file)
{
    tabstractnormalvarsym::transfer(file);
    // A hidden parameter has one role, and a parameter with a role is hidden.
    const int roles = (var_options & hidden_parameter_roles).count();
    // A parameter marked both vo_self and vo_vmt counts 2 roles and fails, as does a hidden one
    // with none.
    file.expect(is_hidden() ? roles == 1 : roles == 0);
    file.word(para_number);
    {
        const auto unchecked = file.without_checksums();
        // Replaces the state that the inherited transfer assumed on reading, again without
        // touching the checksums.
        file.enumeration(var_state, vst_read_written);
    }
    // Only the caller's side is stored.
    if (var_options.has(vo_explicit_location))
        transfer_explicit_location(file, para_locations[caller_side]);
    file.close_entry(ue_paravarsym);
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
    // The address is written in decimal, so 1024 gives $1024. A variable that overlays another has
    // no name here, and asking for it is an internal error.
    case abs_fixed_address: return concat_text({"$", std::to_string(abs_address)});
    default: report_internal_error(200411062);
    }
}

void tabsolutevarsym::build_symbol_unitref()
{
    tabstractvarsym::build_symbol_unitref();
    // Only an overlay has a path whose steps need refs; the other kinds hold a plain name or
    // number.
    if (abs_kind == abs_variable)
        abs_path.build_access_list_unitref();
}

void tabsolutevarsym::resolve_symbol_unitref()
{
    tabstractvarsym::resolve_symbol_unitref();
    if (abs_kind != abs_variable)
        return;
    // The path must be decoded first, since the check below follows its symbols and their types.
    abs_path.resolve_access_list_unitref();
    if (!is_sound_variable_path(abs_path))
        report_damaged_unit_file();
}

void tabsolutevarsym::transfer(Tcompilerppufile& file)
{
    tabstractvarsym::transfer(file);
    // The kind goes first because it selects the one field that follows, on reading as on writing.
    file.enumeration(abs_kind, abs_fixed_address);
    switch (abs_kind) {
    case abs_variable: file.access_list(abs_path); break;
    case abs_external_name: file.shortstring(abs_name); break;
    case abs_fixed_address: file.dword(abs_address); break;
    }
    file.close_entry(ue_absolutevarsym);
}

bool is_function_result_symbol(const tsym* sym)
{
    constexpr enum_set<tsymkind> kinds = {symkind_localvar, symkind_paravar, symkind_absolutevar};
    // The kind is tested before the cast, so a symbol that is no variable can be passed. Fields
    // and static variables are never taken for a result.
    return kinds.has(sym->sym_kind) && as<tabstractvarsym>(sym)->var_options.has(vo_function_result);
}
