// Each entry goes to the target's export library and, with -WD, as a line into the module-definition file.
#include "parser/module/exports_section.h"

#include "base/messages.h"
#include "link/def_file.h"
#include "link/import_export.h"
#include "nodes/constant_nodes.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "symbols/base_types.h"
#include "symbols/module.h"

namespace {

constexpr size_t max_export_name_length = 255;

bool is_windows_target()
{
    return active_target_record.system == target_wince;
}

bool is_exportable(const tprocsym& symbol)
{
    // An entry names no parameters, so a name with overloads would not say which one to export.
    if (symbol.procdef_list.size() != 1)
        return false;
    const tprocoptionset options = symbol.procdef_list.front()->proc_options;
    // po_local rules a routine out on every target; po_exported is demanded only on those with
    // tf_use_def_file_exports.
    return !options.has(po_local) && (options.has(po_exported) || !target_has(tf_use_def_file_exports));
}

// As the definition file wants it; empty for a symbol that cannot be exported.
std::string internal_name_of(tsym& symbol)
{
    std::string name;
    if (symbol.sym_kind == symkind_staticvar) {
        name = symbol.get_assembler_name();
    } else if (symbol.sym_kind == symkind_proc && is_exportable(as<tprocsym>(symbol))) {
        name = as<tprocsym>(symbol).procdef_list.front()->get_mangled_name();
    } else {
        emit_message(msg::symbol_not_exportable);
        // The empty name tells parse_export_entry to write no definition line for the symbol.
        return {};
    }
    // ARM names carry no leading "_", so only a variable, whose entry the definition file cannot describe,
    // is refused for lacking one.
    if (name.starts_with('_')) {
        // One underscore goes and no more: "__init" becomes "_init".
        name.erase(0, 1);
    } else if (symbol.sym_kind == symkind_staticvar && is_windows_target() && use_def_file) {
        emit_message(msg::no_def_entry_for_variable);
        emit_message(msg::compile_without_def_file);
    }
    if (name.size() < 2)
        emit_message(msg::export_name_too_short);
    return name;
}

int32_t parse_export_index()
{
    const NodePtr index = parse_comparison_expression();
    // The expression is consumed by now, so expecting a literal serves to report the error, and
    // index 0 stands in.
    if (index->kind != ordconstn) {
        expect_token(tk_intconst);
        return 0;
    }
    const tconstint& value = ordinal_value(index);
    // Checked on the wide value, before the cast could cut it.
    if (value >= INT32_MIN && value <= INT32_MAX)
        return static_cast<int32_t>(value.signed_value());
    emit_message(msg::constant_range_error);
    return 0;
}

std::string parse_export_name()
{
    const NodePtr name = parse_comparison_expression();
    // A literal of one character, such as 'A', parses as a character constant and not as a string.
    if (is_constant_char_node(name))
        return {static_cast<char>(ordinal_value(name).value)};
    if (name->kind != stringconstn) {
        expect_token(tk_cstring);
        return {};
    }
    // Wide text is converted first, because the name is taken from the byte string.
    auto& text = as<tstringconstnode>(*name);
    if (text.is_wide())
        text.set_string_constant_type(ansistring_def);
    // A longer name is cut without a message: of 300 characters the first 255 stay.
    return text.text.substr(0, max_export_name_length);
}

void parse_export_clauses(texported_item& item)
{
    for (;;) {
        // Index and name may come in either order, each once. A second "index" ends the loop and
        // is left unread for the caller, and "resident" is accepted only after both.
        if (!item.options.has(export_by_index) && accept_token(tk_index)) {
            item.index = parse_export_index();
            item.options.add(export_by_index);
        } else if (!item.options.has(export_by_name) && accept_token(tk_name)) {
            item.name = parse_export_name();
            item.options.add(export_by_name);
        } else {
            break;
        }
    }
    item.options.set(export_resident, accept_token(tk_resident));
}

// Resident outranks name, and name outranks index. If Foo has the internal name FOO, an entry with
// name 'bar' and index 3 gives "bar=FOO" and loses the index; with the index alone, a Windows
// target gets "Foo=FOO @ 3".
std::string definition_line(const texported_item& item, const std::string& internal_name)
{
    const std::string declared = item.sym->get_declared_name() + "=" + internal_name;
    if (item.options.has(export_resident))
        return declared;
    if (item.options.has(export_by_name))
        return item.name + "=" + internal_name;
    if (item.options.has(export_by_index) && is_windows_target())
        return declared + " @ " + std::to_string(item.index);
    return declared;
}

void parse_export_entry()
{
    texported_item item;
    TSymtable* table = nullptr;
    std::string spelled_name;
    if (!expect_identifier_spelled(item.sym, table, spelled_name))
        return;
    const std::string internal_name = internal_name_of(*item.sym);
    parse_export_clauses(item);
    if (use_def_file && !internal_name.empty())
        def_file->add_export_name(definition_line(item, internal_name));

    // The default name is filled in only after the definition line is built. Set earlier,
    // export_by_name would make that line drop the index.
    if (!item.options.has(export_by_name)) {
        item.name = spelled_name;
        item.options.add(export_by_name);
    }
    if (item.sym->sym_kind == symkind_proc)
        active_export_library->export_procedure(std::move(item));
    else
        active_export_library->export_variable(std::move(item));
}

} // namespace

bool target_supports_exports()
{
    return active_target_record.system == target_linux || active_target_record.system == target_wince;
}

void parse_exports_section()
{
    active_module->module_flags.add(uf_has_exports);
    expect_token(tk_exports);
    do
        parse_export_entry();
    while (accept_token(tk_comma));
    expect_token(tk_semicolon);
    // Nothing is written while no line has been added, as when use_def_file is off.
    if (!def_file->is_empty())
        def_file->write_def_file();
}
