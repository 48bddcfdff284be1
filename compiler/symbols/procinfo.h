// What is known about the routine that is being compiled. Symbol lookups, the parser and the tree's passes note in
// its flags what the body does; the code generator reads them and keeps its labels and lists here.
// The bodies are in codegen/procinfo.cpp.
#pragma once

#include "base/enum_set.h"
#include "base/factory.h"
#include "base/position.h"
#include "base/settings.h"
#include "symbols/location.h"

#include <memory>
#include <utility>
#include <vector>

class TAsmLabel;
class TAsmList;
class tprocdef;
class tobjectdef;

// The bit numbers are stored in unit files, with the trees of inline routines.
enum RoutineFlag : uint8_t {
    rf_asm_statement = 0,
    rf_makes_calls = 1,
    rf_try_statement = 2, // keeps all variables out of registers
    rf_assembler_routine = 3,
    rf_cleanup_needed = 4, // something must be finalised, also when an exception passes
    rf_cleanup_added = 5,  // the body has been wrapped in an implicit try-finally
    rf_got_needed = 7,
    rf_static_table_used = 8,     // refers to a symbol of the unit's implementation part
    rf_stack_call_parameters = 9, // some call passes an argument in memory
    rf_goto_used = 10,
    rf_self_recursive = 11,
    rf_frame_required = 12,
    rf_registers_saved = 13, // save_area holds the callee-saved registers
    rf_aligned_stack = 14,   // the stack pointer is kept aligned to 8 bytes for the calls that need it
};
using RoutineFlags = enum_set<RoutineFlag>;

class tprocinfo {
public:
    using LocalSwitches = decltype(tcompilersettings::local_switches);

    explicit tprocinfo(tprocinfo* parent);
    tprocinfo(const tprocinfo&) = delete;
    tprocinfo& operator=(const tprocinfo&) = delete;
    virtual ~tprocinfo();

    virtual int32_t calc_stack_frame_size();
    // Tells the temp manager where its area starts.
    virtual void set_first_temp_offset() = 0;
    // Also builds the callee-side locations of the parameters and the result.
    void compute_param_stack_size();
    void raise_max_push_size(int32_t size) { max_push_size = size > max_push_size ? size : max_push_size; }
    bool has_frame_pointer() const { return frame_pointer != reg_stack_pointer; }

    tprocinfo* parent; // that of the enclosing routine
    tprocdef* procdef = nullptr;
    RoutineFlags flags;

    // At the "begin" and the "end" of the body.
    tfileposition entry_position{};
    tfileposition exit_position{};
    LocalSwitches entry_switches;
    LocalSwitches exit_switches;

    int32_t parameter_stack_size = 0;
    int32_t temp_end_after_locals = 0;
    int32_t max_push_size = 0;                  // the largest stack argument area of any call
    tregcode frame_pointer = reg_frame_pointer; // the stack pointer when the frame is omitted
    tregcode pic_register = reg_none;           // holds the address of the global offset table
    tmemoryref save_area{};
    std::vector<std::pair<const tobjectdef*, int32_t>>
        vmt_slots_read;                  // offsets in the tables of these classes, for -Xv
    tregcode safecall_status = reg_none; // holds what a safecall routine returns, once its implicit frame has ended

    TAsmLabel* exit_label = nullptr;
    TAsmLabel* break_label = nullptr; // these two are null outside loops
    TAsmLabel* continue_label = nullptr;
    TAsmLabel* true_label = nullptr; // where a boolean with location LOC_JUMP has jumped to
    TAsmLabel* false_label = nullptr;
    TAsmLabel* end_of_except_label = nullptr; // where the handlers of the innermost try-except end
    // Some path has left for an exit label, so from here on no variable may change its place.
    bool exit_generated = false;

    std::unique_ptr<TAsmList> code;
    std::unique_ptr<TAsmList> local_data; // literals waiting for a place in a pool
};

// Takes the information of the enclosing routine, or null.
inline factory<tprocinfo(tprocinfo*)> procinfo_class;

// Null outside routines.
inline tprocinfo* active_procedure_info = nullptr;
