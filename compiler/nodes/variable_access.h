// What a type check must know and record when an expression is read, written or passed by reference: the usage
// state of the variable behind it, whether that may stay in a register, and whether the expression is a place at all.
#pragma once

#include "nodes/node.h"
#include "symbols/symbol.h"

enum StateCheck : uint8_t {
    vsf_must_be_initialised,
    vsf_hint_only // the variable may only be meant to receive a value
};

// `request` is vst_read, vst_written or vst_read_written.
void set_variable_state(NodeView expression, tvariablestate request, enum_set<StateCheck> checks = {});

inline void mark_read(NodeView node)
{
    set_variable_state(node, vst_read, {vsf_must_be_initialised});
}

enum RegisterBan : uint8_t {
    ban_keeps_address_register, // a parameter that is passed by address may keep that address in a register
    ban_address_taken
};
void forbid_register_placement(NodeView expression, enum_set<RegisterBan> mode = {});

// Flags the index through which an assignment writes, so that a shared string is copied first.
void mark_indexed_write(tnode& destination);

/// Whether the reason why an expression cannot be used so is an error, or the caller only asks.
enum PlaceReport : uint8_t { place_silent, place_reported };

// Whether the expression may be used in the way that the name says.
bool check_var_place(NodeView node, PlaceReport report = place_reported);
bool check_formal_var_place(NodeView node, PlaceReport report = place_reported);
bool check_formal_const_place(NodeView node, PlaceReport report = place_reported);
bool check_assignment_place(NodeView node, PlaceReport report = place_reported);
bool check_loop_variable_place(NodeView node, PlaceReport report = place_reported);
bool check_address_place(NodeView node, PlaceReport report = place_reported);

// With -CO, points out a value that is stored into a smaller type.
void report_size_mismatch(const tfileposition& position, NodeView value, tdef* target_def);

// Refuses a nested routine as the value of a procedure variable. `source_def` is a routine or procedure type.
void check_procvar_assignment(tdef* source_def, tdef* target_def);
bool is_proc_to_procvar_conversion(NodeView node);
