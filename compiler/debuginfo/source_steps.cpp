// Follows the source positions of a routine's instructions.
#include "debuginfo/source_steps.h"

#include "base/messages.h"
#include "symbols/module.h"

namespace {

// An inlined body may come from another module, which numbers its files in its own way.
const tinputfile* file_of(const tfileposition& position)
{
    const tmodulebase* module = tmodulebase::with_number(position.module_index);
    return module ? module->source_files.get_input_file(position.file_index) : nullptr;
}

} // namespace

std::vector<SourceStep> find_source_steps(const TAsmList& code)
{
    constexpr int32_t no_line = -1;
    std::vector<SourceStep> steps;
    bool in_code = true;
    const tinputfile* last_file = nullptr;
    int32_t last_line = no_line;
    for (tai& item : code) {
        if (const auto* section = item_if<tai_section>(&item))
            in_code = section->section_kind == sk_code;
        // Forgetting the line makes the next instruction a step even if its line is unchanged. As
        // no_line is below every real line, that step does not count as going back.
        if (item.item_kind == ttaikind::tk_force_line)
            last_line = no_line;
        if (item.item_kind != ttaikind::tk_instruction || !in_code)
            continue;

        const tfileposition& position = *item.line_info();
        const tinputfile* file = file_of(position);
        // Such an instruction leaves the last file and line untouched, so the next one is compared
        // with the instruction before it.
        if (!file || position.line == 0)
            continue;
        if (file != last_file)
            steps.push_back({&item, position, file, false});
        else if (position.line != last_line)
            steps.push_back({&item, position, nullptr, position.line < last_line});
        last_file = file;
        last_line = position.line;
    }
    return steps;
}

std::string_view find_function_name(const TAsmList& code)
{
    for (const tai& item : code)
        if (const auto* name = item_if<tai_function_name>(&item))
            return name->function_name;
    return {};
}

const tinputfile& main_source_file()
{
    const tinputfile* file = active_module->source_files.get_input_file(1);
    if (!file)
        report_internal_error(2006020211);
    return *file;
}
