// The pieces of import tables, and the tables that the internal linker makes of them.
#include "link/pe/import_tables.h"

#include "base/files/file_names.h"
#include "base/settings.h"
#include "link/internal/map_file.h"
#include "link/pe/pe_image.h"

namespace {

/// The tables of one DLL in the linker's own object. Nothing in them is kept for its own sake: an address entry holds
/// on to the rest, so a DLL of which nothing is called does not appear in the image.
class DllImports {
public:
    DllImports(TObjData& objdata, std::string_view library);

    /// Returns the symbol by which the program reaches the import.
    TObjSymbol& import_procedure(const TImportSymbol& symbol);
    // Must follow the last import_procedure: the loader reads each table up to its first zero
    // entry, so an import added later would go unseen.
    void end_import();

private:
    TObjSymbol& define_here(const std::string& name, tasmsymbolbinding bind = sb_local);
    TObjSymbol& define_in(tsectionkind kind, const std::string& name, tasmsymbolbinding bind = sb_local);

    TObjData& objdata;
    // The file name without its folder. It goes into the image as text and also names the DLL's
    // sections and symbols.
    const std::string dll;
};

// Both tables and the DLL's name get their symbols before the directory entry is written, because
// that entry refers to all three.
DllImports::DllImports(TObjData& objdata, std::string_view library) : objdata(objdata), dll(extract_file_name(library))
{
    TObjSymbol& lookup_table = define_in(sk_idata4, "__imp_names_" + dll);
    TObjSymbol& address_table = define_in(sk_idata5, "__imp_fixup_" + dll);
    TObjSymbol& name = define_in(sk_idata7, "__imp_dll_" + dll);
    write_dll_name(objdata, dll);
    TObjSymbol& directory_entry = define_in(sk_idata2, "__imp_dir_" + dll);
    write_import_directory_entry(objdata, lookup_table, name, address_table);

    objdata.create_section(sk_idata5, dll);
    // With size zero and type rt_none this stores no address. It only makes the address table
    // refer to the directory entry, whose own relocations lead on to the name and the lookup
    // table.
    objdata.write_reloc(0, 0, &directory_entry, rt_none);
}

// The symbol marks the current end of the current section, so it has to be defined before the
// bytes it names are written.
TObjSymbol& DllImports::define_here(const std::string& name, tasmsymbolbinding bind)
{
    TObjSymbol& symbol = objdata.add_symbol(name);
    objdata.set_symbol_address(symbol, bind, st_data);
    return symbol;
}

TObjSymbol& DllImports::define_in(tsectionkind kind, const std::string& name, tasmsymbolbinding bind)
{
    objdata.create_section(kind, dll);
    return define_here(name, bind);
}

// Each call adds one entry to the lookup table and one to the address table, so entry n of both is
// about the same import. The name is written first because both entries may refer to it.
TObjSymbol& DllImports::import_procedure(const TImportSymbol& symbol)
{
    const std::string& mangled = symbol.mangled_name;
    TObjSymbol& name = define_in(sk_idata6, "__imp_name_" + mangled);
    write_import_name(objdata, symbol);
    objdata.create_section(sk_idata4, dll);
    write_import_thunk(objdata, symbol, name);
    TObjSymbol& address_entry =
        symbol.is_var ? define_in(sk_idata5, mangled, sb_global) : define_in(sk_idata5, "__imp_" + mangled);
    write_import_thunk(objdata, symbol, name);
    if (symbol.is_var)
        return address_entry;

    // Each stub has a section of its own, without sopt_keep, so that a stub nobody calls need not
    // stay and hold on to the tables.
    objdata.create_section_named(objdata.make_section_name(sk_code, dll + "_i_" + mangled, sord_normal),
                                 active_settings.alignment.proc_align,
                                 get_section_kind_options(sk_code) - tobjsectionoptions{sopt_keep});
    TObjSymbol& stub = define_here("_" + mangled, sb_global);
    write_import_stub(objdata, address_entry);
    return stub;
}

void DllImports::end_import()
{
    objdata.create_section(sk_idata4, dll).write_section_zeros(4);
    objdata.create_section(sk_idata5, dll).write_section_zeros(4);
}

std::string describe_import(const TImportSymbol& symbol)
{
    // Beep with ordinal 5 gives "Importing Function Beep (OrdNr=5)"; with a zero or negative
    // ordinal the bracket is left out.
    return " Importing Function " + symbol.name +
           (is_imported_by_ordinal(symbol) ? " (OrdNr=" + std::to_string(symbol.ordinal) + ")" : "");
}

} // namespace

// An entry takes 4 + 8 + 4 + 4 = 20 bytes, in the field order that the loader expects.
void write_import_directory_entry(TObjData& objdata, TObjSymbol& lookup_table, TObjSymbol& dll_name,
                                  TObjSymbol& address_table)
{
    objdata.write_reloc(0, 4, &lookup_table, rt_rva);
    objdata.current_section->write_section_zeros(8); // no time stamp, no forwarders
    objdata.write_reloc(0, 4, &dll_name, rt_rva);
    objdata.write_reloc(0, 4, &address_table, rt_rva);
}

void write_import_name(TObjData& objdata, const TImportSymbol& symbol)
{
    TObjSection& section = *objdata.current_section;
    // A negative ordinal is only a hint: -7 writes hint 7 and then the name.
    section.write_section_number(import_hint(symbol), 2);
    if (!is_imported_by_ordinal(symbol))
        section.write_section_bytes(symbol.name);
    section.write_section_zeros(1);
    // Keeps the entries at even offsets: Beep takes 2 + 4 + 1 = 7 bytes and is padded to 8.
    section.pad_to(2);
}

// The top bit tells the loader which kind it has: ordinal 5 becomes 0x80000005, while the address
// of a name leaves that bit clear.
void write_import_thunk(TObjData& objdata, const TImportSymbol& symbol, TObjSymbol& name)
{
    if (is_imported_by_ordinal(symbol))
        objdata.current_section->write_section_number(import_by_ordinal | symbol.ordinal, 4);
    else
        objdata.write_reloc(0, 4, &name, rt_rva);
}

// On ARM, pc reads as the instruction's own address plus 8, which is why the first load fetches
// the third word. Going through r12, a scratch register between routines, leaves the arguments in
// r0 to r3 untouched. As the word is an absolute address, generate_base_relocations lists it.
void write_import_stub(TObjData& objdata, TObjSymbol& address_entry)
{
    objdata.current_section->write_section_number(0xE59FC000, 4); // ldr r12, [pc]: the word behind the stub
    objdata.current_section->write_section_number(0xE59CF000, 4); // ldr pc, [r12]
    objdata.write_reloc(0, 4, &address_entry, rt_absolute);
}

void write_dll_name(TObjData& objdata, std::string_view name)
{
    objdata.current_section->write_section_bytes(name);
    objdata.current_section->write_section_zeros(1);
}

void TPECoffexeoutput::generate_library_imports(const ImportLibraryList& libraries)
{
    for (const TImportLibrary& library : libraries) {
        std::optional<DllImports> imports;
        for (const TImportSymbol& symbol : library.import_symbols) {
            TExeSymbol* wanted = find_exe_symbol(symbol.mangled_name);
            // The first library to list a symbol supplies it; a later mention, even in the same
            // library, adds no second entry.
            if (!wanted || wanted->state == ess_defined)
                continue;
            // Has to stay ahead of emplace: imports is empty only until the first wanted symbol,
            // so the header appears once, and not at all for a DLL without one.
            if (map && !imports)
                map->write_map_header("Importing from DLL " + library.name);
            if (map)
                map->write_map_line(describe_import(symbol));
            if (!imports)
                imports.emplace(internal_objdata, library.name);
            wanted->objsymbol = &imports->import_procedure(symbol);
            wanted->state = ess_defined;
        }
        if (imports)
            imports->end_import();
    }
    pack_unresolved_externals("after DLL imports");
}
