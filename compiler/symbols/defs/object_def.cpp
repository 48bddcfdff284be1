// Inheritance, the place of the VMT pointer, and the unit-file entries of object types.

#include "symbols/defs/object_def.h"

#include <algorithm>

#include "base/alignment.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"

namespace {

// The range depends on the enum values 2 to 8 being adjacent: an option added between them would
// be inherited too. `oo_vmt_pointer` lies outside because `set_parent` passes it on together with
// the offset.
constexpr auto inherited_options = tobjectoptionset::range(oo_has_virtual, oo_has_destructor);

// What a virtual method table holds before its first method.
constexpr int32_t class_vmt_header_size = 48;
constexpr int32_t object_vmt_header_size = 12;

// The enum has gaps at 4 and 5, and 0 is `obk_none`, so an upper bound alone would not reject
// every bad kind in a unit file.
constexpr enum_set<tobjectkind> stored_object_kinds = {obk_class,           obk_object,    obk_com_interface,
                                                       obk_corba_interface, obk_cpp_class, obk_dispinterface};

} // namespace

TImplementedInterface* TImplementedInterface::create(tobjectdef* interface)
{
    auto* entry = arena_new<TImplementedInterface>();
    entry->interface_def = interface;
    return entry;
}

void TImplementedInterface::add_name_mapping(std::string_view interface_method, std::string_view implementing_method)
{
    name_mappings.emplace_back(interface_method, implementing_method);
}

std::string TImplementedInterface::get_name_mapping(std::string_view interface_method) const
{
    // The search runs from the end, so when a method is mapped twice the later mapping wins.
    const auto newest = std::find_if(name_mappings.rbegin(), name_mappings.rend(),
                                     [&](const auto& mapping) { return mapping.first == interface_method; });
    return newest == name_mappings.rend() ? "" : newest->second;
}

bool TImplementedInterface::has_same_implementing_procs(const TImplementedInterface& other, int32_t& count) const
{
    // The lists match as far as this one goes, and the other may be longer. [A, B] against [A, B,
    // C] gives true and 2; the reverse gives false and 0. An empty list gives true with a count of
    // 0, so the count alone does not tell the outcome.
    const bool is_prefix =
        std::ranges::mismatch(implementing_procs, other.implementing_procs).in1 == implementing_procs.end();
    count = is_prefix ? static_cast<int32_t>(implementing_procs.size()) : 0;
    return is_prefix;
}

tobjectdef* tobjectdef::create(tobjectkind kind, std::string_view name, tobjectdef* parent)
{
    auto* def = create_registered<tobjectdef>(dk_object);
    def->object_kind = kind;
    def->object_name = upper_shortstring(name);
    def->object_real_name = name;
    def->member_table = arena_new<tobjectsymtable>(def, name, active_settings.pack_records);
    // This comes last because `set_parent` looks at the kind and changes the size of the member
    // table.
    def->set_parent(parent);
    return def;
}

bool tobjectdef::is_aligned_like_record() const
{
    // Classes, interfaces, and objects packed to bytes or bits are excluded: the VMT pointer does
    // not raise their field alignment, and `finish_layout` does not pad them.
    return object_kind == obk_object && member_table->packing != packing_bytes && !is_bitpacked();
}

void tobjectdef::set_parent(tobjectdef* new_parent)
{
    if (parent || !new_parent)
        return;
    parent = new_parent;
    object_options.add(parent->object_options & inherited_options);
    // An interface has no instance data, so it takes over only the parent and the inherited
    // options.
    if (is_any_interface())
        return;

    const bool inherits_vmt_pointer = parent->object_options.has(oo_vmt_pointer);
    // When both types already have a VMT pointer, the instance still holds just one, the parent's.
    // With pointers of 8 bytes, an own size of 8 and a parent of 24 give 8 - 8 + 24 = 24.
    const int32_t shared_size = inherits_vmt_pointer && object_options.has(oo_vmt_pointer) ? target_pointer_size : 0;
    member_table->set_data_size(member_table->data_size - shared_size + parent->member_table->data_size);
    if (is_aligned_like_record())
        member_table->field_alignment = std::max(member_table->field_alignment, parent->member_table->field_alignment);
    // A class gets the flag even if its parent does not have it.
    if (inherits_vmt_pointer || object_kind == obk_class) {
        vmt_pointer_offset = parent->vmt_pointer_offset;
        object_options.add(oo_vmt_pointer);
    }
}

void tobjectdef::insert_vmt_field()
{
    if (is_any_interface())
        return;
    // The pointer may have come from the parent through `set_parent`, so a caller must test the
    // option first; a second pointer is an internal error.
    if (object_options.has(oo_vmt_pointer))
        report_internal_error(12345);
    // The pointer goes behind the fields placed so far. With a size of 10 and a padding alignment
    // of 4 it lands at 12. A target that requires proper alignment and has pointers of 8 bytes
    // moves it on to 16, and the size becomes 24.
    vmt_pointer_offset = align_up(member_table->data_size, member_table->padding_alignment);
    if (target_has(tf_requires_proper_alignment))
        vmt_pointer_offset = align_up(vmt_pointer_offset, target_pointer_size);
    member_table->set_data_size(vmt_pointer_offset + target_pointer_size);
    if (is_aligned_like_record())
        member_table->field_alignment = std::max<int8_t>(member_table->field_alignment, target_pointer_size);
    object_options.add(oo_vmt_pointer);
}

void tobjectdef::finish_layout()
{
    if (!is_aligned_like_record())
        return;
    // C layout pads for the fields that it has placed, which leaves out the parent's and the VMT pointer.
    if (member_table->packing == packing_c)
        member_table->padding_alignment = std::max(member_table->padding_alignment, member_table->field_alignment);
    // The padding alignment must have its final value here, since the size is rounded only now.
    member_table->align_record_size();
}

void tobjectdef::check_forward_resolved()
{
    if (!is_any_interface())
        member_table->check_forward_declarations();
    if (object_options.has(oo_forward)) {
        emit_message(msg::forward_class_not_resolved, object_real_name);
        // Clearing the flag keeps a second call from reporting the same class again.
        object_options.remove(oo_forward);
    }
}

tprocdef* tobjectdef::find_destructor() const
{
    // The walk starts at the type itself, so its own destructor is found before an inherited one.
    // The result is null when no type in the chain declares one.
    for (const tobjectdef* object = this; object; object = object->parent)
        for (const tsym* member : object->member_table->sym_list)
            if (member->sym_kind == symkind_proc)
                if (tprocdef* destructor = as<tprocsym>(member)->find_overload_by_proc_kind(pk_destructor))
                    return destructor;
    return nullptr;
}

TImplementedInterface* tobjectdef::find_implemented_interface(const tobjectdef* interface) const
{
    // Only the list of this class is searched. A caller that also wants the interfaces of the
    // ancestors must walk `parent` itself.
    const auto found = std::ranges::find(implemented_interfaces, interface, &TImplementedInterface::interface_def);
    return found == implemented_interfaces.end() ? nullptr : *found;
}

int32_t tobjectdef::get_vmt_method_offset(int32_t index) const
{
    // An interface table starts directly with its methods. With pointers of 8 bytes, the method of
    // index 2 is at 16 in an interface, at 64 in a class and at 28 in an old-style object.
    const int32_t header_size = is_interface(this) ? 0
                                : is_class(this)   ? class_vmt_header_size
                                                   : object_vmt_header_size;
    return header_size + index * target_pointer_size;
}

std::string tobjectdef::get_vmt_mangled_name() const
{
    if (!object_options.has(oo_vmt_pointer))
        emit_message(msg::object_has_no_vmt, object_real_name);
    // The label is returned even after the error, so that compilation can go on.
    return make_mangled_name("VMT", owner, object_name);
}

// A class has one initialisation table for each ancestor, chained through the VMTs; an old-style object has just one.
bool tobjectdef::members_need_init() const
{
    return member_table->compute_needs_init_final() ||
           (object_kind == obk_object && parent && parent->members_need_init());
}

std::string tobjectdef::get_type_name() const
{
    if (this == object_being_declared)
        return "<Currently Parsed Class>";
    return type_sym && !type_sym->declared_name.starts_with('$') ? type_sym->declared_name : object_real_name;
}

int32_t tobjectdef::get_size() const
{
    // For a class or interface this is the size of a variable, not of an instance. The instance
    // size is `member_table->data_size`.
    return is_held_by_reference() ? target_pointer_size : member_table->data_size;
}

int32_t tobjectdef::get_alignment() const
{
    return is_held_by_reference() ? target_pointer_size : member_table->field_alignment;
}

bool tobjectdef::needs_init_table() const
{
    switch (object_kind) {
    case obk_class:
    case obk_cpp_class:
    case obk_dispinterface: return false;
    case obk_object: return members_need_init();
    case obk_com_interface: return true;
    // A CORBA interface is managed only if it descends from IUnknown. While no root interface is
    // known the pointer is null, and `is_related` then returns false.
    case obk_corba_interface: return is_related(root_interface_def);
    default: report_internal_error(200108267);
    }
}

bool tobjectdef::is_related(const tdef* ancestor) const
{
    // Types are compared by identity, beginning with this one, so a type is related to itself. A
    // distinct copy takes the parent of its original, which makes the two unrelated to each other.
    for (const tobjectdef* object = this; object; object = object->parent)
        if (object == ancestor)
            return true;
    return false;
}

tdef* tobjectdef::get_copy()
{
    auto* copy = create_registered<tobjectdef>(dk_object);
    copy->borrow_members_of(*this);
    copy->object_kind = object_kind;
    copy->parent = parent;
    copy->object_name = object_name;
    copy->object_real_name = object_real_name;
    copy->object_options = object_options;
    copy->vmt_pointer_offset = vmt_pointer_offset;
    copy->virtual_methods = virtual_methods;
    copy->iid = iid;
    copy->iid_text = iid_text;
    // Each entry is cloned, so that setting offsets in one type does not change the other. The
    // interface definitions they point to are shared.
    for (const TImplementedInterface* entry : implemented_interfaces)
        copy->implemented_interfaces.push_back(entry->get_copy_of_interface());
    return copy;
}

void tobjectdef::build_unitref()
{
    tabstractrecorddef::build_unitref();
    encode_unitref(parent_ref, parent);
    for (TImplementedInterface* entry : implemented_interfaces)
        encode_unitref(entry->interface_def_ref, entry->interface_def);
}

void tobjectdef::resolve_unitref()
{
    tabstractrecorddef::resolve_unitref();
    parent = decode_unitref<tobjectdef>(parent_ref);
    for (TImplementedInterface* entry : implemented_interfaces)
        entry->interface_def = decode_unitref<tobjectdef>(entry->interface_def_ref);

    // A root type has no parent, but neither has a distinct copy of it, which also keeps the name
    // TOBJECT or IUNKNOWN. Without the second test the copy could replace the real root.
    if (parent || original_def)
        return;
    if (object_kind == obk_class && object_name == "TOBJECT")
        root_class_def = this;
    else if (object_kind == obk_com_interface && object_name == "IUNKNOWN")
        root_interface_def = this;
}

// The entry has no field for the packing. It equals the padding alignment, except in C layout, where it no longer
// matters once the fields are placed, and in bit packing, which is therefore stored in the padding alignment's place.
void tobjectdef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    file.enumeration(object_kind, obk_dispinterface);
    file.expect(stored_object_kinds.has(object_kind));
    file.shortstring(object_real_name);
    int32_t data_size = 0;
    int8_t packing = 0;
    // On reading there is no member table yet, because creating it takes the packing. Both values
    // therefore pass through locals, and the table is made once they are known.
    if (!file.is_reading()) {
        data_size = member_table->data_size;
        packing = is_bitpacked() ? packing_bits : member_table->padding_alignment;
    }
    file.dword(data_size);
    file.expect(data_size >= 0);
    file.byte(packing);
    if (file.is_reading()) {
        object_name = upper_shortstring(object_real_name);
        member_table = arena_new<tobjectsymtable>(this, object_real_name, packing);
        // The size is set from the file and not computed from fields; the entries of the members
        // follow only after this entry is closed.
        member_table->set_data_size(data_size);
    }
    file.byte(member_table->field_alignment);
    file.dword(vmt_pointer_offset);
    // The pointer to the VMT lies inside the instance, or at 0 where there is none.
    file.expect(vmt_pointer_offset >= 0 && vmt_pointer_offset <= data_size);
    file.reference<tobjectdef>(parent_ref, ur_nil_allowed);
    file.small_set(object_options);
    // These conditions rest on the kind transferred above, so reading and writing agree on which
    // fields are present.
    if (is_any_interface()) {
        file.guid(iid);
        file.shortstring(iid_text);
    }
    if (can_implement_interfaces())
        transfer_implemented_interfaces(file);
    if (def_options.has(df_distinct_copy))
        file.reference<tobjectdef>(original_def_ref, ur_required);
    file.close_entry(ue_objectdef);
    // A distinct copy stores the reference to its original instead of a member table.
    if (!def_options.has(df_distinct_copy))
        member_table->transfer_entries(file);
}

void tobjectdef::transfer_implemented_interfaces(Tcompilerppufile& file)
{
    // This must agree with the fields below: three dwords take 12 bytes and the reference the
    // other 4.
    constexpr size_t stored_entry_size = 16;
    file.count(implemented_interfaces, cw_dword, stored_entry_size);
    for (TImplementedInterface*& entry : implemented_interfaces) {
        // The interface stays null until `resolve_unitref` decodes the reference. Name mappings,
        // implementing methods and `vtable_owner` are not stored, so a loaded entry has them
        // empty.
        if (file.is_reading())
            entry = TImplementedInterface::create(nullptr);
        file.reference<tobjectdef>(entry->interface_def_ref, ur_required);
        file.dword(entry->io_offset);
        // A class of another unit converted to an interface that it delegates must load the field.
        file.dword(entry->entry_type);
        file.expect(entry->entry_type == standard_interface_entry || entry->entry_type == field_interface_entry);
        file.dword(entry->field_offset);
    }
}
