// The link script of the internal linker for PE images, and the internal assembler for their objects.
#include "arm/encoder/encoder.h"
#include "asm/internal_assembler.h"
#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "link/coff/coff_reader.h"
#include "link/coff/coff_writer.h"
#include "link/internal/internal_linker.h"
#include "link/pe/linkers.h"
#include "link/pe/pe_image.h"

namespace {

// Turns the linker's file lists and settings into a script for the internal linker, and connects
// the internal assembler to COFF output and ARM encoding. The script first names the input files,
// then the entry symbol and image base, and ends with the layout that begins in this text.
// TInternalLinkerWin also supplies the COFF reader and the PE output object, whose code relies on
// this layout: .text comes first, and .idata opens with the directory entries. Two factories, one
// returned and one registered, make the classes reachable from outside.
constexpr std::string_view program_sections_script = R"(HEADER
EXESECTION .text
  SYMBOL __text_start__
  OBJSECTION .text*
  SYMBOL ___CTOR_LIST__
  SYMBOL __CTOR_LIST__
  LONG -1
  OBJSECTION .ctor*
  LONG 0
  SYMBOL ___DTOR_LIST__
  SYMBOL __DTOR_LIST__
  LONG -1
  OBJSECTION .dtor*
  LONG 0
  SYMBOL etext
ENDEXESECTION
EXESECTION .data
  SYMBOL __data_start__
  OBJSECTION .data*
  OBJSECTION .vlt*
  SYMBOL edata
  SYMBOL __data_end__
ENDEXESECTION
EXESECTION .rdata
  SYMBOL ___RUNTIME_PSEUDO_RELOC_LIST__
  SYMBOL __RUNTIME_PSEUDO_RELOC_LIST__
  OBJSECTION .rdata_runtime_pseudo_reloc
  SYMBOL ___RUNTIME_PSEUDO_RELOC_LIST_END__
  SYMBOL __RUNTIME_PSEUDO_RELOC_LIST_END__
  OBJSECTION .rdata*
  OBJSECTION .rodata*
ENDEXESECTION
EXESECTION .pdata
  OBJSECTION .pdata
ENDEXESECTION
EXESECTION .bss
  SYMBOL __bss_start__
  OBJSECTION .bss*
  SYMBOL __bss_end__
ENDEXESECTION
EXESECTION .idata
  OBJSECTION .idata$2*
  OBJSECTION .idata$3*
  ZEROS 20
  OBJSECTION .idata$4*
  OBJSECTION .idata$5*
  OBJSECTION .idata$6*
  OBJSECTION .idata$7*
ENDEXESECTION
)";

/// Each of these becomes a section of the image under its own name.
constexpr std::string_view pe_export_section_list =
    ".edata,.rsrc,.reloc,.debug_aranges,.debug_pubnames,.debug_info,.debug_abbrev,.debug_line,.debug_frame,.debug_str,"
    ".debug_loc,.debug_macinfo,.debug_weaknames,.debug_funcnames,.debug_typenames,.debug_varnames,.debug_ranges";

// These names have no star, since .stab* would take in .stabstr as well.
constexpr std::string_view stab_sections_script = R"(EXESECTION .stab
  OBJSECTION .stab
ENDEXESECTION
EXESECTION .stabstr
  OBJSECTION .stabstr
ENDEXESECTION
STABS
SYMBOLS
)";

// Joins three parts in a fixed order. The list in the middle puts .reloc behind the program's own
// sections, whose addresses its contents are made from.
std::string layout_script()
{
    // In this part, ZEROS 20 follows the import directory entries: an entry is 20 bytes long, and
    // an empty one ends the list for the loader.
    std::string script(program_sections_script);
    for (std::string_view name : split_text(pe_export_section_list, ','))
        script += concat_text({"EXESECTION ", name, "\n  OBJSECTION ", name, "*\nENDEXESECTION\n"});
    return script += stab_sections_script;
}

/// Inside quotes, the interpreter takes a doubled quote for one.
std::string quote_parameter(const std::string& name)
{
    // quote_if_needed serves only as the test here, and its result is dropped, because the script
    // needs its own doubling. If a b"c needs quotes, it becomes "a b""c".
    return quote_if_needed(name) == name ? name : '"' + fill_template(name, {{"\"", "\"\""}}) + '"';
}

// Returns hexadecimal digits without a prefix. A base set by the user wins over the defaults, but
// an empty text counts as not set.
std::string image_base_digits(bool is_shared_library)
{
    if (image_base_text && !image_base_text->empty())
        return *image_base_text;
    // The library test comes first, so a DLL for WinCE gets 10000000 too, and not the 10000 of a
    // WinCE program.
    return is_shared_library ? "10000000" : active_target_record.system == target_wince ? "10000" : "400000";
}

class TInternalLinkerWin final : public TInternalLinker {
public:
    TInternalLinkerWin() : TInternalLinker(read_coff_object) {}

private:
    // The map is handed on as it is; the output object tests it before each use, so it may be
    // null.
    std::unique_ptr<TExeOutput> create_exe_output(texemap* map) const override
    {
        return std::make_unique<TPECoffexeoutput>(map);
    }
    std::vector<std::string> make_link_script(bool is_shared_library) override;
};

// Builds the script one command to a string. Input files keep the order of their lists: objects,
// then static libraries, then the import libraries found for DLLs.
std::vector<std::string> TInternalLinkerWin::make_link_script(bool is_shared_library)
{
    const ttargetinfo& target = active_target_record;
    std::vector<std::string> script;
    for (const TCmdStrListItem* name : object_files)
        script.push_back("READOBJECT " + quote_parameter(name->str));
    // A module's own import library is for outside linkers; this one is told of the module's imports directly.
    // The import library of a package that a unit has joined is read like any other.
    for (const TCmdStrListItem* name : static_library_files)
        if (!extract_file_name(name->str).starts_with("libimp"))
            script.push_back("READSTATICLIBRARY " + quote_parameter(name->str));
    // A DLL is linked through its import library, which is looked up under the target's static
    // library prefix and extension. One that is not found is reported and the loop goes on, so a
    // single run names all that are missing.
    for (const TCmdStrListItem* item : shared_library_files) {
        const std::string& name = item->str;
        if (std::string found; find_library_file(name, target.static_c_lib_prefix, target.static_c_lib_ext, found))
            script.push_back("READSTATICLIBRARY " + quote_parameter(found));
        else
            emit_message_text(lvl_error, "Import library not found for " + name);
    }

    if (is_shared_library)
        script.emplace_back("ISSHAREDLIBRARY");
    script.push_back(concat_text({"ENTRYNAME ", pe_entry_name(is_shared_library)}));
    // The dollar sign marks the digits as hexadecimal, as in $400000.
    script.push_back("IMAGEBASE $" + image_base_digits(is_shared_library));
    // Held in a variable because the loop takes the lines as views; a temporary string could be
    // gone before the first of them is copied.
    const std::string layout = layout_script();
    for (std::string_view line : split_lines(layout))
        script.emplace_back(line);
    return script;
}

// Supplies the three choices that the general internal assembler leaves open: the object format,
// the archive writer and the instruction encoder.
class TPECoffassembler final : public TInternalAssembler {
public:
    using TInternalAssembler::TInternalAssembler;

private:
    std::unique_ptr<TObjOutput> create_obj_output(tobjectwriter& writer) const override
    {
        return std::make_unique<TPECoffObjOutput>(writer);
    }
    std::unique_ptr<tobjectwriter> create_archive_writer(const std::string& name) const override
    {
        return std::make_unique<tarobjectwriter>(name);
    }
    void write_machine_code(const tai_cpu_abstract& instruction, TObjData& objdata) override
    {
        write_arm_instruction(instruction, objdata);
    }
};

} // namespace

// Any app_type other than app_gui gets the console names. The views point at literals, so they
// stay valid for the whole run.
std::string_view pe_entry_name(bool is_shared_library)
{
    if (is_shared_library)
        return app_type == app_gui ? "_DLLWinMainCRTStartup" : "_DLLMainCRTStartup";
    return app_type == app_gui ? "_WinMainCRTStartup" : "_mainCRTStartup";
}

factory<TLinker()> internal_pe_linker_class()
{
    return factory<TLinker()>::of<TInternalLinkerWin>();
}

void register_pecoff_assembler()
{
    // Registered for WinCE alone. af_no_source_output fits an assembler that writes its objects
    // directly, with no source text for an outside tool.
    register_assembler({.id = assembler_pecoff_wince,
                        .id_text = "PECOFFWINCE",
                        .supported_target = target_wince,
                        .asm_flags = {af_no_source_output},
                        .label_prefix = ".L"},
                       AssemblerFactory::of<TPECoffassembler>());
}
