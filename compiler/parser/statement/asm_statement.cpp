// Inline assembler. The reader takes the block's characters straight from the scanner, so `asm` stays the current
// token until the block has been read.
#include "asm/cpu/register_names.h"
#include "asm/inline/reader.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "nodes/basic_nodes.h"
#include "parser/statement/statement.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"
#include "symbols/procinfo.h"
#include "symbols/symtable.h"

namespace {

// An asm block becomes a tasmnode that holds its code and the registers it is taken to change.
// read_asm_block lets the reader for the active asm mode take the text and puts a marker at each
// end. parse_asm_statement then moves past the block and reads the register list, or falls back on
// the registers that the calling convention lets a call change. parse_assembler_body takes the
// same path for a routine written wholly in assembler, after it has settled the name of the result
// and the convention.
Owned<TAsmList> read_asm_block()
{
    const std::unique_ptr<tbaseasmreader> reader = create_asm_reader(active_settings.asm_mode);
    if (!reader)
        emit_message(msg::asm_reader_unsupported);
    // Only tokens are recorded, so a specialisation would find no text to assemble.
    if (active_scanner->is_recording())
        emit_message_text({lvl_error, lvl_line_info}, "Generic methods cannot have assembler blocks");
    auto code = std::make_unique<TAsmList>(reader->assemble_block());
    code->insert_first(create_marker(mk_asm_start));
    code->concat(create_marker(mk_asm_end));
    return code;
}

void parse_changed_registers(tasmnode& block, bool is_assembler_routine)
{
    // F0 to F7 count as changed whatever the list says, even when it is empty.
    block.used_fpu_registers = RegisterSet::range(rn_f0, rn_f7);
    if (accept_token(tk_rbracket))
        return;
    if (is_assembler_routine)
        emit_message(msg::register_list_ignored);
    do {
        // Only integer registers are recorded. In an assembler routine the names are still
        // checked, but none is added. The text has to be used before expect_token moves on to the
        // next token.
        const tregcode reg = find_register_by_std_name(lower_shortstring(token_text));
        if (reg == reg_none)
            emit_message(msg::asm_invalid_register);
        else if (get_register_class(reg) == rc_int && !is_assembler_routine)
            block.used_int_registers.add(get_register_number(reg));
        expect_token(tk_cstring);
    } while (accept_token(tk_comma));
    expect_token(tk_rbracket);
}

} // namespace

NodePtr parse_asm_statement()
{
    const scoped_value in_asm(in_asm_statement, true);
    const tprocdef& routine = *active_procedure_info->procdef;
    Owned<tasmnode> block = tasmnode::create(read_asm_block());
    active_procedure_info->flags.add(rf_asm_statement);
    expect_token(tk_asm);
    if (accept_token(tk_lbracket)) {
        parse_changed_registers(*block, routine.proc_options.has(po_assembler));
    } else {
        // Without a list, the block counts as changing what a call in this convention may change,
        // so the convention must be final by now.
        block->used_int_registers = parameter_manager->volatile_int_registers(routine.calling_convention);
        block->used_fpu_registers = parameter_manager->volatile_fpu_registers(routine.calling_convention);
    }
    return block;
}

NodePtr parse_assembler_body()
{
    tprocdef& routine = *active_procedure_info->procdef;
    // In assembler the routine's name is its address, not its result.
    if (!is_void_def(routine.result_def))
        if (tsym* result = routine.local_table->find_by_key(routine.proc_sym->name))
            result->set_declared_name("$hiddenresult");
    // Has to come before the block is parsed, because the volatile registers are looked up by
    // convention. A convention written in the header is kept.
    if (active_settings.has(df_delphi) && !routine.proc_options.has(po_has_call_convention))
        routine.calling_convention = cc_register;
    // Reports a missing `asm` but does not consume one that is there, since the reader needs it to
    // be the current token.
    if (cur_token != tk_asm)
        expect_token(tk_asm);

    active_procedure_info->flags.add(rf_assembler_routine);
    const tfileposition start = active_token_position;
    NodePtr body = parse_asm_statement();
    body->position = start;
    // The block leaves the result in its register, without naming it.
    if (routine.result_sym &&
        !parameter_manager->result_in_hidden_param(routine.result_def, routine.calling_convention))
        routine.result_sym->var_state = vst_initialised;
    last_end_position = active_token_position;
    return body;
}
