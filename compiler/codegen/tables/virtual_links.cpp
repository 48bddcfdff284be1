// The local symbols that let the linker drop uncalled virtual methods.
#include "codegen/tables/virtual_links.h"

#include "asm/asm_data.h"
#include "base/settings.h"
#include "base/target_info.h"
#include "codegen/tables/table_writer.h"
#include "symbols/defs/object_def.h"
#include "symbols/procinfo.h"

#include <algorithm>
#include <set>

namespace {

// Interfaces are called through tables of wrappers, and C++ classes through tables that another compiler writes.
bool has_linked_table(const tobjectdef& object)
{
    return object.object_options.has(oo_vmt_pointer) && !is_interface(&object) && !is_cpp_class(&object);
}

// The offset is counted in bytes from the start of the table and the name holds it in words: with
// 8-byte pointers, offset 24 gives an index of 3.
std::string slot_name(std::string_view prefix, const tobjectdef& owner, int32_t slot_offset)
{
    return std::string(prefix) + "_" + owner.get_vmt_mangled_name() + "$$" +
           std::to_string(slot_offset / target_pointer_size);
}

/// The first spelling of the name that this module has not defined yet.
std::string unused_spelling(std::string name)
{
    // slot_name puts its own "$$" last, so searching from the end finds the index even if the
    // mangled name of the table has a "$$" too.
    const size_t index_start = name.rfind("$$") + 2;
    // One zero is added per round, so the third reference to slot 3 in an object is spelt $$003.
    while (active_asm_data->find_asm_symbol(name))
        name.insert(index_start, 1, '0');
    return name;
}

} // namespace

bool describes_virtual_links()
{
    return active_settings.has(gs_link_vtable_pass);
}

void write_vtable_links(TableWriter& out, const tobjectdef& object)
{
    if (!describes_virtual_links() || !has_linked_table(object))
        return;
    const std::string name = object.get_vmt_mangled_name();
    // A parent without a linked table counts as no parent, and the class then names itself as a
    // root does.
    const tobjectdef* parent = object.parent && has_linked_table(*object.parent) ? object.parent : &object;
    out.local_symbol("VTINHERIT_" + name + "$$" + parent->get_vmt_mangled_name());
    // The index is taken from the byte offset of the slot, not from the position in
    // virtual_methods, so that it agrees with the one in the VTREF names.
    for (size_t index = 0; index < object.virtual_methods.size(); ++index)
        out.local_symbol(slot_name("VTENTRY", object, object.get_vmt_method_offset(static_cast<int32_t>(index))));
}

void note_vmt_slot_read(const tobjectdef& owner, int32_t slot_offset)
{
    // A read outside a routine has no list to go into and is not noted here.
    if (describes_virtual_links() && has_linked_table(owner) && active_procedure_info)
        active_procedure_info->vmt_slots_read.emplace_back(&owner, slot_offset);
}

void write_vmt_slot_reference(TAsmList& list, const tobjectdef& owner, int32_t slot_offset)
{
    if (describes_virtual_links() && has_linked_table(owner))
        list.concat(create_symbol_item_by_name(unused_spelling(slot_name("VTREF", owner, slot_offset)), st_data));
}

void write_vmt_slot_reference(TableWriter& out, const tobjectdef& owner, int32_t slot_offset)
{
    if (describes_virtual_links() && has_linked_table(owner))
        out.local_symbol(unused_spelling(slot_name("VTREF", owner, slot_offset)));
}

void write_routine_slot_references(TAsmList& list, const tprocinfo& routine)
{
    // Pairs are compared by class and offset, so a slot read twice in the routine is written once,
    // while equal offsets in two classes stay apart.
    const std::set<std::pair<const tobjectdef*, int32_t>> slots(routine.vmt_slots_read.begin(),
                                                                routine.vmt_slots_read.end());
    for (const auto& [owner, slot_offset] : slots)
        write_vmt_slot_reference(list, *owner, slot_offset);
}
