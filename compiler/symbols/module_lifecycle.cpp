// A module owns its scanner, its assembler data and its debug writer. Here they are made, published and freed.
#include "asm/asm_data.h"
#include "base/files/file_names.h"
#include "base/host/system.h"
#include "base/text/text.h"
#include "debuginfo/debug_info.h"
#include "scanner/scanner.h"
#include "symbols/defs/proc_def.h"
#include "symbols/module.h"

tmodule::tmodule(tmodule* loader, const std::string& file_name, ModuleKind kind)
    : tmodulebase(kind == module_unit ? extract_base_name(file_name) : "Program"), module_is_unit(kind == module_unit),
      requested_by(loader), asm_prefix(fix_file_name(extract_base_name(file_name))),
      asm_data(std::make_unique<TAsmData>(real_module_name))
{
    main_source = file_name;
    set_module_file_names(file_name, outputs_in_output_folders);
    create_module_debuginfo(*this);
}

tmodule::~tmodule()
{
    tmodule::release_compile_state();
    if (active_debug_writer == debug_writer.get())
        active_debug_writer = nullptr;
}

void tmodule::release_compile_state()
{
    if (active_scanner == scanner.get())
        active_scanner = nullptr;
    if (active_asm_data == asm_data.get())
        active_asm_data = nullptr;
    scanner.reset();
    asm_data.reset();
    for (tprocdef* routine : routines_with_code)
        routine->code_start_item = routine->code_end_item = nullptr;
    routines_with_code.clear();
}

void tmodule::finish_compilation()
{
    // Nothing reads a compiled module's lists again. Those of the main source are left to the end of the process,
    // which is near, and freeing them item by item would cost more than making them did. A unit is followed by more
    // work, so what is left of its lists is freed here: its data and labels, and all of its code where debug
    // information, a COFF object or smart-link pieces keep the module whole. The next unit then takes up that memory,
    // and the code chunks that those items held, while they are still in the cache, rather than the kernel clearing
    // fresh pages.
    if (active_asm_data == asm_data.get())
        active_asm_data = nullptr;
    if (this == program_module)
        drop_at_process_end(asm_data);
    release_compile_state();
}

void tmodule::reset()
{
    release_compile_state();
    static_cast<ModuleContents&>(*this) = {};
    source_files = {};
    asm_data = std::make_unique<TAsmData>(real_module_name);
    create_module_debuginfo(*this);
    if (active_module == this)
        make_module_current(this);
}

void tmodule::add_routine_with_code(tprocdef& routine)
{
    if (!routine.code_start_item)
        routines_with_code.push_back(&routine);
}

void tmodule::skip_symbol_numbers(size_t count)
{
    sym_list.resize(sym_list.size() + count);
}

void tmodule::set_module_name(std::string_view name)
{
    module_name = upper_shortstring(name);
    real_module_name = name;
    asm_data->set_module_name(name);
}

void make_module_current(tmodule* module)
{
    active_module = module;
    active_asm_data = module ? module->asm_data.get() : nullptr;
    active_debug_writer = module ? module->debug_writer.get() : nullptr;
    active_scanner = module ? module->scanner.get() : nullptr;
    active_file_position = {};
    if (active_scanner) {
        active_file_position = active_token_position;
        current_input_name = active_scanner->inputfile().name;
    } else if (module) {
        active_file_position.module_index = static_cast<uint16_t>(module->module_number);
        current_input_name.clear();
    }
}
