// Calls. An argument may itself contain calls, so none can go straight to its register or stack slot: each is
// computed into a private copy of its location, and all are moved into place just before the call.
#pragma once

#include "nodes/call/call_node.h"

class tcgcallparanode : public tcallparanode {
public:
    tparalocset temp_param_location;

    // A disabled argument takes part in nothing.
    bool is_passed() const { return left && left->kind != nothingn; }
    void generate_parameter(tcallnode& call);
    void load_into_place();
    void release_temps();

private:
    bool is_passed_by_address(tcallingconvention convention) const;
    bool needs_aligned_copy() const;
    void release_out_value();
    void pass_address_param_of_node();
    void pass_value_param();
};

class tcgcallnode : public tcallnode {
public:
    void generate_code() override;

private:
    template <class Action>
    void for_each_argument(Action action);

    bool is_virtual_call() const;
    tregcode load_callee_address();
    void emit_call(tregcode address);
    void fetch_result();
    void store_in_result_destination();
    void release_unused_return_value();
    bool needs_io_check() const;
};
