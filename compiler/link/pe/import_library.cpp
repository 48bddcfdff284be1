// A module's own import tables, in one of two forms.
//
// An import library has, for each DLL, a head object, an object for each import, and a tail object. An import pulls in
// the head, and the head the tail; the linker sorts their pieces by the members' names, which makes them one table.
// With -WI the tables are assembled with the module instead.
#include "arm/instruction.h"
#include "asm/asm_data.h"
#include "base/files/file_names.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "link/archive.h"
#include "link/coff/coff_writer.h"
#include "link/pe/import_tables.h"
#include "symbols/module.h"

namespace {

// Writes a module's import tables either as an archive of small COFF objects or as sections
// assembled with the module; generate_import_library chooses. For the archive, add_library sets
// the DLL name, which the symbols joining the objects are built from, and then writes head,
// imports and tail. The write methods share the current object and the counters, so an object must
// be ended before the next is started, and finish comes last. The other form places the labels of
// names and tables first and refers to them afterwards.
class ImportArchive {
public:
    explicit ImportArchive(const tmodule& module)
        : prefix("imp" + lower_shortstring(module.module_name)), archive(module.import_lib_file_name)
    {
    }

    void add_library(const TImportLibrary& library);
    void finish() { archive.finish(); }

private:
    void write_head_object();
    void write_import_object(const TImportSymbol& symbol);
    void write_tail_object();

    void start_object(char kind_letter);
    void end_object() { output.write_object_file(objdata->name, *objdata); }
    TObjSymbol& define_in(tsectionkind kind, const std::string& name, tasmsymbolbinding bind);
    // Joins the objects of one DLL across the archive: for module "foo" and "user.dll", the head
    // is "impfoo_head_user.dll". Module and DLL are both in the name, so that tables of different
    // modules or DLLs do not meet.
    std::string table_name(std::string_view table) const { return concat_text({prefix, "_", table, "_", dll}); }

    const std::string prefix;
    // Declared before output, which is constructed with it; members are initialised in the order
    // of declaration.
    tarobjectwriter archive;
    TPECoffObjOutput output{archive};
    std::unique_ptr<TObjData> objdata;
    std::string dll;
    int dll_count = 0;
    int object_count = 0;
    int label_count = 0;
};

void ImportArchive::add_library(const TImportLibrary& library)
{
    dll = extract_file_name(library.name);
    ++dll_count;
    write_head_object();
    for (const TImportSymbol& symbol : library.import_symbols)
        write_import_object(symbol);
    write_tail_object();
}

void ImportArchive::start_object(char kind_letter)
{
    // For module "foo", the seventh object, an import of the second DLL, is "impfoo2s7" plus the
    // extension. The letters h, s and t sort in that order, which puts the head's pieces before
    // those of the imports and the tail's after them.
    objdata =
        output.create_output_obj_data(fix_file_name(prefix + std::to_string(dll_count) + kind_letter +
                                                    std::to_string(++object_count) + active_target_record.obj_ext));
}

TObjSymbol& ImportArchive::define_in(tsectionkind kind, const std::string& name, tasmsymbolbinding bind)
{
    objdata->create_section(kind);
    return objdata->define_obj_symbol(name, bind, kind == sk_code ? st_function : st_data);
}

void ImportArchive::write_head_object()
{
    start_object('h');
    objdata->create_section(sk_idata2);
    // The head writes nothing into these two sections. The symbols mark where the tables begin, as
    // the entries of the imports are sorted in behind them.
    TObjSymbol& lookup_table = define_in(sk_idata4, table_name("names"), sb_global);
    TObjSymbol& address_table = define_in(sk_idata5, table_name("fixup"), sb_global);
    // Defined last, which also brings back the directory section for the entry written next. The
    // reference to the DLL name in that entry is what pulls in the tail.
    output.export_symbol_to_writer(define_in(sk_idata2, table_name("head"), sb_global));
    write_import_directory_entry(*objdata, lookup_table, objdata->reference_obj_symbol(table_name("dll")),
                                 address_table);
    end_object();
}

void ImportArchive::write_import_object(const TImportSymbol& symbol)
{
    start_object('s');
    for (tsectionkind kind : {sk_idata4, sk_idata5, sk_idata6, sk_idata7})
        objdata->create_section(kind);
    // Goes into the section created last in the loop, sk_idata7. Its purpose is the reference
    // itself: it makes the linker take the head along with any import.
    objdata->write_reloc(0, 4, &objdata->reference_obj_symbol(table_name("head")), rt_rva);

    TObjSymbol& name = define_in(sk_idata6, prefix + "_" + std::to_string(++label_count), sb_local);
    write_import_name(*objdata, symbol);
    objdata->create_section(sk_idata4);
    write_import_thunk(*objdata, symbol, name);
    // Code reaches a variable through the address entry, so the entry bears the public name. For a
    // procedure that name belongs to the stub, and the entry gets a local one with the prefix.
    TObjSymbol& address_entry = symbol.is_var ? define_in(sk_idata5, symbol.mangled_name, sb_global)
                                              : define_in(sk_idata5, prefix + "_" + symbol.mangled_name, sb_local);
    // Both tables start with the same value; the loader overwrites this one with the address and
    // leaves the lookup table alone.
    write_import_thunk(*objdata, symbol, name);

    if (symbol.is_var) {
        output.export_symbol_to_writer(address_entry);
    } else {
        output.export_symbol_to_writer(define_in(sk_code, symbol.mangled_name, sb_global));
        write_import_stub(*objdata, address_entry);
    }
    end_object();
}

void ImportArchive::write_tail_object()
{
    start_object('t');
    // A zero entry ends the lookup table, and the next line does the same for the address table.
    objdata->create_section(sk_idata4).write_section_zeros(4);
    objdata->create_section(sk_idata5).write_section_zeros(4);
    output.export_symbol_to_writer(define_in(sk_idata7, table_name("dll"), sb_global));
    write_dll_name(*objdata, dll);
    end_object();
}

void generate_import_archive(tmodule& module)
{
    // Must be done before the linker drains the module's containers, or the archive is left out of
    // the link. link_always matches the mask with which these libraries are taken.
    module.link_other_static_libs.add_link(module.import_lib_file_name, {link_always});
    ImportArchive archive(module);
    for (const TImportLibrary& library : module.import_libraries)
        archive.add_library(library);
    archive.finish();
}

TAsmLabel* place_new_label(TAsmList& list)
{
    return list.concat(create_label_item(active_asm_data->get_jump_label()))->label;
}

TaiPtr create_import_thunk(const TImportSymbol& symbol, TAsmLabel* name)
{
    // An import by ordinal needs no name, so the entry holds the number with its marker bit;
    // otherwise it holds the address of the hint and name.
    return is_imported_by_ordinal(symbol) ? create_const_32bit(import_by_ordinal | symbol.ordinal)
                                          : create_const_rva_symbol(name);
}

/// Lets a debugger name the address entry.
std::string unused_entry_name(const TImportSymbol& symbol)
{
    const std::string stem = "__imp_" + symbol.mangled_name;
    std::string name = stem;
    // If "__imp_foo" is taken, "__imp_foo_1" is tried, then "__imp_foo_2", until a name is free.
    for (int number = 1; active_asm_data->find_asm_symbol(name); ++number)
        name = stem + "_" + std::to_string(number);
    return name;
}

void emit_import_stub(TAsmList& list, const TImportSymbol& symbol, TAsmLabel* address_entry)
{
    TAsmLabel* literal = active_asm_data->get_jump_label();
    new_section(list, sk_code, "", sord_normal, 4);
    list.concat(create_global_symbol_item_by_name(symbol.mangled_name, st_function));
    list.concat(create_function_name(""));
    // The literal holds the address of the table entry, and the entry holds the address of the
    // procedure, hence two loads. The second goes into pc and so jumps; r12 may be used because
    // calls need not preserve it, and the arguments and the return address stay untouched.
    emit(list, arm_ldr, reg_r12, symbol_reference(literal));
    emit(list, arm_ldr, reg_pc, base_reference(reg_r12));
    list.concat(create_label_item(literal));
    list.concat(create_const_symbol(address_entry));
}

void emit_address_entry_symbol(TAsmList& list, const TImportSymbol& symbol)
{
    if (symbol.is_var) {
        list.concat(create_global_symbol_item_by_name(symbol.mangled_name, st_data));
        return;
    }
    TAsmLabel* address_entry = active_asm_data->get_jump_label();
    emit_import_stub(list, symbol, address_entry);
    // The stub has switched to the code section, and the entry itself belongs in the address
    // table.
    new_section(list, sk_idata5, "", sord_normal, 0);
    if (active_settings.has(ms_debug_info))
        list.concat(create_symbol_item_by_name(unused_entry_name(symbol), st_data));
    // Has to stay the last item, as the caller emits the entry right behind it.
    list.concat(create_label_item(address_entry));
}

void generate_import_sections(TAsmList& list, const TImportLibrary& library)
{
    const std::vector<TImportSymbol>& symbols = library.import_symbols;
    new_section(list, sk_idata6, "", sord_normal, 0);
    // Runs parallel to symbols: names[i] is the label of the text of symbols[i], and both tables
    // below pair them by position.
    std::vector<TAsmLabel*> names;
    for (const TImportSymbol& symbol : symbols) {
        names.push_back(place_new_label(list));
        // An entry is a 16-bit hint, the name with its closing zero, and padding to an even
        // address.
        list.concat(create_const_16bit(import_hint(symbol)));
        list.concat(create_tai_string(symbol.name + '\0'));
        list.concat(create_align(2));
    }

    // The loader finds a DLL by its bare name, as the tables of an import library name it too.
    new_section(list, sk_idata7, "", sord_normal, 0);
    TAsmLabel* dll_name = place_new_label(list);
    list.concat(create_tai_string(extract_file_name(library.name) + '\0'));

    new_section(list, sk_idata4, "", sord_normal, 0);
    TAsmLabel* lookup_table = place_new_label(list);
    for (size_t i = 0; i < symbols.size(); ++i)
        list.concat(create_import_thunk(symbols[i], names[i]));
    // The loader stops at this zero entry, since no count is stored; the address table ends in the
    // same way.
    list.concat(create_const_32bit(0));

    new_section(list, sk_idata5, "", sord_normal, 0);
    TAsmLabel* address_table = place_new_label(list);
    for (size_t i = 0; i < symbols.size(); ++i) {
        // Names the entry before its value is emitted. For a procedure this also writes the stub
        // to the code section, which does not break up the table.
        emit_address_entry_symbol(list, symbols[i]);
        list.concat(create_import_thunk(symbols[i], names[i]));
    }
    list.concat(create_const_32bit(0));

    new_section(list, sk_idata2, "", sord_normal, 0);
    // The five fields of a directory entry in the order the PE format fixes: lookup table, time
    // stamp, forwarder chain, DLL name and address table. The two zeros mean that the image is not
    // bound in advance.
    list.concat(create_const_rva_symbol(lookup_table));
    list.concat(create_const_32bit(0));
    list.concat(create_const_32bit(0));
    list.concat(create_const_rva_symbol(dll_name));
    list.concat(create_const_rva_symbol(address_table));
}

} // namespace

void TImportLibWin::generate_import_library()
{
    // The archive form leaves a file for the link, while the section form adds only to the
    // module's own assembler list.
    if (!generate_import_section)
        return generate_import_archive(*active_module);
    for (const TImportLibrary& library : active_module->import_libraries)
        generate_import_sections(active_asm_data->lists[al_imports], library);
}
