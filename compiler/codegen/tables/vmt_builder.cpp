// The virtual methods of ancestors are not stored in unit files, so the table is built up from the root each time:
// every method of the hierarchy, oldest first, is compared with the earlier ones of its name, and either takes over
// the slot of one of them or gets an entry of its own.
#include "codegen/tables/vmt_builder.h"

#include "base/messages.h"
#include "base/settings.h"
#include "symbols/def.h"
#include "symbols/def_compare.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"
#include "symbols/unitref.h"

#include <unordered_map>

namespace {

// The options in which a method must agree with the interface method that it implements, or the one it overrides.
constexpr tprocoptionset interface_match_options{po_class_method,  po_static,         po_interrupt,
                                                 po_iocheck,       po_message_string, po_message_number,
                                                 po_exported,      po_varargs,        po_explicit_result_location,
                                                 po_no_stack_frame};
// An override must also agree in being virtual, whereas a method that implements an interface's
// may be virtual or not.
constexpr tprocoptionset header_match_options = interface_match_options | tprocoptionset{po_virtual};

bool is_virtual(const tprocdef& method)
{
    return method.proc_options.has(po_virtual);
}

// The mode and flags decide what is compared; a result ranked below eql_equal counts as different.
bool have_equal_parameters(const tprocdef& a, const tprocdef& b, tcompareparamode mode, tcompareparaflags flags = {})
{
    return compare_parameter_lists(a.para_list, b.para_list, mode, flags) >= eql_equal;
}

bool are_called_alike(const tprocdef& a, const tprocdef& b, tprocoptionset options)
{
    return a.calling_convention == b.calling_convention && a.proc_kind == b.proc_kind &&
           (a.proc_options & options) == (b.proc_options & options);
}

// Keeps the order of the definition list, which is the order in which new virtual methods are
// given their slots.
std::vector<tprocdef*> methods_of(const tobjectdef& object)
{
    std::vector<tprocdef*> methods;
    for (tdef* def : object.member_table->def_list)
        if (def->def_kind == dk_proc && as<tprocdef>(def)->proc_sym)
            methods.push_back(as<tprocdef>(def));
    return methods;
}

// A method hides an ancestor's either as a new method or as an override whose header differs from the ancestor's.
enum HidingKind : uint8_t { hiding_by_new_method, hiding_by_differing_override };

// Holds what is known so far while the hierarchy is walked from the root down. The slots are in
// the object's virtual_methods, and the entries keep, by name, the methods that later ones are
// compared with, virtual or not.
class TVMTBuilder {
public:
    explicit TVMTBuilder(tobjectdef& object) : object(object) {}

    void build_virtual_methods();

private:
    struct Entry {
        // The latest override so far; for a virtual method it is also what the slot holds.
        tprocdef* method;
        bool visible; // from the class being built
        // Set once a later method hides this one; after that it can be neither overridden nor
        // hidden again.
        bool hidden = false;
    };
    using Entries = std::vector<Entry>;

    void add_methods_of(const tobjectdef& ancestor);
    bool takes_over(Entry& earlier, tprocdef& method, bool visible);
    void override_method(Entry& earlier, tprocdef& method, bool visible);
    void report_hiding(const tprocdef& earlier, const tprocdef& method, HidingKind kind) const;
    void check_new_method(Entries& entries, tprocdef& method) const;
    void add_new_entry(Entries& entries, tprocdef& method, bool visible);
    bool is_own(const tprocdef& method) const { return method.owner_class == &object; }

    tobjectdef& object;
    // The keys are views of the symbols' own names, so the symbols must outlive the builder.
    std::unordered_map<std::string_view, Entries> entries_by_name;
    bool has_constructor = false;
};

void TVMTBuilder::build_virtual_methods()
{
    // Slots are numbered by the size of this list, so it must be empty before the root's methods
    // are added.
    object.virtual_methods.clear();
    add_methods_of(object);
    if (!object.is_any_interface() && !object.virtual_methods.empty() && !has_constructor)
        emit_message(msg::virtuals_without_constructor, object.object_real_name);
}

// The parent goes first, so inherited slots keep their numbers. If a root declares virtual A and
// B, they get 0 and 1; a child that overrides B and adds C reuses 1 and gives C slot 2.
void TVMTBuilder::add_methods_of(const tobjectdef& ancestor)
{
    if (ancestor.parent)
        add_methods_of(*ancestor.parent);
    for (tprocdef* method : methods_of(ancestor)) {
        // Judged from the class being built, even when the method and the ancestor it is compared
        // with are both further up.
        const bool visible = method->is_visible_for_object(&object);
        Entries& entries = entries_by_name[method->proc_sym->name];
        bool is_new = true;
        // Stops at the first entry that is taken over. Entries that are merely hidden on the way
        // don't stop it, so one new method can hide several.
        for (size_t i = 0; i < entries.size() && is_new; ++i)
            is_new = entries[i].hidden || !takes_over(entries[i], *method, visible);
        if (is_new)
            add_new_entry(entries, *method, visible);
    }
}

// True if the method overrides the earlier one. Otherwise it hides it, unless it overloads it.
bool TVMTBuilder::takes_over(Entry& earlier, tprocdef& method, bool visible)
{
    const tprocdef& inherited = *earlier.method;
    const bool has_overloads = method.proc_sym->procdef_list.size() > 1;
    const bool has_override = method.proc_options.has(po_override);
    // In an old-style object, to redeclare a virtual method is to override it.
    if (is_virtual(inherited) && is_virtual(method) && (has_override || !is_class(&object))) {
        // An ancestor's method has its slot already, which may rest on declarations that are private to its unit.
        if (!is_own(method) && method.index_number != inherited.index_number)
            return false;
        // Parameter kinds are left out here: a method that differs in them alone still takes the
        // slot, and override_method then reports the header. The result type may be related to the
        // inherited one instead of equal.
        if (have_equal_parameters(inherited, method, cpm_types_only) &&
            is_def_related_or_equal(inherited.result_def, method.result_def)) {
            override_method(earlier, method, visible);
            return true;
        }
        // Reached by old-style objects, where the directive is not required. A method marked as an
        // override is left to check_new_method, which reports it if no other entry fits.
        if (!has_override && !has_overloads) {
            // A method that can't be seen from the class being built hides nothing.
            earlier.hidden = visible;
            report_hiding(inherited, method, hiding_by_differing_override);
        }
        return false;
    }

    // Overloads with different parameters exist side by side, so neither hides the other.
    if ((has_overloads || method.proc_options.has(po_overload)) &&
        !have_equal_parameters(inherited, method, cpm_kinds_equal))
        return false;
    // Hiding a static method is silent; hiding a virtual one is reported, provided that it could
    // be seen.
    if (!is_virtual(inherited)) {
        earlier.hidden = visible;
    } else if (earlier.visible) {
        earlier.hidden = visible;
        report_hiding(inherited, method, hiding_by_new_method);
    }
    return false;
}

void TVMTBuilder::override_method(Entry& earlier, tprocdef& method, bool visible)
{
    const tprocdef& inherited = *earlier.method;
    // The entry will hold this method from now on, and check_new_method looks for the directive
    // there when the class adds another overload of the name.
    if (inherited.proc_options.has(po_overload))
        method.proc_options.add(po_overload);
    // Must precede the comparison below, or a method that states no convention would be compared
    // with its own instead of the inherited one.
    if (inherited.proc_options.has(po_has_call_convention) && !method.proc_options.has(po_has_call_convention)) {
        method.calling_convention = inherited.calling_convention;
        method.proc_options.add(po_has_call_convention);
    }
    // Ancestors are walked again for each descendant, so messages are kept to the methods of the
    // class being built.
    if (is_own(method)) {
        if (!have_equal_parameters(inherited, method, cpm_kinds_equal) ||
            !are_called_alike(inherited, method, header_match_options)) {
            emit_message_at(method.file_pos, msg::header_differs_from_forward, method.get_full_procedure_name());
            method.proc_sym->list_candidate_declarations(&method);
        }
        if (method.proc_options.has(po_override) && !earlier.visible)
            emit_message_at(method.file_pos, msg::nothing_to_override, method.get_full_procedure_name());
    }

    // A negative index becomes a huge number in this cast and fails the range check. The slot must
    // still hold the entry's method, or the entries and the table have drifted apart.
    const auto slot = static_cast<size_t>(inherited.index_number);
    if (slot >= object.virtual_methods.size() || object.virtual_methods[slot] != &inherited)
        report_internal_error(200611084);
    method.index_number = inherited.index_number;
    // Table and entry change together, so the next override is compared with this method and finds
    // it in the slot.
    object.virtual_methods[slot] = earlier.method = &method;
    earlier.visible = earlier.visible || visible;
}

void TVMTBuilder::report_hiding(const tprocdef& earlier, const tprocdef& method, HidingKind kind) const
{
    if (!is_own(method))
        return;
    // Two equal declarations in one class are an error that the reintroduce directive doesn't
    // excuse, so this is tested first.
    if (is_own(earlier))
        emit_message_at(method.file_pos, msg::overloads_have_same_parameters);
    else if (method.proc_options.has(po_reintroduce))
        return;
    else if (kind == hiding_by_differing_override && is_object(&object))
        emit_message_at(method.file_pos, msg::header_differs_from_forward, earlier.get_full_procedure_name());
    else
        emit_message_at(method.file_pos, msg::inherited_method_hidden, method.get_full_procedure_name());
}

void TVMTBuilder::check_new_method(Entries& entries, tprocdef& method) const
{
    // An override arrives here when no entry could be taken over.
    if (method.proc_options.has(po_override))
        emit_message_at(method.file_pos, msg::nothing_to_override, method.get_full_procedure_name());
    if (active_settings.has(df_vlt))
        return;
    // Both methods are given the directive after a message, which keeps the messages few: three
    // overloads without it give two, as the third is marked after its comparison with the first
    // and passes the second.
    for (const Entry& entry : entries) {
        tprocoptionset& options = entry.method->proc_options;
        if (!is_own(*entry.method) || (options.has(po_overload) && method.proc_options.has(po_overload)))
            continue;
        emit_message_at(method.file_pos, msg::overload_directive_missing, method.proc_sym->get_declared_name());
        options.add(po_overload);
        method.proc_options.add(po_overload);
    }
}

void TVMTBuilder::add_new_entry(Entries& entries, tprocdef& method, bool visible)
{
    // Comes before the method is added to the entries, or it would be compared with itself.
    if (is_own(method))
        check_new_method(entries, method);
    entries.push_back({&method, visible});
    // Ancestors pass through here too, so an inherited constructor is enough.
    has_constructor = has_constructor || method.proc_kind == pk_constructor;
    if (!is_virtual(method))
        return;
    const auto slot = static_cast<int32_t>(object.virtual_methods.size());
    // A class is numbered again whenever a descendant is built, and must then come out with the
    // same slots. Within the current module a difference is tolerated once errors have been
    // reported.
    if (method.index_number != no_vmt_index && method.index_number != slot) {
        // The slot of a loaded method was given by the unit that declares it, so a different one is damage.
        if (!find_unit_symtable(method.owner)->belongs_to_current_module())
            report_damaged_unit_file();
        if (get_error_count() == 0)
            report_internal_error(200611081);
    }
    method.index_number = slot;
    object.virtual_methods.push_back(&method);
}

tprocdef* find_implementation(const tobjectdef& object, std::string_view name, const tprocdef& wanted)
{
    // The nearest class wins. A symbol of another kind with the same name doesn't end the search,
    // which goes on in the parent.
    for (const tobjectdef* holder = &object; holder; holder = holder->parent) {
        const tsym* symbol = holder->member_table->find_by_key(name);
        if (!symbol || symbol->sym_kind != symkind_proc)
            continue;
        for (tprocdef* method : as<tprocsym>(symbol)->procdef_list)
            if (method->proc_sym == symbol &&
                have_equal_parameters(wanted, *method, cpm_kinds_equal, {cpf_skip_hidden, cpf_allow_default}) &&
                is_def_related_or_equal(wanted.result_def, method->result_def) &&
                are_called_alike(wanted, *method, interface_match_options))
                return method;
    }
    return nullptr;
}

// A mapping may name the interface that declares the method, or the one that the class lists.
std::string implementing_name(const TImplementedInterface& entry, const tobjectdef& interface, const tprocdef& method)
{
    // If a class lists IChild and Foo comes from its parent IParent, a mapping of IParent.Foo is
    // preferred to one of IChild.Foo.
    for (const tobjectdef* named : {&interface, static_cast<const tobjectdef*>(entry.interface_def)})
        if (std::string name = entry.get_name_mapping(named->object_name + "." + method.proc_sym->name); !name.empty())
            return name;
    return method.proc_sym->name;
}

void collect_interface_methods(const tobjectdef& object, TImplementedInterface& entry, const tobjectdef& interface)
{
    // The parent's methods come first, so a parent's list of implementations is the beginning of
    // its child's; merge_interface_vtables builds on that.
    if (interface.parent)
        collect_interface_methods(object, entry, *interface.parent);
    for (const tprocdef* wanted : methods_of(interface)) {
        tprocdef* method = find_implementation(object, implementing_name(entry, interface, *wanted), *wanted);
        // If the mapped name leads to no fitting method, the method's own name is tried.
        if (!method)
            method = find_implementation(object, wanted->proc_sym->name, *wanted);
        if (method)
            entry.add_implementing_proc(method);
        else
            emit_message(msg::interface_method_not_implemented, wanted->get_full_procedure_name());
    }
}

// An interface whose methods are the first ones of another, as those of a parent are, can use the other's vtable.
void merge_interface_vtables(const std::vector<TImplementedInterface*>& entries)
{
    // The earlier entries whose vtable this one could use: the first found with more methods, and
    // the first with as many.
    struct Host {
        TImplementedInterface* longer = nullptr;
        TImplementedInterface* equal = nullptr;
    };
    std::unordered_map<const TImplementedInterface*, Host> hosts;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Pairs are taken in list order, so an entry is offered a host only from those before it.
        for (size_t j = i + 1; j < entries.size(); ++j) {
            TImplementedInterface& first = *entries[i];
            const TImplementedInterface& second = *entries[j];
            int32_t count = 0;
            if (first.entry_type != standard_interface_entry || second.entry_type != standard_interface_entry ||
                !second.has_same_implementing_procs(first, count))
                continue;
            Host& host = hosts[&second];
            if (first.implementing_procs.size() == second.implementing_procs.size())
                host.equal = host.equal ? host.equal : &first;
            else if (count > 0 && !host.longer)
                host.longer = &first;
        }
    }
    // A host always comes earlier in the list, so its own owner is settled by then.
    for (TImplementedInterface* entry : entries) {
        const Host host = hosts[entry];
        // The longer one is preferred, as its vtable can serve both.
        const TImplementedInterface* chosen = host.longer ? host.longer : host.equal;
        // Takes the owner of the host, not the host itself, so that an owner is an entry that owns
        // its own vtable. allocate_interface_pointers needs this, since it gives a field to such
        // entries alone.
        entry->vtable_owner = chosen ? chosen->vtable_owner : entry;
    }
}

void allocate_interface_pointers(tobjectdef& object)
{
    tabstractrecordsymtable& fields = *object.member_table;
    for (TImplementedInterface* entry : object.implemented_interfaces) {
        if (entry->vtable_owner == entry) {
            // With 8-byte pointers and 20 bytes of fields, the pointer goes to offset 24 and the
            // instance grows to 32 bytes.
            entry->io_offset = align_up(fields.data_size, target_pointer_size);
            fields.set_data_size(entry->io_offset + target_pointer_size);
        }
        // The owner is this entry or an earlier one, so its offset is already known.
        entry->io_offset = entry->vtable_owner->io_offset;
    }
}

} // namespace

void generate_vmt(tobjectdef& object)
{
    // Has to precede the search for interface implementations, because an override may take over
    // the inherited calling convention, which that search compares.
    TVMTBuilder(object).build_virtual_methods();
    // An interface that is delegated to a field has that field's vtable.
    for (TImplementedInterface* entry : object.implemented_interfaces)
        if (entry->entry_type == standard_interface_entry)
            collect_interface_methods(object, *entry, *entry->interface_def);
    // Needs the implementations of all the entries, and settles the owners that the allocation of
    // the pointers then reads.
    merge_interface_vtables(object.implemented_interfaces);
    allocate_interface_pointers(object);
}
