// Where an operator may be overloaded, and the replacement of an operator node by a call.
#include "nodes/call/operator_overloads.h"

#include "base/messages.h"
#include "nodes/basic_nodes.h"
#include "nodes/call/overload_resolution.h"
#include "nodes/operators/add.h"
#include "nodes/operators/arithmetic.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"
#include "symbols/symtable.h"

#include <optional>

namespace {

// Decides by operand types whether an operator leaves room for an overload, and turns such an
// operator node into a call. A declaration and a use pass through the same unary and binary type
// tests, so the two cannot drift apart. A use goes on to wrap its operands in a parameter chain,
// has them typechecked and lets the candidate machinery pick a routine. The operands are moved out
// of the node on the way, so from then on the node has to be replaced by what is returned. The
// table links each token to its node kind and says what may be tried.
struct Operator {
    ttokenkind token;
    tnodekind kind;
    bool overloadable;
    bool exchangeable; // an overload with the operands the other way round will do
};

// clang-format off
constexpr Operator operators[] = {
    {tk_plus,       addn,      true,  true},
    {tk_minus,      subn,      true,  false},
    {tk_star,       muln,      true,  true},
    {tk_slash,      slashn,    true,  false},
    {tk_equal,      equaln,    true,  true},
    {tk_gt,         gtn,       true,  true},
    {tk_lt,         ltn,       true,  true},
    {tk_gte,        gten,      true,  true},
    {tk_lte,        lten,      true,  true},
    {tk_symdif,     symdifn,   true,  true},
    {tk_starstar,   starstarn, true,  false},
    {tk_op_as,      asn,       false, false},
    {tk_op_in,      inn,       false, false},
    {tk_op_is,      isn,       false, false},
    {tk_op_or,      orn,       true,  true},
    {tk_op_and,     andn,      true,  true},
    {tk_op_div,     divn,      true,  false},
    {tk_op_not,     notn,      true,  false},
    {tk_op_mod,     modn,      true,  false},
    {tk_op_shl,     shln,      true,  false},
    {tk_op_shr,     shrn,      true,  false},
    {tk_op_xor,     xorn,      true,  true},
    {tk_assignment, assignn,   true,  false},
    {tk_unequal,    unequaln,  false, true},
};
// clang-format on

template <class Key>
const Operator* find_operator(Key Operator::*field, Key key)
{
    // The member pointer selects the column, so one table serves lookups by token and by node
    // kind. unaryminusn has no row, since tk_minus is listed with subn, and a lookup by that kind
    // gives null.
    for (const Operator& entry : operators)
        if (entry.*field == key)
            return &entry;
    return nullptr;
}

bool is_character_pointer(const tdef* def)
{
    return is_pchar_def(def) || is_pwidechar_def(def);
}

bool is_character_array(const tdef* def)
{
    return is_char_array(def) || is_widechar_array(def) || is_open_char_array(def) || is_open_widechar_array(def);
}

bool is_of_kind(const tdef* def, enum_set<tdefkind> kinds)
{
    return kinds.has(def->def_kind);
}

// What the built-in string operators accept beside a string.
bool joins_with_text(const tdef* def)
{
    return is_of_kind(def, {dk_ord, dk_string, dk_enum}) || is_character_pointer(def) || is_character_array(def);
}

// The types that have an opinion below. Numbers have none, and they are most operands, so they are passed over early.
constexpr enum_set<tdefkind> kinds_with_opinion{dk_record,  dk_formal, dk_variant, dk_array,
                                                dk_pointer, dk_string, dk_object,  dk_procvar};

// The answer of one operand's type; none if that type has no opinion.
std::optional<bool> allows_overload(tnodekind kind, const tdef* def, const tdef* other, tnodekind other_kind)
{
    // Equality is singled out because dynamic arrays and implicit pointer objects have it built
    // in, while something like + on two of them stays open to an overload.
    const bool is_equality = kind == equaln || kind == unequaln;
    switch (def->def_kind) {
    case dk_record:
    case dk_formal:
    case dk_variant: return true;
    case dk_array:
        if (active_settings.has(gs_vector_operations) && is_float_vector_array(def))
            return false;
        // Character arrays act as text here, so a char array beside a string, a character or nil
        // keeps the built-in operator. Beside a record it falls through to the next test and may
        // be overloaded.
        if (is_character_array(def) && (joins_with_text(other) || other_kind == niln))
            return false;
        // Two dynamic arrays, or one and nil, compare by built-in equality. With any other
        // operator, or any other type on the far side, an overload is possible.
        return !(is_equality && is_dynamic_array(def) && (other_kind == niln || is_dynamic_array(other)));
    case dk_pointer:
        // Pointer arithmetic and pointer comparison are covered by this list: for p + 1 the other
        // type is dk_ord, so the answer is false and the built-in rules go on.
        if (is_of_kind(other, {dk_pointer, dk_ord, dk_enum, dk_procvar, dk_classref}) ||
            is_implicit_pointer_object(other))
            return false;
        return !(is_character_pointer(def) &&
                 (other->def_kind == dk_string || is_char_array(other) || is_widechar_array(other)));
    case dk_string: return !joins_with_text(other);
    case dk_object: return !(is_equality && is_implicit_pointer_object(def));
    case dk_procvar: return !is_of_kind(other, {dk_pointer, dk_proc, dk_procvar});
    // No opinion is not a refusal: the caller then asks the other operand's type, so an integer
    // beside a record still gets the record's yes.
    default: return std::nullopt;
    }
}

// The parameters that remain the operands.
std::vector<const tparavarsym*> hide_check_flags(tprocdef& routine)
{
    std::vector<const tparavarsym*> operands;
    // Holds while the walk from the end has met nothing but check flags. The first real operand
    // ends it for good, so a flag name standing before an operand counts as an operand too.
    bool trailing = true;
    const SymbolList& symbols = routine.para_table->sym_list;
    for (size_t i = symbols.size(); i-- > 0;) {
        if (symbols[i]->sym_kind != symkind_paravar || as<tparavarsym>(symbols[i])->is_hidden())
            continue;
        auto* const parameter = as<tparavarsym>(symbols[i]);
        const bool is_range_check = parameter->name == "RANGECHECK";
        trailing =
            trailing && is_boolean_def(parameter->var_type) && (is_range_check || parameter->name == "OVERFLOWCHECK");
        // For parameters (a, b, OVERFLOWCHECK) the flag is hidden and a and b remain, which makes
        // the routine a binary operator. Inserting at the front restores declaration order,
        // because the walk runs backwards.
        if (trailing)
            parameter->var_options.add({vo_hidden, is_range_check ? vo_range_check : vo_overflow_check});
        else
            operands.insert(operands.begin(), parameter);
    }
    // A newly hidden parameter makes the sizes differ, and the routine's list has to follow the
    // changed options. Other symbols in the table, or parameters hidden earlier, also make them
    // differ, so a rebuild does not prove that something was hidden just now.
    if (operands.size() != symbols.size())
        routine.build_parameter_list();
    return operands;
}

// Null if none fits.
tprocdef* choose_overload(ttokenkind token, const NodePtr& operands)
{
    auto candidates = tcallcandidates::create_for_operator(token, as<tcallparanode>(operands));
    // Has to come before the selection, which looks at the first candidate without asking whether
    // there is one.
    if (candidates.empty())
        return nullptr;
    candidates.rate_candidates();
    tprocdef* best = nullptr;
    const int best_count = candidates.select_best_candidate(best, tiebreak_none);
    // Ambiguity is reported, yet the first of the tied routines is still returned, so the operator
    // becomes a call and no second error about a missing overload follows.
    if (best_count > 1) {
        emit_codegen_message(msg::ambiguous_overload);
        candidates.list_candidates(list_remaining_candidates);
    }
    // The count decides, not the pointer: the selection fills in a routine even when every
    // candidate was incompatible.
    return best_count > 0 ? best : nullptr;
}

NodePtr call_overload(tprocdef& routine, NodePtr operands)
{
    mark_symbol_used(routine.proc_sym);
    auto call = tcallnode::create(std::move(operands), routine.proc_sym, nullptr);
    // The symbol may stand for several overloads, so the chosen one is recorded in the call
    // itself.
    call->routine = &routine;
    return call;
}

NodePtr report_not_overloaded()
{
    emit_codegen_message(msg::operator_not_overloaded);
    return tnothingnode::create();
}

bool unary_operator_may_overload(tnodekind kind, tdef* operand_def)
{
    // Both subn and unaryminusn are accepted: a declaration arrives with the kind from the table
    // row of tk_minus, which is subn, while a node may carry either.
    return (kind == subn || kind == unaryminusn || kind == notn) &&
           !is_of_kind(operand_def, {dk_ord, dk_enum, dk_float});
}

bool binary_operator_may_overload(tnodekind kind, tdef* left_def, tnodekind left_kind, tnodekind right_kind,
                                  tdef* right_def)
{
    // No operand type rules out an overload of **, so even two integers pass.
    if (kind == starstarn)
        return true;
    // Past this line at least one side has an opinion, provided that kinds_with_opinion lists the
    // same kinds as the switch in allows_overload. A kind added to the switch alone would be
    // turned away here whenever the other side has none.
    if (!is_of_kind(left_def, kinds_with_opinion) && !is_of_kind(right_def, kinds_with_opinion))
        return false;
    // The left type's answer is final, even a refusal; the right one is asked only when the left
    // has no opinion. For 1 + p the integer passes, and the pointer then answers false.
    if (const auto answer = allows_overload(kind, left_def, right_def, right_kind))
        return *answer;
    return allows_overload(kind, right_def, left_def, left_kind).value_or(false);
}

} // namespace

std::string_view operator_text_for_node(tnodekind kind)
{
    const Operator* entry = find_operator(&Operator::kind, kind);
    return entry ? token_name(entry->token) : "<unknown>";
}

bool is_comparison_kind(tnodekind kind)
{
    // Relies on the node kinds from ltn to unequaln being declared in one run with nothing but
    // comparisons among them.
    return (kind >= ltn && kind <= unequaln) ||
           ((kind == addn || kind == subn) && active_settings.has(ls_enum_arithmetic));
}

bool is_operator_declaration_allowed(tprocdef& routine, ttokenkind token)
{
    // Done before any refusal, since the number of remaining operands tells unary from binary. The
    // flags therefore end up hidden even if the declaration is then rejected.
    const std::vector<const tparavarsym*> operands = hide_check_flags(routine);
    const Operator* entry = find_operator(&Operator::token, token);
    if (!entry || !entry->overloadable)
        return false;
    // A declaration has types but no operand nodes, so nothingn stands in for both kinds and the
    // rules about nil do not come into play.
    if (operands.size() == 2)
        return binary_operator_may_overload(entry->kind, operands[0]->var_type, nothingn, nothingn,
                                            operands[1]->var_type);
    if (operands.size() != 1)
        return false;
    // An assignment operator is a conversion from its operand to its result. It may be declared
    // only where no conversion exists yet, and explicit ones count as existing.
    if (token == tk_assignment)
        return compare_defs_full(operands[0]->var_type, routine.result_def, nothingn, {cdf_explicit}).level ==
               eql_incompatible;
    return unary_operator_may_overload(entry->kind, operands[0]->var_type);
}

NodePtr try_unary_operator_overload(tunarynode& node)
{
    // A null result has to come before the operand is moved, as the caller then carries on with
    // the node as it was.
    if (!unary_operator_may_overload(node.kind, node.left->result_def))
        return nullptr;
    NodePtr operand = make_parameters(std::move(node.left));
    as<tcallparanode>(operand)->typecheck_parameters();
    tprocdef* routine = choose_overload(node.kind == notn ? tk_op_not : tk_minus, operand);
    return routine ? call_overload(*routine, std::move(operand)) : report_not_overloaded();
}

NodePtr try_binary_operator_overload(tbinarynode& node)
{
    if (!binary_operator_may_overload(node.kind, node.left->result_def, node.left->kind, node.right->kind,
                                      node.right->result_def))
        return nullptr;
    // "<>" has no overloads of its own.
    const bool negated = node.kind == unequaln;
    // With <> the row for "=" is used, as the one for unequaln is marked as not overloadable.
    const Operator* entry = find_operator(&Operator::kind, negated ? equaln : node.kind);
    if (!entry || !entry->overloadable)
        return report_not_overloaded();

    NodePtr operands = make_parameters(std::move(node.left), std::move(node.right));
    as<tcallparanode>(operands)->typecheck_parameters();
    tprocdef* routine = choose_overload(entry->token, operands);
    // The second try swaps the operands. If no routine takes a < b, one for > that takes (b, a)
    // will do, hence the mirrored token; + or = keeps its own. The chain has been typechecked
    // already and is only reversed.
    if (!routine && entry->exchangeable) {
        if (node.is(ltn, lten, gtn, gten))
            entry = find_operator(&Operator::kind, mirrored_comparison(node.kind));
        operands = reverse_parameter_chain(std::move(operands));
        routine = choose_overload(entry->token, operands);
    }
    if (!routine)
        return report_not_overloaded();

    NodePtr call = call_overload(*routine, std::move(operands));
    // Thus a <> b becomes not (a = b), also when the overload was found with the operands swapped.
    if (negated)
        return tnotnode::create(std::move(call));
    return call;
}
