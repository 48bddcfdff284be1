// The start of an image that takes units from a package is written by hand, since it runs before the image's own
// units and needs nothing of them: it copies words from behind import slots. An image that takes the run-time library
// from the package as well gets its entry points here, since the library that has them is in the package, and its
// start walks the table of the image's units as that library walks its own. Literals are placed like a generated
// routine's, so any number of words stays within reach.
//
// The trap is a unit's routine that halts: the library then finalises the units of the same table, so the count of
// started units lives in the table and changes exactly when the library's own walks change it.
#include "arm/package_start.h"

#include "arm/instruction.h"
#include "arm/literal_pools.h"
#include "asm/asm_data.h"

#include <array>

namespace {

constexpr int32_t word_bytes = 4;
constexpr tregcode source = reg_r0;
constexpr tregcode target = reg_r1;
constexpr tregcode value = reg_r2;
// Kept across the calls of the units' routines.
constexpr tregcode table = reg_r4;
constexpr RegisterSet saved_on_entry{rn_r4, rn_r14};
constexpr RegisterSet restored_on_exit{rn_r4, rn_r15};
constexpr tmemoryref stack_top{.base = reg_stack_pointer, .address_mode = am_preindexed};

// The run-time library's table of units: a count, how many of them have been started, and per unit the addresses
// of its start and stop routines, nil for none.
constexpr int32_t count_offset = 0;
constexpr int32_t started_offset = 4;
constexpr int32_t first_unit_offset = 8;
constexpr int32_t stop_field_offset = 4;
constexpr int unit_entry_shift = 3; // an entry is two words
// A node of the list of users: the next node, nil at the end, and the table of units.
constexpr int32_t next_node_offset = 0;
constexpr int32_t node_table_offset = 4;

// What the operating system calls, by the kind of application.
constexpr std::string_view program_entry_names[] = {"_WinMainCRTStartup", "_mainCRTStartup"};
constexpr std::string_view library_entry_names[] = {"_DLLWinMainCRTStartup", "_DLLMainCRTStartup"};
constexpr int32_t process_detach = 0;
constexpr int32_t process_attach = 1;
constexpr int32_t entry_succeeded = 1;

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

    void label(TAsmLabel* place) { code.concat(create_label_item(place)); }

    // Calls the routine unless the last comparison found it nil.
    void call_unless_nil(tregcode routine)
    {
        emit(code, {arm_mov, cond_ne}, reg_link, reg_pc);
        emit(code, {arm_mov, cond_ne}, reg_pc, routine);
    }

    // Starts the units from the first that has not been started; the count goes up only once a unit's routine
    // has returned, as in the run-time library, so that a unit that halts is not finalised.
    void start_units()
    {
        TAsmLabel* next = active_asm_data->get_jump_label();
        TAsmLabel* done = active_asm_data->get_jump_label();
        label(next);
        emit(code, arm_ldr, reg_r0, base_reference(table, started_offset));
        emit(code, arm_ldr, reg_r1, base_reference(table, count_offset));
        emit(code, arm_cmp, reg_r0, reg_r1);
        code.concat(create_branch(done, cond_ge));
        emit(code, arm_add, reg_r1, table, reg_r0, shift_by(shift_lsl, unit_entry_shift));
        emit(code, arm_ldr, reg_r1, base_reference(reg_r1, first_unit_offset));
        emit(code, arm_cmp, reg_r1, 0);
        call_unless_nil(reg_r1);
        emit(code, arm_ldr, reg_r0, base_reference(table, started_offset));
        emit(code, arm_add, reg_r0, reg_r0, 1);
        emit(code, arm_str, reg_r0, base_reference(table, started_offset));
        code.concat(create_branch(next));
        label(done);
    }

    // The count goes down before each unit's routine runs, so that one which halts comes back to the next.
    void stop_units()
    {
        TAsmLabel* next = active_asm_data->get_jump_label();
        TAsmLabel* done = active_asm_data->get_jump_label();
        label(next);
        emit(code, arm_ldr, reg_r0, base_reference(table, started_offset));
        emit(code, {arm_sub, post_s}, reg_r0, reg_r0, 1);
        code.concat(create_branch(done, cond_lt));
        emit(code, arm_str, reg_r0, base_reference(table, started_offset));
        emit(code, arm_add, reg_r1, table, reg_r0, shift_by(shift_lsl, unit_entry_shift));
        emit(code, arm_ldr, reg_r1, base_reference(reg_r1, first_unit_offset + stop_field_offset));
        emit(code, arm_cmp, reg_r1, 0);
        call_unless_nil(reg_r1);
        code.concat(create_branch(next));
        label(done);
    }

    void load_address(tregcode reg, std::string_view name)
    {
        emit(code, arm_ldr, reg, literal(create_const_symbol_by_name(name)));
    }

    void enter() { emit(code, {arm_stm, post_fd}, stack_top, saved_on_entry); }
    void leave() { emit(code, {arm_ldm, post_fd}, stack_top, restored_on_exit); }
    void finish() { place_literal_pools(code, literals); }

    void copy_words(int32_t bytes)
    {
        for (int32_t offset = 0; offset < bytes; offset += word_bytes) {
            emit(code, arm_ldr, value, base_reference(source, offset));
            emit(code, arm_str, value, base_reference(target, offset));
        }
    }

    void write(const PackageStart& start)
    {
        enter();
        if (!start.heap_slots.empty() && !start.heap.empty()) {
            load_through_slot(source, active_asm_data->reference_asm_symbol(start.heap_slots.front()));
            emit(code, arm_ldr, target, literal(create_const_symbol_by_name(start.heap)));
            copy_words(start.heap_bytes);
        }
        for (const std::string& other : start.heap_slots.subspan(std::min<size_t>(1, start.heap_slots.size()))) {
            if (start.heap.empty())
                load_through_slot(source, active_asm_data->reference_asm_symbol(start.heap_slots.front()));
            else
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
        if (!start.unit_table.empty())
            register_and_start(start);
        leave();
        finish();
        // Behind the return, where nothing reads them.
        for (const std::string& slot : start.required_slots)
            code.concat(create_const_symbol(active_asm_data->reference_asm_symbol(slot)));
    }

    void register_and_start(const PackageStart& start)
    {
        load_address(table, start.unit_table);
        if (!start.users_slot.empty()) {
            load_through_slot(target, active_asm_data->reference_asm_symbol(start.users_slot));
            load_address(value, start.users_node);
            emit(code, arm_ldr, source, base_reference(target));
            emit(code, arm_str, source, base_reference(value, next_node_offset));
            emit(code, arm_str, table, base_reference(value, node_table_offset));
            emit(code, arm_str, value, base_reference(target));
        }
        start_units();
    }

    // Follows the links from the head to the one that holds this image's node, and makes it skip the node. The link
    // to the next node is a node's first word, so a node's address is also that of its link.
    void take_node_off(const PackageStart& start)
    {
        TAsmLabel* next = active_asm_data->get_jump_label();
        TAsmLabel* done = active_asm_data->get_jump_label();
        load_through_slot(target, active_asm_data->reference_asm_symbol(start.users_slot));
        load_address(value, start.users_node);
        label(next);
        emit(code, arm_ldr, source, base_reference(target));
        emit(code, arm_cmp, source, 0);
        code.concat(create_branch(done, cond_eq));
        emit(code, arm_cmp, source, value);
        emit(code, {arm_mov, cond_ne}, target, source);
        code.concat(create_branch(next, cond_ne));
        emit(code, arm_ldr, source, base_reference(value, next_node_offset));
        emit(code, arm_str, source, base_reference(target));
        label(done);
    }

    TAsmList code;
    TAsmList literals;
};

void add_routine(std::span<const std::string_view> names, TAsmList& code)
{
    TAsmList& procedures = active_asm_data->lists[al_procedures];
    maybe_start_smartlink_piece(procedures);
    new_section(procedures, sk_code, names.front(), sord_normal, word_bytes);
    for (std::string_view name : names)
        procedures.concat(create_global_symbol_item_by_name(name, st_function));
    procedures.concat_list(code);
    procedures.concat(create_symbol_end_by_name(names.front()));
}

} // namespace

void emit_package_start(const PackageStart& start)
{
    StartWriter writer;
    writer.write(start);
    add_routine(std::array{start.routine_name}, writer.code);
}

void emit_image_entry(ImageEntry kind, std::string_view main_name, const PackageStart& start)
{
    StartWriter writer;
    TAsmSymbol* main = active_asm_data->reference_asm_symbol(main_name);
    if (kind == entry_of_program) {
        writer.code.concat(create_branch(main));
        add_routine(program_entry_names, writer.code);
        return;
    }
    TAsmLabel* detaching = active_asm_data->get_jump_label();
    TAsmLabel* done = active_asm_data->get_jump_label();
    writer.enter();
    emit(writer.code, arm_cmp, reg_r1, process_attach);
    writer.code.concat(create_branch(detaching, cond_ne));
    emit(writer.code, arm_bl, main);
    writer.code.concat(create_branch(done));
    writer.label(detaching);
    emit(writer.code, arm_cmp, reg_r1, process_detach);
    writer.code.concat(create_branch(done, cond_ne));
    if (!start.users_slot.empty())
        writer.take_node_off(start);
    writer.load_address(table, start.unit_table);
    writer.stop_units();
    writer.label(done);
    emit(writer.code, arm_mov, reg_r0, entry_succeeded);
    writer.leave();
    writer.finish();
    add_routine(library_entry_names, writer.code);
}

void emit_users_stop(std::string_view routine_name, std::string_view users_word)
{
    StartWriter writer;
    TAsmLabel* next = active_asm_data->get_jump_label();
    TAsmLabel* done = active_asm_data->get_jump_label();
    writer.enter();
    writer.label(next);
    writer.load_address(target, users_word);
    emit(writer.code, arm_ldr, value, base_reference(target));
    emit(writer.code, arm_cmp, value, 0);
    writer.code.concat(create_branch(done, cond_eq));
    emit(writer.code, arm_ldr, table, base_reference(value, next_node_offset));
    emit(writer.code, arm_str, table, base_reference(target));
    emit(writer.code, arm_ldr, table, base_reference(value, node_table_offset));
    writer.stop_units();
    writer.code.concat(create_branch(next));
    writer.label(done);
    writer.leave();
    writer.finish();
    add_routine(std::array{routine_name}, writer.code);
}
