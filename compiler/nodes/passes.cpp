// The drivers of the type check and the first pass.
#include "nodes/passes.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "symbols/base_types.h"
#include "symbols/def_utils.h"

namespace {

// While a node is passed, messages point at it, checks obey its switches, and the error flag says whether this node
// has failed. An error is never lost on the way up.
class PassScope {
public:
    explicit PassScope(const tnode& node)
        : position(active_file_position, node.position), switches(active_settings.local_switches, node.local_switches),
          earlier_error(std::exchange(codegen_error_flag, false))
    {
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
    ~PassScope() { codegen_error_flag = codegen_error_flag || earlier_error; }

private:
    scoped_value<tfileposition> position;
    scoped_value<LocalSwitchSet> switches;
    bool earlier_error;
};

// The parent of a late replacement has been typed already and will store or extend a value of the old size.
[[maybe_unused]] bool keeps_ordinal_size(tdef* old_def, tdef* new_def)
{
    return !new_def || !is_ordinal_def(old_def) || !is_ordinal_def(new_def) ||
           old_def->get_size() == new_def->get_size();
}

void run_first_pass(NodePtr& node)
{
    NodePtr replacement = node->first_pass();
    if (!replacement)
        replacement = node->fold_to_simpler();
    if (!replacement)
        return;

    // The slot stays empty meanwhile, so a replacement never takes itself for the source of current_assignment_node.
    [[maybe_unused]] tdef* const old_def = node->result_def;
    node.reset();
    first_pass_node(replacement);
    assert(codegen_error_flag || keeps_ordinal_size(old_def, replacement->result_def));
    node = std::move(replacement);
}

} // namespace

void typecheck_node(NodePtr& node)
{
    if (node->result_def) {
        if (node->flags.has(na_error))
            codegen_error_flag = true;
        return;
    }

    PassScope scope(*node);
    if (NodePtr replacement = node->typecheck()) {
        node.reset();
        typecheck_node(replacement);
        node = std::move(replacement);
    }
    // A check that gave up after a plain message has not set the flag.
    if (!node->result_def && get_error_count() > 0)
        codegen_error_flag = true;
    if (codegen_error_flag) {
        node->flags.add(na_error);
        if (!node->result_def)
            node->result_def = error_def;
    }
}

void first_pass_node(NodePtr& node)
{
    if (node->flags.has(na_error)) {
        codegen_error_flag = true;
        return;
    }
    if (node->flags.has(na_first_pass_done))
        return;

    PassScope scope(*node);
    // A failed check calls the run-time library.
    if (node->local_switches.has_any({ls_range_checks, ls_overflow_checks, ls_stack_checks}))
        add_routine_flag(rf_makes_calls);

    typecheck_node(node);
    if (!node->flags.has_any({na_error, na_first_pass_done})) {
        run_first_pass(node);
        if (codegen_error_flag)
            node->flags.add(na_error);
    }
    node->flags.add(na_first_pass_done);
}
