// The fields of records and objects. Each is given its place as soon as it has been read. The variants of a record
// are laid out in a table of their own, all from offset 0, which is then merged into the record.
#include "base/messages.h"
#include "base/scoped_value.h"
#include "codegen/routine/variables.h"
#include "nodes/node.h"
#include "parser/declarations/declaring.h"
#include "parser/declarations/scope_guards.h"
#include "parser/declarations/variables.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "parser/routine_header/routine_directives.h"
#include "parser/types/declaration_state.h"
#include "parser/types/generics.h"
#include "parser/types/type_parser.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"

#include <algorithm>

namespace {

using FieldGroup = std::vector<tfieldvarsym*>;

// END closes a record or object and a right parenthesis closes a variant. Before either, the
// semicolon behind the last field or variant may be left out.
bool at_end_of_fields()
{
    return cur_token == tk_end || cur_token == tk_rparen;
}

// Types are read outside the scope of the fields, which would hide names and swallow the elements of an enumeration.
// A generic's table has to stay, for its type parameters.
tdef* read_type_outside(tabstractrecordsymtable& table)
{
    suspended_scope outside(is_generic_or_specialisation(table.owner_def) ? nullptr : &table);
    return read_type(directives_by_caller);
}

// The name is declared before its type is known. Until the caller sets the type and lays the field
// out, it has error_def and no place.
tfieldvarsym* declare_field(tabstractrecordsymtable& table)
{
    const DeclaredIdentifier name = read_declared_identifier();
    return declare(table, tfieldvarsym::create(name.spelled, pmk_value, error_def), name.position);
}

void make_static(tfieldvarsym& field)
{
    // A static field takes no room in the object. Its value lives in a static variable made here,
    // in the table that holds the object type itself. The variable copies the field's type, so
    // set_var_type must have run before.
    field.sym_options.add(sp_static);
    tstaticvarsym* storage = tstaticvarsym::create(field.get_static_variable_name(), pmk_value, field.var_type);
    storage->sym_options = {sp_public};
    declare(*field.owner->owner_def->owner, storage, field.decl_pos);
    emit_uninitialised_var(*storage);
}

// Reported at the first name of the group: by now the scanner has gone on to the next declaration.
void check_published(const FieldGroup& group, const tdef* type)
{
    const tfileposition& position = group.front()->decl_pos;
    // A group whose type is no class is reported once and becomes public as a whole. A class
    // without type information is reported too, but its fields stay published.
    if (!is_class(type)) {
        emit_message_at(position, msg::only_class_fields_published);
        for (tfieldvarsym* field : group) {
            field->sym_options.remove(sp_published);
            field->sym_options.add(sp_public);
        }
    } else if (!as<tobjectdef>(type)->object_options.has(oo_published) && !active_settings.has(df_delphi)) {
        emit_message_at(position, msg::published_class_needs_type_info);
    }
}

// Reads the type and all up to the next declaration.
tdef* parse_field_type(tabstractrecordsymtable& table, tsymoptions& hints)
{
    // Symbols made while the type is read must not take on the visibility of the section. The old
    // options are back on return, when parse_field_group tests them for published.
    scoped_value visibility(current_symbol_options, tsymoptions{sp_public});
    tdef* type = read_type_outside(table);
    const bool is_past_semicolon = parse_anonymous_procvar_directives(type);
    // Variants share their bytes, so storing a field of one could overwrite the reference held by
    // a managed field of another.
    if (in_variant_part && type->needs_init_table() && !is_class(type))
        emit_message(msg::managed_type_in_variant_part);
    parse_hint_directives(hints);
    // The directives of a procedural type may have taken the semicolon already, and a second one
    // must not be demanded then.
    if (!is_past_semicolon && !at_end_of_fields())
        expect_token(tk_semicolon);
    if (tprocvardef* procedure_type = as_anonymous_procedure_type(type))
        complete_procedure_type(*procedure_type);
    return type;
}

void parse_field_group(tabstractrecordsymtable& table, FieldOwner owner)
{
    // In "a, b: Integer" both names are declared first. They get their type and their place in the
    // loop at the end, in the order in which they were written.
    FieldGroup group;
    do
        group.push_back(declare_field(table));
    while (accept_token(tk_comma));
    expect_token(tk_colon);
    tsymoptions hints;
    tdef* type = parse_field_type(table, hints);

    // STATIC stands behind the semicolon that parse_field_type has consumed and needs one of its
    // own, as in "x: Integer; static;". In a record, or where the setting is off, the word is not
    // consumed and can name the next field.
    const bool is_static =
        owner == FieldOwner::object && active_settings.has(ms_static_keyword) && accept_token(tk_static);
    if (is_static)
        expect_token(tk_semicolon);
    if (current_symbol_options.has(sp_published))
        check_published(group, type);
    for (tfieldvarsym* field : group) {
        field->set_var_type(type);
        field->sym_options.add(hints);
        if (is_static)
            make_static(*field);
        else
            table.layout_field(field);
    }
}

bool at_tag_field_name()
{
    if (cur_token != tk_id)
        return false;
    // An identifier is the name of a tag field unless it is found as a type or a unit: "case
    // Integer of" has no tag field, "case kind: Integer of" has one. An unknown name counts as a
    // tag field.
    const tsym* symbol = lookup_type_symbol(token_text).sym;
    return !symbol || (symbol->sym_kind != symkind_type && symbol->sym_kind != symkind_unit);
}

void parse_variant_tag(tabstractrecordsymtable& record)
{
    tfieldvarsym* tag = at_tag_field_name() ? declare_field(record) : nullptr;
    if (tag)
        expect_token(tk_colon);
    tdef* type = read_type(directives_read_here);
    if (tag) {
        tag->set_var_type(type);
        record.layout_field(tag);
    }
    if (!is_ordinal_def(type) || is_64bit_ordinal_def(type))
        emit_message(msg::ordinal_expected);
    expect_token(tk_of);
}

// The selectors have no effect on anything.
void parse_variant(trecordsymtable& variants)
{
    do {
        if (parse_comparison_expression()->kind != ordconstn)
            emit_message(msg::illegal_expression);
        if (accept_token(tk_pointpoint))
            parse_comparison_expression();
    } while (accept_token(tk_comma));
    expect_token(tk_colon);

    expect_token(tk_lparen);
    // A variant may be empty, as in "0: ()", but parse_field_list would report the missing name.
    if (cur_token != tk_rparen) {
        entered_scope scope(&variants);
        scoped_value inside(in_variant_part, true);
        parse_field_list(FieldOwner::record);
    }
    expect_token(tk_rparen);
}

// Leaves the table with the size and the alignments of its largest variants.
void parse_variants(trecordsymtable& variants)
{
    const int8_t initial_padding = variants.padding_alignment;
    int32_t size = 0;
    int8_t padding_alignment = initial_padding;
    int8_t field_alignment = 1;
    do {
        parse_variant(variants);
        // Each variant is laid out from offset 0 and leaves its size and alignments in the shared
        // table. They go into the maxima and are reset for the next variant: variants of 4 and 10
        // bytes give a size of 10.
        size = std::max(size, variants.data_size);
        padding_alignment = std::max(padding_alignment, std::exchange(variants.padding_alignment, initial_padding));
        field_alignment = std::max(field_alignment, std::exchange(variants.field_alignment, int8_t{1}));
        variants.set_data_size(0);
        if (!at_end_of_fields())
            expect_token(tk_semicolon);
    } while (!at_end_of_fields());

    // The maxima must be back in the table before align_record_size, because the last reset has
    // left a size of 0 there.
    variants.set_data_size(size);
    variants.padding_alignment = padding_alignment;
    variants.align_record_size();
    variants.field_alignment = field_alignment;
}

int alignment_of_variants(const tabstractrecordsymtable& record, const trecordsymtable& variants)
{
    // Bit-packed variants follow the fields directly. With C or default packing the largest field
    // alignment among the variants decides, under different upper limits; with any other packing
    // it is the record's own padding alignment.
    const talignmentrecord& limits = active_settings.alignment;
    if (record.is_bitpacked_table())
        return 1;
    if (record.packing == packing_c)
        return clamp_alignment(variants.field_alignment, limits.record_align_min, c_record_align_limit());
    if (record.packing == packing_default)
        return clamp_alignment(variants.field_alignment, limits.record_align_min, limits.max_c_record_align);
    return clamp_alignment(record.padding_alignment, limits.record_align_min, limits.record_align_max);
}

void append_variants(tabstractrecordsymtable& record, trecordsymtable& variants)
{
    // With 5 bytes of fields and an alignment of 4 the variants start at 8, and if they take 12
    // bytes the record grows to 20. The sum is made in 64 bits, so that one beyond INT32_MAX is
    // seen and does not wrap.
    const int64_t offset = align_up(int64_t{record.data_size}, alignment_of_variants(record, variants));
    if (offset + variants.data_size > INT32_MAX) {
        emit_message(msg::data_element_too_large);
        return;
    }
    record.merge_nested_record(&variants, static_cast<int32_t>(offset));
    record.set_data_size(static_cast<int32_t>(offset + variants.data_size));
    record.padding_alignment = std::max(record.padding_alignment, variants.field_alignment);
}

void parse_variant_part(tabstractrecordsymtable& record)
{
    suspended_scope outside(&record);
    parse_variant_tag(record);
    trecordsymtable* variants = trecordsymtable::create(record.packing);
    trecorddef* union_def = trecorddef::create(variants);
    union_def->is_union = true;
    parse_variants(*variants);
    append_variants(record, *variants);
    // The union type serves only to lay out the variants. It is deleted last, because
    // append_variants still reads its table.
    union_def->owner->delete_def(union_def);
}

} // namespace

void parse_field_list(FieldOwner owner)
{
    auto& table = as<tabstractrecordsymtable>(current_table());
    const bool is_record = owner == FieldOwner::record;
    // Fields of a record are public whatever section surrounds it, while those of an object keep
    // the visibility of their section.
    scoped_value visibility(current_symbol_options, is_record ? tsymoptions{sp_public} : current_symbol_options);
    scoped_value block(parser_block_kind, blk_type);

    if (cur_token != tk_id && cur_token != tk_end && cur_token != tk_case)
        expect_token(tk_id);
    // Words such as PRIVATE end the fields of an object only; in a record they can be field names.
    while (cur_token == tk_id && (is_record || !at_visibility_keyword()))
        parse_field_group(table, owner);
    if (is_record && accept_token(tk_case))
        parse_variant_part(table);
}
