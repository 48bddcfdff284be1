/*
 * Keeps a table of assembler modes, indexed by id, in which readers are registered, found by name
 * and created. A slot counts as taken once its reader_class is set.
 */
#include "asm/inline/reader.h"

#include "base/host/system.h"
#include "base/text/text.h"

#include <array>

namespace {

std::array<tasmmodeinfo, 11> asm_modes; // by id

} // namespace

void register_asm_mode(const tasmmodeinfo& mode)
{
    // An id outside the table throws.
    tasmmodeinfo& slot = asm_modes.at(mode.id);
    if (slot.reader_class)
        write_console_line("Warning: Asmmode is already registered!"); // the message system does not exist yet
    slot = mode;
}

bool select_asm_mode(std::string_view name, AsmMode& id)
{
    std::string wanted = upper_shortstring(name);
    if (wanted == "DEFAULT")
        wanted = "STANDARD";
    for (const tasmmodeinfo& mode : asm_modes) {
        // Free slots are skipped.
        if (mode.reader_class && mode.id_text == wanted) {
            id = mode.id;
            return true;
        }
    }
    return false;
}

std::unique_ptr<tbaseasmreader> create_asm_reader(AsmMode id)
{
    // The range check must come first, as indexing has none.
    return id < asm_modes.size() && asm_modes[id].reader_class ? asm_modes[id].reader_class() : nullptr;
}
