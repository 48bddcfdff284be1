// The routine is written by hand, since it runs before the program's own units and needs nothing of them: it only
// copies words from behind import slots. Its literals are placed like a generated routine's, so any number of words
// stays within reach.
#include "arm/package_start.h"

#include "arm/instruction.h"
#include "arm/literal_pools.h"
#include "asm/asm_data.h"

namespace {

constexpr int32_t word_bytes = 4;
constexpr tregcode source = reg_r0;
constexpr tregcode target = reg_r1;
constexpr tregcode value = reg_r2;

class StartWriter {
public:
    tmemoryref literal(TaiPtr data)
    {
        TAsmLabel* label = active_asm_data->get_jump_label();
        tai* label_item = literals.concat(create_label_item(label));
        literals.concat(std::move(data));
        return {.symbol = label, .symbol_data = label_item, .base = reg_pc};
    }

    // Leaves in `reg` the address that the slot holds.
    void load_through_slot(tregcode reg, TAsmSymbol* slot)
    {
        emit(code, arm_ldr, reg, literal(create_const_symbol(slot)));
        emit(code, arm_ldr, reg, base_reference(reg));
    }

    void copy_words(int32_t bytes)
    {
        for (int32_t offset = 0; offset < bytes; offset += word_bytes) {
            emit(code, arm_ldr, value, base_reference(source, offset));
            emit(code, arm_str, value, base_reference(target, offset));
        }
    }

    void write(const PackageStart& start)
    {
        if (!start.heap_slots.empty()) {
            load_through_slot(source, active_asm_data->reference_asm_symbol(start.heap_slots.front()));
            emit(code, arm_ldr, target, literal(create_const_symbol_by_name(start.heap)));
            copy_words(start.heap_bytes);
        }
        for (const std::string& other : start.heap_slots.subspan(std::min<size_t>(1, start.heap_slots.size()))) {
            emit(code, arm_ldr, source, literal(create_const_symbol_by_name(start.heap)));
            load_through_slot(target, active_asm_data->reference_asm_symbol(other));
            copy_words(start.heap_bytes);
        }
        for (const ImportedWord& word : start.words) {
            load_through_slot(value, word.slot);
            if (word.offset != 0) {
                emit(code, arm_ldr, target, literal(create_const_32bit(word.offset)));
                emit(code, arm_add, value, value, target);
            }
            emit(code, arm_ldr, target, literal(create_const_symbol(word.place)));
            emit(code, arm_str, value, base_reference(target));
        }
        emit(code, arm_mov, reg_pc, reg_link);
        place_literal_pools(code, literals);
    }

    TAsmList code;
    TAsmList literals;
};

} // namespace

void emit_package_start(const PackageStart& start)
{
    StartWriter writer;
    writer.write(start);
    TAsmList& procedures = active_asm_data->lists[al_procedures];
    maybe_start_smartlink_piece(procedures);
    new_section(procedures, sk_code, start.routine_name, sord_normal, word_bytes);
    procedures.concat(create_global_symbol_item_by_name(start.routine_name, st_function));
    procedures.concat_list(writer.code);
    procedures.concat(create_symbol_end_by_name(start.routine_name));
}
