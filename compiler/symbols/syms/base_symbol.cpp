// Names, use counts and visibility of symbols, and the part of a unit-file entry that all symbols share.

#include "symbols/syms/base_symbol.h"

#include "base/messages.h"
#include "base/text/text.h"
#include "symbols/defs/object_def.h"
#include "symbols/module.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"

void tsym::set_declared_name(std::string_view new_name)
{
    std::string key = new_name.starts_with('$') ? std::string(new_name.substr(1)) : upper_shortstring(new_name);
    declared_name = new_name;
    if (owner)
        owner->sym_list.change_key(this, std::move(key));
    else
        name = std::move(key);
}

void tsym::increment_ref_count()
{
    ++ref_count;
    if (active_settings.has(ms_browser_info))
        ref_list.push_back(active_token_position);
}

std::string tsym::get_assembler_name()
{
    report_internal_error(200204171);
}

bool tsym::is_visible_from(const tobjectdef* context_class, const tobjectdef* method_class) const
{
    return is_member_visible(sym_options, owner, context_class, method_class);
}

bool is_member_visible(tsymoptions visibility, const TSymtable* members, const tobjectdef* context_class,
                       const tobjectdef* method_class)
{
    if (!visibility.has_any({sp_private, sp_protected, sp_strict_private, sp_strict_protected}))
        return true;
    const tdef* declaring_class = members->owner_def;
    const TSymtable* unit = declaring_class ? declaring_class->owner : nullptr;
    const bool in_other_unit = unit && unit->is_unit_level() && !unit->belongs_to_current_module();

    if (visibility.has(sp_private) && in_other_unit)
        return false;
    if (visibility.has(sp_strict_private))
        return context_class && method_class == declaring_class;
    if (visibility.has(sp_strict_protected))
        return method_class && method_class->is_related(declaring_class);
    if (visibility.has(sp_protected) && in_other_unit)
        return context_class && context_class->owner->belongs_to_current_module() &&
               context_class->is_related(declaring_class);
    return true;
}

void tstoredsym::register_symbol(std::string_view new_name)
{
    set_declared_name(new_name);
    decl_pos = active_token_position;
    sym_options = current_symbol_options;
    if (active_module) {
        sym_id = static_cast<int32_t>(active_module->sym_list.size());
        active_module->sym_list.push_back(this);
    }
}

void tstoredsym::transfer(Tcompilerppufile& file)
{
    file.entry_id(sym_id);
    if (file.is_reading())
        enter_loaded_symbol(this, static_cast<uint32_t>(sym_id), file.header.sym_count);
    std::string stored_name = declared_name;
    file.shortstring(stored_name);
    if (file.is_reading())
        set_declared_name(stored_name);
    file.position(decl_pos);
    file.small_set(sym_options);
}
