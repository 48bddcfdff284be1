// A VMT, in 32-bit words: the instance size, its negation, the parent's VMT; for a class then its name, integer
// message table, published methods, published fields, full RTTI, initialisation RTTI, 0, interface table and string
// message table; last the virtual methods and a 0. Generated code and the run-time library rely on every offset.
#include "codegen/tables/vmt_writer.h"

#include "base/messages.h"
#include "base/text/text.h"
#include "codegen/tables/rtti_writer.h"
#include "codegen/tables/table_writer.h"
#include "codegen/tables/virtual_links.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

#include <algorithm>
#include <map>

namespace {

std::vector<tprocdef*> declared_methods(const tobjectdef& object)
{
    std::vector<tprocdef*> methods;
    for (const tsym* symbol : object.member_table->sym_list)
        if (symbol->sym_kind == symkind_proc)
            for (tprocdef* method : as<tprocsym>(symbol)->procdef_list)
                if (method->proc_sym == symbol)
                    methods.push_back(method);
    return methods;
}

std::string vtable_suffix(const tobjectdef& object, const TImplementedInterface& entry)
{
    return object.object_name + "_$_" + entry.interface_def->object_name;
}

std::string vtable_name(const tobjectdef& object, const TImplementedInterface& entry)
{
    return make_mangled_name("VTBL", object.owner, vtable_suffix(object, entry));
}

void write_interface_vtables(TableWriter& out, tobjectdef& object)
{
    for (TImplementedInterface* entry : object.implemented_interfaces) {
        if (entry->vtable_owner != entry)
            continue;
        const std::string name = vtable_name(object, *entry);
        out.start_symbol(name, sk_data);
        for (size_t slot = 0; slot < entry->implementing_procs.size(); ++slot)
            out.address(interface_wrapper_name(object, *entry, slot));
        out.end_symbol(name);
    }
}

TAsmLabel* write_interface_table(TableWriter& out, const tobjectdef& object)
{
    if (object.implemented_interfaces.empty())
        return nullptr;
    struct Identity {
        TAsmLabel* guid = nullptr;
        TAsmLabel* text = nullptr;
    };
    std::vector<Identity> identities;
    for (const TImplementedInterface* entry : object.implemented_interfaces) {
        const tobjectdef& interface = *entry->interface_def;
        const bool is_com = interface.object_kind != obk_corba_interface;
        Identity& identity = identities.emplace_back();
        // Without a GUID of its own, an interface could be found only by one that stands for no interface.
        if (is_com && interface.has_interface_id()) {
            identity.guid = out.new_label();
            out.guid(interface.iid);
        }
        identity.text = out.new_label();
        out.shortstring(is_com ? upper_shortstring(interface.iid_text) : interface.iid_text);
    }

    TAsmLabel* table = out.new_label();
    out.word(std::ssize(identities));
    for (size_t i = 0; i < identities.size(); ++i) {
        const TImplementedInterface& owner = *object.implemented_interfaces[i]->vtable_owner;
        out.address(identities[i].guid);
        out.address(vtable_name(object, owner));
        out.word(owner.entry_type == standard_interface_entry ? owner.io_offset : owner.field_offset);
        out.address(identities[i].text);
        out.word(owner.entry_type);
    }
    return table;
}

void write_code_address(TableWriter& out, tprocdef& method)
{
    if (method.proc_options.has(po_abstract))
        out.address("VLT_ABSTRACTERROR");
    else
        out.address(method.get_mangled_name());
}

TAsmLabel* write_name(TableWriter& out, std::string_view name)
{
    TAsmLabel* label = out.new_label();
    out.shortstring(name);
    return label;
}

TAsmLabel* write_published_methods(TableWriter& out, const tobjectdef& object)
{
    std::vector<std::pair<TAsmLabel*, tprocdef*>> methods;
    for (tprocdef* method : declared_methods(object))
        if (method->visibility.has(sp_published))
            methods.emplace_back(write_name(out, method->proc_sym->get_declared_name()), method);
    if (methods.empty())
        return nullptr;

    TAsmLabel* table = out.new_label();
    out.word(std::ssize(methods));
    for (const auto& [name, method] : methods) {
        out.address(name);
        if (method->proc_options.has(po_abstract))
            out.word(0);
        else
            out.address(method->get_mangled_name());
    }
    return table;
}

TAsmLabel* write_published_fields(const tobjectdef& object)
{
    std::vector<const tfieldvarsym*> fields;
    for (const tsym* symbol : object.member_table->sym_list)
        if (symbol->sym_kind == symkind_fieldvar && symbol->sym_options.has(sp_published))
            fields.push_back(as<tfieldvarsym>(symbol));
    // Only a class has a VMT to name the field's type by.
    std::erase_if(fields, [](const tfieldvarsym* field) { return !is_class(field->var_type); });

    TableWriter out(al_rtti);
    TAsmLabel* class_table = active_asm_data->get_data_label();
    out.start_section(sk_rodata, class_table->name);
    TAsmLabel* table = out.new_label();
    out.half(std::ssize(fields));
    out.pad();
    out.address(class_table);
    std::vector<const tdef*> classes;
    for (const tfieldvarsym* field : fields) {
        const auto index = std::find(classes.begin(), classes.end(), field->var_type) - classes.begin();
        if (index == std::ssize(classes))
            classes.push_back(field->var_type);
        out.pad();
        out.word(field->field_offset);
        out.half(index + 1);
        out.shortstring(field->get_declared_name());
    }

    out.place(class_table);
    out.half(std::ssize(classes));
    out.pad();
    for (const tdef* type : classes)
        out.address(as<tobjectdef>(type)->get_vmt_mangled_name());
    return table;
}

// In ascending order of their keys.
template <typename Key>
std::map<Key, tprocdef*> message_handlers(const tobjectdef& object, ProcOption kind, Key tprocdef::*key)
{
    std::map<Key, tprocdef*> handlers;
    for (tprocdef* method : declared_methods(object))
        if (method->proc_options.has(kind) && !handlers.emplace(method->*key, method).second)
            emit_message_at(method->file_pos, msg::duplicate_message_label, method->*key);
    return handlers;
}

TAsmLabel* write_string_messages(TableWriter& out, const tobjectdef& object)
{
    if (!object.object_options.has(oo_has_message_string))
        return nullptr;
    std::vector<std::pair<TAsmLabel*, tprocdef*>> handlers;
    for (const auto& [text, method] : message_handlers(object, po_message_string, &tprocdef::message_string))
        handlers.emplace_back(write_name(out, text), method);

    TAsmLabel* table = out.new_label();
    out.word(std::ssize(handlers));
    for (const auto& [name, method] : handlers) {
        out.address(name);
        write_code_address(out, *method);
    }
    return table;
}

TAsmLabel* write_integer_messages(TableWriter& out, const tobjectdef& object)
{
    if (!object.object_options.has(oo_has_message_integer))
        return nullptr;
    const auto handlers = message_handlers(object, po_message_number, &tprocdef::message_number);
    TAsmLabel* table = out.new_label();
    out.word(std::ssize(handlers));
    for (const auto& [number, method] : handlers) {
        out.word(number);
        write_code_address(out, *method);
    }
    return table;
}

// Returns the words that the VMT of a class has and that of an object lacks.
std::vector<TAsmSymbol*> write_class_tables(TableWriter& out, tobjectdef& object)
{
    write_interface_vtables(out, object);
    TAsmLabel* class_name = active_asm_data->get_data_label();
    out.start_section(sk_rodata, class_name->name);
    TAsmLabel* interfaces = write_interface_table(out, object);
    TAsmLabel* methods = write_published_methods(out, object);
    TAsmLabel* fields = write_published_fields(object);
    out.place(class_name);
    out.shortstring(object.object_real_name);
    TAsmLabel* string_messages = write_string_messages(out, object);
    TAsmLabel* integer_messages = write_integer_messages(out, object);

    TAsmSymbol* type_info =
        object.object_options.has(oo_published) ? get_type_info_symbol(&object, rtti_full) : nullptr;
    TAsmSymbol* init_table = object.members_need_init() ? get_type_info_symbol(&object, rtti_init) : nullptr;
    return {class_name, integer_messages, methods, fields, type_info, init_table, nullptr, interfaces, string_messages};
}

} // namespace

std::string interface_wrapper_name(tobjectdef& object, TImplementedInterface& entry, size_t slot)
{
    return make_mangled_name("WRPR", object.owner,
                             vtable_suffix(object, entry) + "_$_" + std::to_string(slot) + "_$_" +
                                 entry.implementing_procs[slot]->get_mangled_name());
}

void write_vmt(tobjectdef& object)
{
    TableWriter out(al_globals);
    const std::vector<TAsmSymbol*> class_words =
        is_class(&object) ? write_class_tables(out, object) : std::vector<TAsmSymbol*>();

    const std::string name = object.get_vmt_mangled_name();
    out.start_symbol(name);
    write_vtable_links(out, object);
    out.word(object.member_table->data_size);
    out.word(-object.member_table->data_size);
    if (object.parent && object.parent->object_options.has(oo_vmt_pointer))
        out.address(object.parent->get_vmt_mangled_name());
    else
        out.word(0);
    for (TAsmSymbol* table : class_words)
        out.address(table);
    for (tprocdef* method : object.virtual_methods)
        write_code_address(out, *method);
    out.word(0);
    out.end_symbol(name);
}

void write_interface_ids(tobjectdef& interface)
{
    TableWriter out(al_globals);
    out.start_symbol(make_mangled_name("IID", interface.owner, interface.object_name));
    out.guid(interface.iid);
    out.start_symbol(make_mangled_name("IIDSTR", interface.owner, interface.object_name));
    out.shortstring(interface.iid_text);
}
