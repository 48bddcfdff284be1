// try, on and raise, by set-jump and long-jump.
//
// Protected code runs inside a frame: a jump buffer that is linked into the run-time library's chain. A raise
// long-jumps into the newest frame without unlinking it, so every way out of protected code must do that: the normal
// end, the exception, and each of exit, break and continue, which are led through a detour of their own.
// A handler is protected code too, because the exception object must be freed however it ends.
// A re-raise right in a handler leaves the handler's frame and lets its exception go on outwards. Inside a further
// try statement of the handler it must stay inside that statement's frames, and in a finally block of the handler a
// newer exception may lie on top of the handler's; so there the handler's exception is raised anew, as an object of
// its own on the run-time library's stack: the inner handler that frees it leaves the outer handler's object alone.
#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/flow_control.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "codegen/runtime_call.h"
#include "codegen/temps.h"
#include "nodes/flow_nodes.h"
#include "symbols/def.h"
#include "symbols/lookup.h"
#include "symbols/procinfo.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

#include <array>

namespace {

// Why protected code has ended. The first two are results of the set-jump.
enum Reason : int32_t { reason_none, reason_exception, reason_exit, reason_break, reason_continue };

constexpr int32_t chain_link_size = 12;
constexpr int32_t any_exception_class = -1;
constexpr auto unexpected_failure_status = static_cast<int32_t>(0x8000FFFF);

// Where the code being generated stands in the innermost handler: the frames around it, from the handler's own
// inwards, and the finally blocks around it, which run after their own frames are gone.
struct PlaceInHandler {
    int32_t frames = 0;
    int32_t finally_blocks = 0;
};
PlaceInHandler place_in_handler;

void emit_label(TAsmLabel* label)
{
    code_generator->emit_label(code_list(), label);
}

void jump(TAsmLabel* label)
{
    code_generator->jump_always(code_list(), label);
}

void reraise()
{
    call_runtime_failure(code_list(), "VLT_RERAISE");
}

void pop_frame()
{
    call_runtime(code_list(), "VLT_POPADDRSTACK");
}

void destroy_exception_object(std::string_view pop_routine = "VLT_POPOBJECTSTACK")
{
    call_runtime(code_list(), "VLT_DESTROYEXCEPTION", {call_runtime_function(code_list(), pop_routine)});
}

class ExceptionFrame {
public:
    // Links the frame. An exception continues at `landing`.
    explicit ExceptionFrame(TAsmLabel* landing)
    {
        TAsmList& list = code_list();
        if (jump_buffer_size < 0)
            jump_buffer_size = find_system_type("JMP_BUF")->type_def->get_size();
        chain_link = temp_manager->get_temp(list, chain_link_size, tp_persistent);
        jump_buffer = temp_manager->get_temp(list, jump_buffer_size, tp_persistent);
        reason = temp_manager->get_temp(list, 4, tp_persistent);

        const tregcode buffer =
            call_runtime_function(list, "VLT_PUSHEXCEPTADDR", {1, address_of(jump_buffer), address_of(chain_link)});
        const tregcode outcome = call_runtime_function(list, "VLT_SETJMP", {buffer});
        code_generator->store_reg_to_ref(list, sz_32, sz_32, outcome, reason);
        code_generator->cmp_const_reg_jump(list, sz_s32, cmp_ne, reason_none, outcome, landing);
    }

    void release_temps() const
    {
        for (const tmemoryref& temp : {jump_buffer, chain_link, reason})
            temp_manager->unget_temp(code_list(), temp);
    }

    void set_reason(Reason value) const { code_generator->store_const_to_ref(code_list(), sz_32, value, reason); }
    tregcode load_reason() const { return code_generator->ref_in_new_reg(code_list(), sz_32, reason); }

private:
    tmemoryref chain_link;
    tmemoryref jump_buffer;
    tmemoryref reason;
};

void jump_if_reason(tregcode reason, Reason value, TAsmLabel* target)
{
    code_generator->cmp_const_reg_jump(code_list(), sz_s32, cmp_eq, value, reason, target);
}

// Where an exit, a break or a continue is sent while it is inside protected code, and where it was meant to go.
struct Detour {
    Reason reason;
    TAsmLabel* entry = nullptr; // null when the code has no such jump
    TAsmLabel* goal = nullptr;
};
using Detours = std::array<Detour, 3>;

// Generates code that no jump may leave directly. With `common_entry` they all go there.
template <class Generate>
Detours generate_with_detours(Generate generate, TAsmLabel* common_entry = nullptr)
{
    tprocinfo& routine = *active_procedure_info;
    auto redirected = [&](const TAsmLabel* goal) {
        return !goal ? nullptr : common_entry ? common_entry : new_jump_label();
    };
    scoped_value on_exit(routine.exit_label, redirected(routine.exit_label));
    scoped_value on_break(routine.break_label, redirected(routine.break_label));
    scoped_value on_continue(routine.continue_label, redirected(routine.continue_label));
    const scoped_value nesting(place_in_handler.frames, place_in_handler.frames + 1);

    ConditionalCode inside;
    flow_control_flags = {fc_conditional};
    generate();
    auto if_used = [](FlowControl jump, TAsmLabel* entry) { return flow_control_flags.has(jump) ? entry : nullptr; };
    return {{{reason_exit, if_used(fc_exit, routine.exit_label), on_exit.saved()},
             {reason_break, if_used(fc_break, routine.break_label), on_break.saved()},
             {reason_continue, if_used(fc_continue, routine.continue_label), on_continue.saved()}}};
}

void generate_if_present(const NodePtr& node)
{
    if (node)
        generate_node_code(node);
}

template <class CleanUp>
void emit_detours(const Detours& detours, CleanUp clean_up)
{
    for (const Detour& detour : detours) {
        if (detour.entry) {
            emit_label(detour.entry);
            clean_up();
            jump(detour.goal);
        }
    }
}

// Runs a handler for the exception on top of the object stack, frees that, and goes on behind the try statement.
void generate_handler(const NodePtr& statement)
{
    TAsmLabel* landing = new_jump_label();
    TAsmLabel* handled = new_jump_label();
    const ExceptionFrame frame(landing);
    const scoped_value own_frame(place_in_handler, PlaceInHandler{});
    const Detours detours = generate_with_detours([&] { generate_if_present(statement); });

    emit_label(landing);
    pop_frame();
    jump_if_reason(frame.load_reason(), reason_none, handled);
    // The handler has raised an exception of its own, which lies on top of the one that it was handling.
    destroy_exception_object("VLT_POPSECONDOBJECTSTACK");
    reraise();

    emit_detours(detours, [] {
        pop_frame();
        destroy_exception_object();
    });
    emit_label(handled);
    destroy_exception_object();
    frame.release_temps();
    jump(active_procedure_info->end_of_except_label);
}

class tcgraisenode : public traisenode {
    void generate_code() override
    {
        TAsmList& list = code_list();
        location.loc = LOC_VOID;
        if (!left) {
            generate_reraise();
            return;
        }

        for (const NodePtr* operand : {&third, &right, &left})
            generate_if_present(*operand);
        if (codegen_error_flag)
            return;
        if (right) {
            const tvaluelocation frame = third ? third->location : const_location(sz_32, 0);
            call_runtime_failure(list, "VLT_RAISEEXCEPTION", {left->location, right->location, frame});
            return;
        }
        TAsmLabel* here = active_asm_data->get_addr_label();
        emit_label(here);
        call_runtime_failure(list, "VLT_RAISEEXCEPTION",
                             {left->location, address_of(symbol_reference(here)), reg_frame_pointer});
    }

    static void generate_reraise()
    {
        const int32_t frames_inside_own = place_in_handler.frames - 1;
        if (frames_inside_own > 0 || place_in_handler.finally_blocks > 0) {
            call_runtime_failure(code_list(), "VLT_RERAISEHANDLED", {frames_inside_own});
            return;
        }
        // With the handler's own frame out of the way, the exception object survives.
        pop_frame();
        reraise();
    }
};

class tcgtryexceptnode : public ttryexceptnode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        TAsmLabel* landing = new_jump_label();
        TAsmLabel* end = new_jump_label();
        const ExceptionFrame frame(landing);
        const Detours detours = generate_with_detours([&] { generate_if_present(left); });
        if (codegen_error_flag)
            return;

        emit_label(landing);
        pop_frame();
        jump_if_reason(frame.load_reason(), reason_none, end);
        frame.release_temps();

        scoped_value handlers_end(active_procedure_info->end_of_except_label, end);
        generate_if_present(right);
        if (third) {
            call_runtime(code_list(), "VLT_CATCHES", {any_exception_class});
            generate_handler(third);
        } else {
            reraise();
        }
        emit_detours(detours, pop_frame);
        emit_label(end);
    }
};

class tcgonnode : public tonnode {
    void generate_code() override
    {
        TAsmList& list = code_list();
        location.loc = LOC_VOID;
        TAsmLabel* no_match = new_jump_label();
        const tmemoryref vmt = named_reference(as<tobjectdef>(exception_class)->get_vmt_mangled_name());
        const tregcode exception = call_runtime_function(list, "VLT_CATCHES", {address_of(vmt)});
        code_generator->cmp_const_reg_jump(list, sz_32, cmp_eq, 0, exception, no_match);

        tvaluelocation* variable = variable_location();
        if (variable) {
            *variable = memory_location(sz_32, temp_manager->get_temp(list, target_pointer_size, tp_persistent));
            code_generator->store_reg_to_location(list, sz_32, exception, *variable);
        }
        generate_handler(statement());
        if (variable) {
            temp_manager->unget_temp(list, variable->reference);
            variable->loc = LOC_INVALID;
        }
        emit_label(no_match);
        generate_if_present(next_handler());
    }

    tvaluelocation* variable_location() const
    {
        if (handler_table)
            for (tsym* symbol : handler_table->sym_list)
                if (symbol->is_variable())
                    return &as<tabstractnormalvarsym>(symbol)->location;
        return nullptr;
    }
};

class tcgtryfinallynode : public ttryfinallynode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        TAsmLabel* finally = new_jump_label();
        TAsmLabel* end = new_jump_label();
        const ExceptionFrame frame(finally);
        // The exit label of a routine follows its implicit frame anyway, so there an exit counts as the normal end.
        const Detours detours =
            generate_with_detours([&] { generate_if_present(left); }, implicit_frame ? finally : nullptr);
        if (codegen_error_flag)
            return;

        if (!implicit_frame)
            note_reasons(detours, frame, finally);
        emit_label(finally);
        pop_frame();
        generate_without_jumps(right);
        if (codegen_error_flag)
            return;

        const tregcode reason = frame.load_reason();
        jump_if_reason(reason, reason_none, end);
        if (implicit_frame) {
            // The temporaries stay taken: the code of this finally block is generated later and inserted.
            fail_routine(reason);
        } else {
            frame.release_temps();
            for (const Detour& detour : detours)
                if (detour.entry)
                    jump_if_reason(reason, detour.reason, detour.goal);
            reraise();
        }
        emit_label(end);
    }

    // These stand in front of the finally block: a jump back to it would escape the register allocator's notice.
    static void note_reasons(const Detours& detours, const ExceptionFrame& frame, TAsmLabel* finally)
    {
        for (const Detour& detour : detours) {
            if (detour.entry) {
                jump(finally);
                emit_label(detour.entry);
                frame.set_reason(detour.reason);
            }
        }
    }

    static void generate_without_jumps(const NodePtr& block)
    {
        scoped_value flow(flow_control_flags, FlowControlSet{fc_conditional});
        const scoped_value nesting(place_in_handler.finally_blocks, place_in_handler.finally_blocks + 1);
        generate_if_present(block);
        if (flow_control_flags != FlowControlSet{fc_conditional})
            emit_codegen_message(msg::control_flow_in_finally);
    }

    // A safecall routine reports the exception in its status, which on the normal path is the reason, 0.
    void fail_routine(tregcode reason) const
    {
        generate_without_jumps(third);
        if (active_procedure_info->procdef->calling_convention != cc_safecall) {
            reraise();
            return;
        }
        destroy_exception_object();
        code_generator->load_const_into_reg(code_list(), sz_32, unexpected_failure_status, reason);
        active_procedure_info->safecall_status = reason;
    }
};

} // namespace

void register_exception_nodes()
{
    register_node_class<traisenode, tcgraisenode>();
    register_node_class<ttryexceptnode, tcgtryexceptnode>();
    register_node_class<tonnode, tcgonnode>();
    register_node_class<ttryfinallynode, tcgtryfinallynode>();
}
