// Records, and the handling of the member table that they share with object types.
//
// A distinct copy borrows the table of its original, which may belong to another unit and carry that unit's ids. So
// the entry of a copy holds a reference to the original in place of the table, and no pass enters the table twice.

#include "symbols/defs/record_def.h"

#include "base/text/text.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"

bool tabstractrecorddef::is_bitpacked() const
{
    return member_table->is_bitpacked_table();
}

TSymtable* tabstractrecorddef::get_symtable(DefTableKind kind) const
{
    return kind == dt_members ? member_table : nullptr;
}

void tabstractrecorddef::borrow_members_of(tabstractrecorddef& original)
{
    original_def = original.original_def ? original.original_def : &original;
    member_table = original.member_table;
    def_options.add(df_distinct_copy);
}

void tabstractrecorddef::build_unitref()
{
    tstoreddef::build_unitref();
    if (original_def)
        encode_unitref(original_def_ref, original_def);
    else
        member_table->build_table_unitrefs();
}

void tabstractrecorddef::build_implementation_unitref()
{
    if (!original_def)
        member_table->build_implementation_table_unitrefs();
}

void tabstractrecorddef::resolve_unitref()
{
    tstoreddef::resolve_unitref();
    if (!def_options.has(df_distinct_copy)) {
        member_table->resolve_table_unitrefs();
        return;
    }
    original_def = decode_unitref<tabstractrecorddef>(original_def_ref);
    if (original_def->def_kind != def_kind || original_def->def_options.has(df_distinct_copy))
        report_damaged_unit_file();
    member_table = original_def->member_table;
}

void tabstractrecorddef::resolve_implementation_unitref()
{
    if (!original_def)
        member_table->resolve_implementation_table_unitrefs();
}

trecorddef* trecorddef::create(tabstractrecordsymtable* table)
{
    auto* def = create_registered<trecorddef>(dk_record);
    def->member_table = table;
    table->owner_def = def;
    return def;
}

int32_t trecorddef::get_size() const
{
    return member_table->data_size;
}

int32_t trecorddef::get_alignment() const
{
    return member_table->field_alignment;
}

bool trecorddef::needs_init_table() const
{
    return member_table->compute_needs_init_final();
}

tdef* trecorddef::get_copy()
{
    auto* copy = create_registered<trecorddef>(dk_record);
    copy->borrow_members_of(*this);
    copy->is_union = is_union;
    return copy;
}

void trecorddef::resolve_unitref()
{
    tabstractrecorddef::resolve_unitref();
    if (!guid_record_def && owner->name == "SYSTEM" && equal_nocase(get_type_display_name(), "TGUID"))
        guid_record_def = this;
}

void trecorddef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    if (def_options.has(df_distinct_copy)) {
        file.reference<tabstractrecorddef>(original_def_ref, ur_required);
        return file.close_entry(ue_recorddef);
    }
    if (file.is_reading()) {
        member_table = trecordsymtable::create(packing_default);
        member_table->owner_def = this;
    }
    file.byte(member_table->padding_alignment);
    file.byte(member_table->field_alignment);
    file.byte(member_table->record_alignment);
    file.byte(member_table->packing);
    int32_t data_size = member_table->data_size;
    file.dword(data_size);
    file.expect(data_size >= 0);
    if (file.is_reading())
        member_table->set_data_size(data_size);
    file.close_entry(ue_recorddef);
    member_table->transfer_entries(file);
}
