// The case statement.
#include "base/messages.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/set_nodes.h"
#include "nodes/variable_access.h"
#include "parser/expression/expression.h"
#include "parser/statement/statement.h"
#include "scanner/scanner.h"
#include "symbols/base_types.h"
#include "symbols/def_compare.h"
#include "symbols/def_utils.h"

#include <optional>

namespace {

// One CaseParser reads one case statement into a tcasenode. The selector comes first, because its
// type decides how the labels are checked, and the branches follow, numbered from 0. A branch's
// labels and its statement are stored in the node under the same number, which ties them together.
// parse moves the node out at the end, so an instance serves once.
class CaseParser {
public:
    NodePtr parse()
    {
        expect_token(tk_case);
        parse_selector();
        expect_token(tk_of);
        uint32_t branch = 0;
        do
            parse_branch(branch++);
        while (!at_end_of_branches());

        // The else part reads the closing `end` itself, so it is expected here only when there is
        // no else part.
        if (accept_token(tk_else) || accept_token(tk_otherwise))
            node->else_block = parse_statements_until_end();
        else
            expect_token(tk_end);
        return std::move(node);
    }

private:
    static bool at_end_of_branches() { return cur_token == tk_end || cur_token == tk_else || at_token(tk_otherwise); }

    void parse_selector()
    {
        NodePtr selector = parse_comparison_expression();
        // A variant is not ordinal, so it is turned into a native integer before the ordinal test.
        if (has_def_kind(selector->result_def, dk_variant))
            convert_internally(selector, native_int_def);
        mark_read(selector);
        selector_type = selector->result_def;
        if (!is_ordinal_def(selector_type)) {
            emit_codegen_message(msg::ordinal_expected);
            // A constant 0 stands in for the bad selector, and the null type makes parse_label
            // skip its checks, so the branches are still parsed without follow-up errors.
            selector = tordconstnode::create(0, ulong_def, range_check_off);
            selector_type = nullptr;
        }
        node = tcasenode::create(std::move(selector));
    }

    void parse_branch(uint32_t branch)
    {
        do
            parse_label(branch);
        while (accept_token(tk_comma));
        expect_token(tk_colon);
        node->add_block(branch, parse_statement());
        // The semicolon may be left out after the last branch.
        if (!at_end_of_branches())
            expect_token(tk_semicolon);
    }

    void parse_label(uint32_t branch)
    {
        NodePtr label = parse_expression();
        if (!selector_type)
            return;
        const bool is_range = label->kind == rangen;
        // `3..7` gives low 3 and high 7, while a single 5 gives 5 for both.
        std::optional<tconstint> low = value_of(is_range ? as<trangenode>(*label).left : label);
        std::optional<tconstint> high = is_range ? value_of(as<trangenode>(*label).right) : low;
        if (!low || !high)
            return;
        // `7..3` is reported and adds no label, while `3..3` passes as a single value.
        if (*low > *high) {
            emit_message(msg::case_range_reversed);
            return;
        }
        test_constant_range(selector_type, *low, cast_implicit);
        if (is_range)
            test_constant_range(selector_type, *high, cast_implicit);
        node->add_case_label(branch, *low, is_range ? *high : *low);
    }

    std::optional<tconstint> value_of(NodePtr& bound) const
    {
        // The conversion comes first, so that a label of a narrower character type is compared as
        // a wide one.
        if (is_widechar_def(selector_type))
            wrap_in_type_conversion(bound, widechar_def);
        if (share_ordinal_base_type(selector_type, bound->result_def))
            return get_ordinal_constant_value(bound);
        emit_codegen_message(msg::case_type_mismatch);
        return std::nullopt;
    }

    Owned<tcasenode> node;
    tdef* selector_type = nullptr; // null after an error, when the labels are only read
};

} // namespace

NodePtr parse_case_statement()
{
    return CaseParser().parse();
}
