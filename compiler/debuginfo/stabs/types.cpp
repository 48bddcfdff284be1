// The stabs of types. A type is written after those that it is made of, except where they refer back to it.
#include "asm/imported_data.h"
#include "base/messages.h"
#include "debuginfo/stabs/stabs_writer.h"
#include "symbols/def_utils.h"

#include <algorithm>

namespace {

// The name is null for the second number of a class, whose text then starts with the colon:
// TFOO:Tt7=s... for the structure is followed by :Tt8=*7.
TaiPtr create_type_stab(const tdef& def, const ttypesym* name, int32_t number, const std::string& type_string)
{
    std::string text = name ? stabs_symbol_name(*name) + ":" : ":";
    text += stabs_type_prefix(def);
    return create_stabs(text + std::to_string(number) + "=" + type_string, n_type);
}

// The types that debuggers know by a negative number.
std::string_view builtin_type_string(tordkind kind)
{
    switch (kind) {
    case ord_char: return "-20;";
    case ord_boolean: return "-21;";
    case ord_wordbool: return "-22;";
    case ord_longbool: return "-23;";
    case ord_widechar: return "-30;";
    case ord_int64:
    case ord_currency: return "-31;";
    case ord_qword:
    case ord_qwordbool: return "-32;";
    default: return {};
    }
}

// The values count: they are indexes into visibility_marks in field_pieces, and method_piece
// writes them as digits.
enum StabVisibility : uint8_t { stab_private, stab_protected, stab_public };

StabVisibility visibility_of(const tsym& member)
{
    if (member.sym_options.has_any({sp_protected, sp_strict_protected}))
        return stab_protected;
    return member.sym_options.has_any({sp_private, sp_strict_private}) ? stab_private : stab_public;
}

// As C++ compilers spell them in the name of a method: each type's name behind its length.
std::string parameter_type_names(const tprocdef& method)
{
    // The index is param_kind, so the entries have to follow the order of its values. An untyped
    // parameter with the empty name adds nothing to the text.
    constexpr std::string_view untyped_names[] = {"", "const", "var", "out"};
    std::string text;
    for (const tparavarsym* parameter : method.para_list) {
        const tdef& type = *parameter->var_type;
        std::string_view name = "unnamedtype";
        if (type.def_kind == dk_formal)
            name = untyped_names[parameter->param_kind];
        else if (type.type_sym)
            name = stabs_symbol_name(*type.type_sym);
        // Two parameters of the types LONGINT and BYTE give 7LONGINT4BYTE.
        if (!name.empty())
            text += std::to_string(name.size()).append(name);
    }
    return text;
}

} // namespace

std::string_view stabs_type_prefix(const tdef& def)
{
    constexpr enum_set<tdefkind> tagged_kinds{dk_record, dk_string, dk_enum, dk_object, dk_file};
    return tagged_kinds.has(def.def_kind) ? "Tt" : "t";
}

// The first request settles the number for good. It also marks the type as referenced, so that a
// number used in a stab gets its definition.
int32_t TDebugInfoStabs::get_stabs_type_number(tdef* def)
{
    const auto [entry, is_new] = type_numbers.try_emplace(def);
    if (is_new) {
        // A class takes two numbers and the entry keeps the second: after six numbers def_count
        // goes to 8, the reference is 8, and get_stabs_class_number gives 7 for the structure. A
        // record would take 7 alone.
        entry->second = def_count += is_implicit_pointer_object(def) ? 2 : 1;
        mark_referenced(def);
    }
    return entry->second;
}

int32_t TDebugInfoStabs::get_stabs_class_number(tdef* def)
{
    return get_stabs_type_number(def) - (is_implicit_pointer_object(def) ? 1 : 0);
}

// If TPARENT has a field of its descendant TCHILD, this is called for TCHILD while TPARENT is half
// written. TCHILD then goes back to the queue, and TPARENT refers to it by its number alone.
void TDebugInfoStabs::describe_def(TAsmList& list, tdef& def)
{
    if (def.def_options.has(df_generic_template))
        return;
    // A debugger needs the whole of an ancestor before it reads a descendant.
    for (const tdef* ancestor = def.get_parent_def(); ancestor; ancestor = ancestor->get_parent_def())
        if (state_of(ancestor) == dbg_writing)
            return postpone(&def);

    // Circles end because def is already marked as being written. If the record TNODE is 7 and
    // holds a pointer to itself with the number 8, the pointer is written first, as :t8=*7, and
    // refers ahead to the record.
    write_needed_defs(list, def);
    if (def.def_kind == dk_object) {
        write_object_stabs(list, as<tobjectdef>(def));
    } else if (def.def_kind != dk_proc) {
        // Routines are left out, because the number of a method is defined inside the stab of its
        // object, by method_piece.
        const int32_t number = get_stabs_type_number(&def);
        list.concat(create_type_stab(def, def.type_sym, number, build_stabs_type_string(def)));
    }
}

void TDebugInfoStabs::write_needed_defs(TAsmList& list, tdef& def)
{
    // A part may be null, as the element type of a set can be; write_def_debuginfo passes over it.
    const auto write = [&](std::initializer_list<tdef*> parts) {
        for (tdef* part : parts)
            write_def_debuginfo(list, part);
    };
    switch (def.def_kind) {
    case dk_array: return write({as<tarraydef>(def).element_def, as<tarraydef>(def).range_def});
    case dk_pointer: return write({as<tpointerdef>(def).pointed_def});
    case dk_set: return write({as<tsetdef>(def).element_def});
    case dk_enum: return write({as<tenumdef>(def).base_def});
    case dk_file: return write({longint_def, byte_def, char_def});
    case dk_float: return write({longint_def});
    case dk_classref: return write({pvmt_def});
    case dk_string:
        if (has_string_kind(&def, {sk_wide, sk_unicode}))
            return write({widechar_def});
        return write({char_def, byte_def, is_longstring_def(&def) ? ulong_def : nullptr});
    case dk_proc:
    case dk_procvar: return write_signature_defs(list, as<tabstractprocdef>(def));
    case dk_object: write_ancestry_defs(list, as<tobjectdef>(def)); [[fallthrough]];
    case dk_record: return write_member_defs(list, as<tabstractrecorddef>(def));
    default: return;
    }
}

void TDebugInfoStabs::write_signature_defs(TAsmList& list, const tabstractprocdef& routine)
{
    // The result type is written in any case, but of the types in the routine's own tables only
    // those that something has referred to.
    write_def_debuginfo(list, routine.result_def);
    for (const TSymtable* table : tables_of_routine(routine))
        write_symtable_defs_debuginfo(list, *table);
}

void TDebugInfoStabs::write_member_defs(TAsmList& list, const tabstractrecorddef& def)
{
    for (tsym* member : def.member_table->sym_list)
        if (const tfieldvarsym* field = as_instance_field(member))
            write_def_debuginfo(list, field->var_type);
    for (tsym* member : def.member_table->sym_list)
        if (member->sym_kind == symkind_proc)
            for (const tprocdef* method : as<tprocsym>(member)->procdef_list)
                write_signature_defs(list, *method);
}

void TDebugInfoStabs::write_ancestry_defs(TAsmList& list, const tobjectdef& object)
{
    write_def_debuginfo(list, vtblarray_def);
    // The walk covers the interfaces of the ancestors too. At the root the parent is null, which
    // write_def_debuginfo ignores.
    for (const tobjectdef* level = &object; level; level = level->parent) {
        for (const TImplementedInterface* implemented : level->implemented_interfaces)
            write_def_debuginfo(list, implemented->interface_def);
        write_def_debuginfo(list, level->parent);
    }
}

void TDebugInfoStabs::write_object_stabs(TAsmList& list, tobjectdef& object)
{
    // The two stabs use the pair of numbers that get_stabs_type_number set aside: variables of a
    // class refer to structure + 1, while descendants refer to structure.
    const int32_t structure = get_stabs_class_number(&object);
    list.concat(create_type_stab(object, object.type_sym, structure, object_type_string(object)));
    if (is_implicit_pointer_object(&object))
        list.concat(create_type_stab(object, nullptr, structure + 1, compose("*", structure)));
    // A VMT that the image takes from a package has no address that a stab could give.
    if (object.object_options.has(oo_vmt_pointer) && object.owner && !object.owner->name.empty() &&
        !is_imported_data(object.get_vmt_mangled_name())) {
        const std::string text =
            compose("vmt_", stabs_symtable_name(*object.owner), object.object_name, ":S", vtbl_ptr_type_def);
        list.concat(create_stabs(text, n_data, 0, object.get_vmt_mangled_name()));
    }
}

std::string TDebugInfoStabs::build_stabs_type_string(tdef& def)
{
    switch (def.def_kind) {
    case dk_ord: return ordinal_type_string(as<torddef>(def));
    case dk_enum: return enum_type_string(as<tenumdef>(def));
    case dk_float: return float_type_string(as<tfloatdef>(def));
    case dk_string: return string_type_string(as<tstringdef>(def));
    case dk_array: return array_type_string(as<tarraydef>(def));
    case dk_file: return file_type_string(def);
    case dk_record: return compose("s", def.get_size(), field_pieces(as<trecorddef>(def)), ";");
    case dk_pointer: return compose("*", as<tpointerdef>(def).pointed_def);
    case dk_procvar: return compose("*f", as<tprocvardef>(def).result_def);
    case dk_classref: return compose(pvmt_def);
    case dk_set: {
        tdef* element = as<tsetdef>(def).element_def;
        // The size is in bits: a set of 32 bytes over type 5 gives @s256;S5. A set without an
        // element type is described as a set of bytes.
        return compose("@s", def.get_size() * 8, ";S", element ? element : byte_def);
    }
    // A type that is defined as itself is void.
    case dk_formal:
    case dk_variant:
    case dk_undefined: return compose(&def, ";");
    default: report_internal_error(200512203);
    }
}

std::string TDebugInfoStabs::ordinal_type_string(torddef& def)
{
    if (def.ord_kind == ord_untyped)
        return compose(&def);
    // The bounds are cut to 32 bits. The 4294967295 of a dword becomes -1, and debuggers read the
    // range from 0 to -1 as an unsigned integer. Types of 64 bits would lose half of each bound,
    // so they go by a builtin number or, for Valgrind, by a fixed range.
    auto low = static_cast<int32_t>(def.low_value.value);
    auto high = static_cast<int32_t>(def.high_value.value);
    if (!active_settings.has(gs_valgrind)) {
        if (const std::string_view builtin = builtin_type_string(def.ord_kind); !builtin.empty())
            return std::string(builtin);
        // gdb gives any subrange but those of the whole integer types the size of an Integer, so a narrower one
        // such as -5..5 in a byte states its size, as narrow enumerations do.
        if (const int64_t size = def.get_size(); size != 4)
            return compose("@s", size * 8, ";r", &def, ";", low, ";", high, ";");
    } else if (is_boolean_def(&def) || is_64bit_ordinal_def(&def) || def.ord_kind == ord_dword) {
        // Valgrind knows only subranges.
        low = 0;
        high = is_boolean_def(&def) ? 255 : -1;
    }
    // A range over its own number is a base type and not a part of another one: a LongInt with the
    // number 2 gives r2;-2147483648;2147483647;. A byte with the number 3 has left above as
    // @s8;r3;0;255;.
    return compose("r", &def, ";", low, ";", high, ";");
}

std::string TDebugInfoStabs::enum_type_string(const tenumdef& def)
{
    // Only a size other than 4 bytes is stated. RED and GREEN in one byte give
    // @s8;eRED:0,GREEN:1,; with a comma after the last element too.
    std::string text = def.get_size() == 4 ? "e" : compose("@s", def.get_size() * 8, ";e");
    for (const tenumsym* element = def.first_enum; element; element = element->next_enum)
        text += compose(stabs_symbol_name(*element), ":", element->value, ",");
    return text + ";";
}

std::string TDebugInfoStabs::float_type_string(const tfloatdef& def)
{
    if (def.float_kind == fk_float128)
        report_internal_error(200509261);
    // A range with a positive lower bound and the upper bound 0 means a real type of that many
    // bytes: a double over type 2 gives r2;8;0;. A type that is not a hardware float has its size
    // negated.
    return compose("r", longint_def, ";", is_hardware_float_def(&def) ? def.get_size() : -def.get_size(), ";0;");
}

std::string TDebugInfoStabs::string_type_string(const tstringdef& def)
{
    int64_t length = def.string_length;
    switch (def.string_kind) {
    case sk_short:
        // Length 0 stands for the longest short string. For 20 characters the size is 21 bytes:
        // the length takes bits 0 to 7, and the text starts at bit 8 and has 160 bits.
        length = length == 0 ? max_shortstring_length : length;
        return compose("s", length + 1, "length:", byte_def, ",0,8;st:ar", byte_def, ";1;", length, ";", char_def,
                       ",8,", length * 8, ";;");
    case sk_long:
        return compose("s", length + 5, "length:", ulong_def, ",0,32;dummy:", byte_def, ",32,8;st:ar", ulong_def, ";1;",
                       length, ";", char_def, ",40,", length * 8, ";;");
    case sk_ansi: return compose("*", char_def);
    default: return compose("*", widechar_def);
    }
}

// A dynamic array variable holds a pointer to its first element, so it is described as a pointer to an array 0..0,
// which has a number of its own.
std::string TDebugInfoStabs::array_type_string(const tarraydef& def)
{
    // The inner number comes straight from def_count and has no entry in type_numbers, so this
    // text is the only place that defines it. After 12 numbers, elements of type 5 with the range
    // type 2 give *13=ar2;0;0;5.
    if (is_dynamic_array(&def))
        return compose("*", ++def_count, "=ar", def.range_def, ";0;0;", def.element_def);
    const std::string range = compose("r", def.range_def, ";", def.low_range, ";", def.high_range, ";");
    // A bitpacked array states its bits in all and not its element type: elements 1 to 10 of 3
    // bits each, over range type 2, give @s30;@S;Sr2;1;10;. A plain one with elements of type 5
    // gives ar2;1;10;5.
    if (is_bitpacked_array(&def))
        return compose("@s", def.get_element_count() * def.get_element_packed_bit_size(), ";@S;S", range);
    return compose("a", range, def.element_def);
}

std::string TDebugInfoStabs::file_type_string(const tdef& def)
{
    // Offsets and sizes are in bits, and each field starts where the one before ends: _PRIVATE at
    // 96 has 256 bits, so USERDATA starts at 352. They are fixed here and not derived from def, so
    // a change to the layout of files has to be made here too.
    tdef* const integer = longint_def;
    // clang-format off
    return compose("s", def.get_size(),
                   "HANDLE:", integer, ",0,32;",
                   "MODE:", integer, ",32,32;",
                   "RECSIZE:", integer, ",64,32;",
                   "_PRIVATE:ar", integer, ";1;32;", char_def, ",96,256;",
                   "USERDATA:ar", integer, ";1;16;", byte_def, ",352,128;",
                   "NAME:ar", integer, ";0;255;", char_def, ",480,2048;;");
    // clang-format on
}

std::string TDebugInfoStabs::object_type_string(tobjectdef& object)
{
    // Only what the object adds itself is listed. Inherited members come through the parent, which
    // is named by the number of its structure and not by that of the reference.
    std::string text = compose("s", object.member_table->data_size);
    if (object.parent)
        text += compose("!1,020,", get_stabs_class_number(object.parent), ";"); // one public base, at offset 0
    text += field_pieces(object);
    // The offset is turned into bits: with the pointer at byte 4, structure 7 and vtblarray_def 9,
    // the piece reads $vf7:9,32;.
    if (introduces_vmt_pointer(object))
        text += compose("$vf", get_stabs_class_number(&object), ":", vtblarray_def, ",",
                        int64_t{object.vmt_pointer_offset} * 8, ";");
    for (const tsym* member : object.member_table->sym_list)
        if (member->sym_kind == symkind_proc)
            text += method_piece(*as<tprocsym>(member));
    if (!object.object_options.has(oo_vmt_pointer))
        return text + ";";

    // The loop cannot run past the root: a level that has the VMT pointer without introducing it
    // has a parent with the pointer.
    tobjectdef* vmt_owner = &object;
    while (!introduces_vmt_pointer(*vmt_owner))
        vmt_owner = vmt_owner->parent;
    return text + compose(";~%", get_stabs_class_number(vmt_owner), ";");
}

std::string TDebugInfoStabs::field_pieces(const tabstractrecorddef& def)
{
    constexpr std::string_view visibility_marks[] = {"/0", "/1", ""};
    constexpr int64_t largest_size = 0x0FFFFFFF; // its bits can still be counted in 31
    std::string text;
    for (tsym* member : def.member_table->sym_list) {
        const tfieldvarsym* field = as_instance_field(member);
        if (!field)
            continue;
        tdef* type = field->var_type;
        // Bitpacked records count field_offset in bits already, others in bytes. A private FX of
        // type 2, four bytes long at byte 4, gives FX:/02,32,32;.
        const int64_t offset = int64_t{field->field_offset} * (def.is_bitpacked() ? 1 : 8);
        const int64_t size =
            def.is_bitpacked() ? type->get_packed_bit_size() : std::min<int64_t>(type->get_size(), largest_size) * 8;
        text += compose(stabs_symbol_name(*field), ":", visibility_marks[visibility_of(*field)], type, ",", offset, ",",
                        size, ";");
    }
    return text;
}

// Only the first overload is described.
std::string TDebugInfoStabs::method_piece(const tprocsym& method)
{
    tprocdef* routine = method.procdef_list.front();
    const std::string_view kind = routine->proc_kind == pk_constructor  ? "__ct__"
                                  : routine->proc_kind == pk_destructor ? "__dt__"
                                                                        : "";
    // A public method ADD with the number 12, result type 2 and one LONGINT parameter gives
    // ADD::12=##2;:7LONGINT;2A.; where the text after the equals sign defines the number 12.
    const std::string text = compose(stabs_symbol_name(method), "::", routine, "=##", routine->result_def, ";:", kind,
                                     parameter_type_names(*routine), ";", int{visibility_of(method)}, "A");
    if (!routine->proc_options.has(po_virtual))
        return text + ".;";
    // A virtual method ends in its index and the structure number of its class: index 3 in class 7
    // gives *3;7;; in place of the .; above.
    return text + compose("*", routine->index_number, ";", get_stabs_class_number(routine->owner_class), ";;");
}
