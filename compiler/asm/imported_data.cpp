#include "asm/imported_data.h"

#include "asm/asm_data.h"
#include "asm/symbol.h"
#include "symbols/defs/base_def.h"
#include "symbols/module.h"

#include <unordered_set>

namespace {

constexpr std::string_view start_routine_prefix = "PACKAGESTART$";
constexpr std::string_view slot_prefix = "__imp_";

// For the whole run: a unit taken from a package may be loaded before any module that refers to its tables.
std::unordered_set<std::string> imported_data_names;
std::string runtime_package;

} // namespace

void import_data_by_name(std::string name)
{
    imported_data_names.insert(std::move(name));
}

bool any_data_imported()
{
    return !imported_data_names.empty();
}

bool is_imported_data(const TAsmSymbol* symbol)
{
    return symbol && is_imported_data(symbol->name);
}

bool is_imported_data(std::string_view name)
{
    return !imported_data_names.empty() && imported_data_names.contains(std::string(name));
}

std::string import_slot_name(std::string_view data_name)
{
    return std::string(slot_prefix) + std::string(data_name);
}

TAsmSymbol* import_slot(const TAsmSymbol& data)
{
    return active_asm_data->reference_asm_symbol(import_slot_name(data.name));
}

std::string package_start_name(const tmodule& module)
{
    return make_mangled_name(start_routine_prefix,
                             module.global_symtable ? module.global_symtable : module.local_symtable, {});
}

void note_runtime_package(std::string name)
{
    runtime_package = std::move(name);
}

const std::string& runtime_package_name()
{
    return runtime_package;
}
