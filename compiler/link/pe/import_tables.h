// What a PE image imports is listed in these sections, which the linker lays end to end:
//
//     .idata$2   a directory entry for each DLL, pointing at its name and its two tables
//     .idata$4   the lookup tables: for each import its ordinal or the address of its name, and a zero at the end
//     .idata$5   the address tables: the same, until the loader overwrites each entry with the import's address
//     .idata$6   the imports' names, each behind a hint at its place in the DLL
//     .idata$7   the DLLs' names
//
// A routine is called through a stub that jumps through its address entry; a variable's symbol is the entry itself.
// The internal linker builds all this for the whole image. For outside linkers, each module brings its own pieces.
#pragma once

#include "asm/object/object_data.h"
#include "link/import_export.h"

inline constexpr uint32_t import_by_ordinal = 0x80000000;

inline bool is_imported_by_ordinal(const TImportSymbol& symbol)
{
    return symbol.ordinal > 0;
}

inline uint16_t import_hint(const TImportSymbol& symbol)
{
    return static_cast<uint16_t>(std::abs(int64_t{symbol.ordinal}));
}

// These append to the current section of the object.
void write_import_directory_entry(TObjData& objdata, TObjSymbol& lookup_table, TObjSymbol& dll_name,
                                  TObjSymbol& address_table);
void write_import_name(TObjData& objdata, const TImportSymbol& symbol);
/// An entry of either table. `name` is where `write_import_name` has put it.
void write_import_thunk(TObjData& objdata, const TImportSymbol& symbol, TObjSymbol& name);
void write_import_stub(TObjData& objdata, TObjSymbol& address_entry);
void write_dll_name(TObjData& objdata, std::string_view name);

/// Gives a module an import library, or with -WI the tables themselves.
class TImportLibWin final : public timportlib {
public:
    void generate_import_library() override;
};
