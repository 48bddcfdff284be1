// With -Xv the internal linker drops the virtual methods that nothing calls. A table of virtual methods would keep
// them all, so objects describe the tables and the calls through them in the names of local symbols:
//
//     VTINHERIT_child$$parent   the child's table derives from the parent's (a root names itself)
//     VTENTRY_table$$index      the slot at that word of the table may be cleared
//     VTREF_table$$index        the section that holds the symbol reads that slot
//
// Every read counts, not only calls: a method pointer taken from a slot, an interface's wrapper that jumps through
// one, the property information that the run-time library calls a getter through. A name can be defined once in an
// object, but several sections of one object may read one slot; each further reference gets one more leading zero
// in its index, which leaves the number as it was.
#pragma once

#include <cstdint>

class TAsmList;
class TableWriter;
class tobjectdef;
class tprocinfo;

/// Whether the objects of this compilation describe their virtual tables.
bool describes_virtual_links();
/// The links of the class's table, at its start.
void write_vtable_links(TableWriter& out, const tobjectdef& object);
/// Remembers that the routine being generated reads the slot at that offset of the class's table.
void note_vmt_slot_read(const tobjectdef& owner, int32_t slot_offset);
/// A reference to the slot from the section that the list is in now.
void write_vmt_slot_reference(TAsmList& list, const tobjectdef& owner, int32_t slot_offset);
void write_vmt_slot_reference(TableWriter& out, const tobjectdef& owner, int32_t slot_offset);
/// The references that the routine noted, once each.
void write_routine_slot_references(TAsmList& list, const tprocinfo& routine);
