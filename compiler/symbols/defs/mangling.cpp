// Assembler names. A name spells out the path to its owner, and for a routine its signature:
//
//     UTILS_FIND$LONGINT$$BOOLEAN       function Find(LongInt): Boolean in unit Utils
//     SYSTEM_TOBJECT_$__CREATE          a method
//     P$DEMO_OUTER$LONGINT_INNER        a nested routine in program Demo
//
// Units that are compiled separately must arrive at the same text, so every detail here is part of the object format.

#include "base/messages.h"
#include "base/numbers.h"
#include "base/text/text.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

#include <optional>

namespace {

constexpr size_t max_name_length = 255;

// A signature gives way to its checksum when it is long itself, or makes the whole name long.
constexpr size_t checksum_length = 12; // "$crc" and eight digits
constexpr size_t long_name = 128;
constexpr size_t long_signature = 64;
constexpr size_t long_enclosing_signature = 32;

std::string cut_to_limit(std::string name)
{
    if (name.size() > max_name_length)
        name.resize(max_name_length);
    return name;
}

/// Takes the last parameter a second time, even a hidden one, and never the result.
std::string signature_checksum(const tprocdef& routine)
{
    uint32_t crc = 0xFFFFFFFF;
    const auto add_type_of = [&crc](const tparavarsym* parameter) {
        const std::string name = parameter->var_type->get_type_mangling_name();
        crc = update_crc32(crc, name.data(), name.size());
    };
    for (const tparavarsym* parameter : routine.para_list)
        if (!parameter->is_hidden())
            add_type_of(parameter);
    if (!routine.para_list.empty())
        add_type_of(routine.para_list.back());
    return "$crc" + hex_string(crc, 8);
}

/// `other_length` is that of the rest of the name which the result goes into.
std::string with_signature(const std::string& base, const tprocdef& routine, size_t other_length, size_t limit)
{
    std::string name = base;
    for (const tparavarsym* parameter : routine.para_list)
        if (!parameter->is_hidden())
            name.append("$").append(parameter->var_type->get_type_mangling_name());
    if (!is_void_def(routine.result_def))
        name.append("$$").append(routine.result_def->get_type_mangling_name());

    const size_t signature_length = name.size() - base.size();
    if (signature_length > checksum_length && (other_length + name.size() > long_name || signature_length > limit))
        name = base + signature_checksum(routine);
    return cut_to_limit(std::move(name));
}

/// Only ordinals and pointers to them have one.
std::optional<std::string> cplusplus_type_code(const tdef* def)
{
    static constexpr const char* ordinal_codes[] = {"",  "Uc", "Us", "Ui", "Ux", "Sc", "s", "i",
                                                    "x", "b",  "b",  "b",  "b",  "c",  "w", "x"};
    std::string code;
    // A pointer type can point at itself.
    for (; def->def_kind == dk_pointer && code.size() < max_name_length; def = as<tpointerdef>(def)->pointed_def)
        code += 'P';
    if (def->def_kind != dk_ord)
        return std::nullopt;
    return code + ordinal_codes[as<torddef>(def)->ord_kind];
}

std::string with_length(const std::string& name)
{
    return std::to_string(name.size()) + name;
}

} // namespace

std::string make_mangled_name(std::string_view prefix, const TSymtable* table, std::string_view suffix)
{
    std::string nested;
    while (table && table->table_kind == tabkind_local) {
        if (!has_def_kind(table->owner_def, dk_proc))
            report_internal_error(200204173);
        const auto& routine = *as<tprocdef>(table->owner_def);
        const std::string part =
            with_signature(routine.proc_sym->name, routine, nested.size(), long_enclosing_signature);
        nested = nested.empty() ? part : concat_text({part, "_", nested});
        table = routine.owner;
    }
    if (table && table->table_kind == tabkind_object) {
        if (!has_def_kind(table->owner_def, dk_object))
            report_internal_error(200204174);
        nested = concat_text({as<tobjectdef>(table->owner_def)->object_name, "_$_", nested});
        table = table->owner_def->owner;
    }
    if (!table)
        report_internal_error(200204212);
    if (!table->is_unit_level())
        report_internal_error(200204175);

    // A program may have the name of a unit.
    const bool in_program =
        program_module && table == program_module->local_symtable && !program_module->module_is_unit;
    return cut_to_limit(concat_text({prefix, prefix.empty() ? "" : "_", in_program ? "P$" : "", table->name,
                                     nested.empty() ? "" : "_", nested, suffix.empty() ? "" : "_", suffix}));
}

const std::string& tprocdef::get_mangled_name()
{
    if (mangled_name.empty())
        mangled_name = with_signature(make_mangled_name("", proc_sym->owner, proc_sym->name), *this, 0, long_signature);
    return mangled_name;
}

void tprocdef::set_mangled_name(std::string_view name)
{
    // In the Macintosh dialect an interface routine turns out to be external only when its body is missing.
    if (!mangled_name.empty() && !(active_settings.has(df_mac) && declared_in_interface))
        report_internal_error(200411171);
    mangled_name = name;
    proc_options.add(po_mangled_name_set);
}

std::string tprocdef::get_cplusplus_mangled_name() const
{
    std::string name = proc_sym->declared_name;
    if (proc_sym->owner->table_kind == tabkind_object) {
        const std::string member = proc_kind == pk_constructor  ? "C1"
                                   : proc_kind == pk_destructor ? "D1"
                                                                : with_length(name);
        name = "_ZN" + with_length(as<tobjectdef>(proc_sym->owner->owner_def)->object_real_name) + member + "E";
    }
    if (max_para_count == 0)
        return name + "v";
    for (const tparavarsym* parameter : para_list) {
        if (parameter->var_options.has(vo_self))
            continue;
        const std::optional<std::string> code = cplusplus_type_code(parameter->var_type);
        if (!code)
            emit_message_at(parameter->decl_pos, msg::illegal_parameter_list);
        if (parameter->param_kind == pmk_var || parameter->param_kind == pmk_out)
            name += 'R';
        name += code.value_or("");
    }
    return name;
}
