// Collecting, rating and ranking the overloads that could serve a call.
#include "nodes/call/overload_resolution.h"

#include "base/messages.h"
#include "base/numbers.h"
#include "nodes/load_nodes.h"
#include "nodes/node_utils.h"
#include "nodes/variable_access.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"
#include "symbols/symtable.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Gathers the routines a call or an operator could mean, rates each against the arguments and
// narrows them down to the best. The two create functions fill the candidate list from the symbol
// tables, and rate_candidates has to run before select_best_candidate. Rating counts, for each
// candidate, how many arguments reached each level of fit, and sums a distance for finer
// differences. Selection compares candidates in pairs and marks the losers invalid, and the
// reporting functions read those marks. The argument chain starts with the last argument, so walks
// along it count the argument numbers down.
bool is_written(const tparavarsym& parameter)
{
    return parameter.param_kind == pmk_var || parameter.param_kind == pmk_out;
}

// The parameter for the argument with this number. Variable arguments go with the last one, if there is any.
const tparavarsym* parameter_for(const tprocdef& routine, int number)
{
    const tparavarsym* found = nullptr;
    for (const tparavarsym* parameter : routine.para_list) {
        if (parameter->is_hidden())
            continue;
        found = parameter;
        // Numbers start at 1 and count visible parameters only. With (a, hidden, b), number 2
        // gives b, and so does 5, because the last one found is kept when the list runs out.
        if (--number == 0)
            break;
    }
    return found;
}

tprocsym* find_routines(const TSymtable& table, std::string_view name)
{
    if (!table.is_unit_level() && table.table_kind != tabkind_local)
        return nullptr;
    tsym* symbol = table.find_by_key(name);
    // A symbol of this name that is no routine counts as nothing found, so a walk over the scopes
    // passes it by and goes on outwards.
    const bool usable = symbol && symbol->sym_kind == symkind_proc && !as<tprocsym>(symbol)->procdef_list.empty();
    return usable ? as<tprocsym>(symbol) : nullptr;
}

bool is_marked_overload(const tprocsym& symbol)
{
    // The first routine speaks for the whole symbol.
    return !symbol.procdef_list.empty() && symbol.procdef_list.front()->proc_options.has(po_overload);
}

// A class of this module opens its protected members to all of the module's code.
const tobjectdef* visibility_context(const TSymtable* table)
{
    const bool is_member_table = table && (table->table_kind == tabkind_object || table->table_kind == tabkind_with);
    if (is_member_table && has_def_kind(table->owner_def, dk_object)) {
        const TSymtable* home = table->owner_def->owner;
        if (home && home->is_unit_level() && home->belongs_to_current_module())
            return as<tobjectdef>(table->owner_def);
    }
    // Reached also without a table, or for a class that is not declared at the unit level of this
    // module; then the class of the current method decides what is visible.
    return current_method_class();
}

// Rating.

// The tightest range wins. Between equally tight ones, the one with the signedness of the argument does.
void add_range_distance(const tdef* given, const tdef* declared, double& distance)
{
    // Sums the room left over at both ends, which is not negative because the caller has made sure
    // that the given range lies within the declared one. For a shortint argument, smallint adds
    // 32640 + 32640 = 65280 and longint adds 4294967040, so smallint is nearer.
    const ConstantRange from = get_def_range(given);
    const ConstantRange to = get_def_range(declared);
    distance += static_cast<double>(convert_constint_to_float(from.low) - convert_constint_to_float(to.low));
    distance += static_cast<double>(convert_constint_to_float(to.high) - convert_constint_to_float(from.high));
    // An argument with the range 0..127 is 128 away from both 0..255 and -128..127. Moving to the
    // next representable double settles such a tie without ever outweighing a real difference in
    // range.
    if (is_signed_def(given) != is_signed_def(declared))
        distance = next_after_double(distance, HUGE_VAL);
}

// Losing precision is much worse than gaining it.
int precision_distance(const tdef* given, const tdef* declared)
{
    // Double to extended costs 4 - 2 = 2, and single to extended costs 3, the most a gain can
    // cost. Double to single gives -1, which becomes 16, so the smallest loss is still worse than
    // the largest gain.
    const auto rank = [](const tdef* def) { return is_extended_def(def) ? 4 : is_double_def(def) ? 2 : 1; };
    const int gain = rank(declared) - rank(given);
    return gain >= 0 ? gain : -gain * 16;
}

int inheritance_distance(const tdef* descendant, const tdef* ancestor)
{
    int steps = 0;
    // A class passed as its grandparent gives 2. The null test ends the walk at the root if the
    // ancestor is not met on the way.
    for (; descendant && descendant != ancestor; descendant = descendant->get_parent_def())
        ++steps;
    return steps;
}

// A var parameter allows no conversion, only these other views of the same storage.
tequalitylevel rate_reference(const tnode& value, const tdef* declared)
{
    // Asked only after the general comparison has found the types less than equal, so the cases
    // below are exceptions to a refusal and whatever they do not name is incompatible.
    const tdef* const given = value.result_def;
    const auto level_if = [](bool fits, tequalitylevel level) { return fits ? level : eql_incompatible; };
    switch (declared->def_kind) {
    case dk_array: {
        const tdef* const element = as<tarraydef>(declared)->element_def;
        // An open array parameter takes a dynamic array with the same elements, or a single
        // variable of the element type, which then stands for an array of one.
        const bool same_elements =
            is_dynamic_array(given) && are_defs_equal(as<tarraydef>(given)->element_def, element);
        return level_if(is_open_array(declared) && (same_elements || are_defs_equal(given, element)), eql_convert_2);
    }
    case dk_pointer: return level_if(given->def_kind == dk_pointer, eql_convert_1);
    case dk_ord:
        // Only the size has to agree here, so a longint variable can go to a longword parameter in
        // that dialect. In other dialects different ordinal types do not mix.
        return level_if(active_settings.has(df_tp) && given->def_kind == dk_ord &&
                            given->get_size() == declared->get_size(),
                        eql_convert_1);
    // Short strings may differ in their declared length. The level is eql_equal, so the difference
    // does not count as a conversion in the ranking.
    case dk_string: return level_if(is_shortstring_def(given) && is_shortstring_def(declared), eql_equal);
    case dk_object:
        // A descendant may stand for its ancestor, but not the other way round. Under df_delphi
        // that holds only if both are types that is_object accepts.
        return level_if(given->is_related(declared) &&
                            (!active_settings.has(df_delphi) || (is_object(given) && is_object(declared))),
                        eql_convert_1);
    case dk_file:
        return level_if(given->def_kind == dk_file && as<tfiledef>(given)->file_kind == ftk_typed &&
                            as<tfiledef>(declared)->file_kind == ftk_untyped,
                        eql_convert_1);
    // An untyped parameter takes anything that has storage, which a constant node has not.
    case dk_formal: return level_if(!is_constant_node(value), eql_convert_2);
    default: return eql_incompatible;
    }
}

// The conversions that are too natural to count against an overload.
bool counts_as_equal(const tnode& value, const tdef* declared)
{
    const tdef* const given = value.result_def;
    switch (declared->def_kind) {
    case dk_string:
        // Accepts text of the same string kind, a constant character for a short or ansi string,
        // and a wide character for a wide string.
        return has_string_kind(given, {as<tstringdef>(declared)->string_kind}) ||
               (is_constant_char_node(value) && has_string_kind(declared, {sk_short, sk_ansi})) ||
               (is_widechar_def(given) && is_widestring_def(declared));
    case dk_formal: return true;
    // A bracketed list can be a set as well as an array, but not once its elements are of mixed
    // types and held as variants.
    case dk_set: return is_array_constructor(given) && !has_array_option(given, {ao_variant_elements});
    case dk_procvar:
        // The parser has taken the routine's name for a call.
        return in_procvar_mode() && value.kind == calln &&
               get_proc_to_procvar_level(as<tcallnode>(value).routine, as<tprocvardef>(declared)) >= eql_equal;
    default: return false;
    }
}

// Ranking. A comparison is positive when the first is better.

int compare_candidates(const tcandidate& a, const tcandidate& b)
{
    // Runs from the poorest level of fit to the mildest conversion, and the first difference
    // decides. One argument converted via an operator therefore loses against three that need
    // eql_convert_1, however well the other arguments fit.
    for (int level = eql_via_operator; level <= eql_convert_1; ++level)
        if (const int fewer = b.level_counts[level] - a.level_counts[level])
            return fewer;
    if (const int more = a.level_counts[eql_exact] - b.level_counts[eql_exact])
        return more;
    if (const int fewer = b.level_counts[eql_equal] - a.level_counts[eql_equal])
        return fewer;
    // Distance matters only when all the level counts agree; the smaller one wins, and equal
    // distances give 0, an ambiguity.
    return (a.distance < b.distance) - (a.distance > b.distance);
}

// What a variant would rather be converted to, from least to most.
enum VariantRank : uint8_t {
    vr_none,
    vr_char_or_int64,
    vr_unicodestring,
    vr_widestring,
    vr_ansistring,
    vr_shortstring,
    vr_boolean_or_formal,
    vr_extended,
    vr_double_or_currency,
    vr_single,
    vr_longword,
    vr_longint,
    vr_smallint,
    vr_word,
    vr_shortint,
    vr_byte
};

std::optional<VariantRank> variant_rank(const tdef* def)
{
    // In the order of tordkind, tfloatkind and tstringkind.
    constexpr VariantRank ordinals[] = {vr_none,
                                        vr_byte,
                                        vr_word,
                                        vr_longword,
                                        vr_char_or_int64,
                                        vr_shortint,
                                        vr_smallint,
                                        vr_longint,
                                        vr_char_or_int64,
                                        vr_boolean_or_formal,
                                        vr_boolean_or_formal,
                                        vr_boolean_or_formal,
                                        vr_boolean_or_formal,
                                        vr_char_or_int64,
                                        vr_char_or_int64,
                                        vr_double_or_currency};
    constexpr VariantRank reals[] = {
        vr_single, vr_double_or_currency, vr_extended, vr_double_or_currency, vr_double_or_currency, vr_extended};
    constexpr VariantRank strings[] = {vr_shortstring, vr_ansistring, vr_ansistring, vr_widestring, vr_unicodestring};
    // The enumeration values index the tables directly, so a kind inserted into one of those
    // enumerations needs its entry at the same place in the table.
    switch (def->def_kind) {
    case dk_ord: return ordinals[as<torddef>(def)->ord_kind];
    case dk_float: return reals[as<tfloatdef>(def)->float_kind];
    case dk_string: return strings[as<tstringdef>(def)->string_kind];
    case dk_formal: return vr_boolean_or_formal;
    // Types without a rank leave the decision to the ordinary ranking.
    default: return std::nullopt;
    }
}

// 1 if `rank` is preferred to `other`, 0 if they are ambiguous.
int prefer(VariantRank rank, VariantRank other)
{
    using Ranks = enum_set<VariantRank>;
    // Each ambiguous pair is listed once, under the rank that comes first among the deciders: word
    // against smallint is caught under vr_word and needs no mention under vr_smallint.
    switch (rank) {
    case vr_boolean_or_formal: return Ranks{vr_char_or_int64, vr_widestring, vr_ansistring, vr_shortstring}.has(other);
    // Integer types of about the same size and opposite signedness.
    case vr_byte: return other != vr_shortint;
    case vr_shortint: return other != vr_longword && other != vr_word;
    case vr_word: return other != vr_smallint;
    case vr_smallint: return other != vr_longword;
    case vr_longword: return other != vr_longint;
    // The remaining deciders win outright, because any rank that could beat them or tie with them
    // comes earlier in the list and has been dealt with.
    default: return 1;
    }
}

std::optional<int> compare_variant_candidates(const tcandidate& a, const tcandidate& b)
{
    // Only the first visible parameter is looked at; further ones have no say in this tiebreak.
    const tparavarsym* first = parameter_for(*a.routine, 1);
    const tparavarsym* second = parameter_for(*b.routine, 1);
    const auto rank_a = first ? variant_rank(first->var_type) : std::nullopt;
    const auto rank_b = second ? variant_rank(second->var_type) : std::nullopt;
    if (!rank_a || !rank_b)
        return std::nullopt;
    // The same rank is a definite tie, unlike the empty result, which hands the pair over to the
    // ordinary ranking.
    if (*rank_a == *rank_b)
        return 0;

    constexpr VariantRank deciders[] = {vr_boolean_or_formal,  vr_byte,     vr_shortint,    vr_word,
                                        vr_smallint,           vr_longword, vr_longint,     vr_single,
                                        vr_double_or_currency, vr_extended, vr_shortstring, vr_ansistring,
                                        vr_widestring};
    // Whichever of the two ranks comes first in the list settles the pair. For byte against
    // longint, vr_byte is met first and wins; if it belongs to the second candidate the sign is
    // turned.
    for (const VariantRank decider : deciders) {
        if (*rank_a == decider)
            return prefer(decider, *rank_b);
        if (*rank_b == decider)
            return -prefer(decider, *rank_a);
    }
    // Reached when neither rank is a decider, such as a Unicode string against an int64; the level
    // counts then decide.
    return std::nullopt;
}

int compare(const tcandidate& a, const tcandidate& b, bool use_variant_tiebreak)
{
    // A valid candidate beats an invalid one, and two invalid ones tie. This has to come first,
    // since the counts of an invalid candidate stop at the argument that failed.
    if (a.invalid || b.invalid)
        return int{b.invalid} - int{a.invalid};
    if (use_variant_tiebreak)
        if (const auto order = compare_variant_candidates(a, b))
            return *order;
    return compare_candidates(a, b);
}

} // namespace

// The argument chain is kept by pointer and has to outlive the candidates. Rating can also change
// nodes in it, when it picks an overload for a procedure variable.
tcallcandidates::tcallcandidates(tcallparanode* parameters)
    : parameters(parameters), parameter_count(count_parameters(parameters))
{
}

tcallcandidates tcallcandidates::create_for_call(tprocsym* symbol, bool ignore_visibility, tcallparanode* parameters,
                                                 TSymtable* table)
{
    if (!symbol)
        report_internal_error(200411015);
    tcallcandidates result(parameters);
    const bool is_member = symbol->owner->table_kind == tabkind_object;
    // The inherited routines go into the symbol's own list, so the flag keeps a later call from
    // adding them a second time. They keep their own owner, by which add_candidate tells them
    // apart.
    if (is_member && is_marked_overload(*symbol) && !symbol->inherited_overloads_added)
        symbol->add_inherited_overloads();

    const tobjectdef* const context = is_member ? visibility_context(table) : nullptr;
    for (tprocdef* routine : symbol->procdef_list)
        if (result.accepts_parameter_count(*routine) &&
            (ignore_visibility || !is_member || routine->is_visible_for_object(context)))
            result.add_candidate(*symbol, *routine);
    // Members take their further overloads from the ancestors, plain routines from the enclosing
    // scopes.
    if (!is_member && is_marked_overload(*symbol))
        result.add_outer_overloads(*symbol);

    // The order matters later: among equals the selection returns the first, and
    // report_wrong_parameter describes the front one. After the reversal that is the routine added
    // last.
    std::reverse(result.candidates.begin(), result.candidates.end());
    return result;
}

// A routine that is not marked "overload" hides everything further out.
void tcallcandidates::add_outer_overloads(const tprocsym& symbol)
{
    // Scopes up to and including the symbol's own table are skipped, as the symbol's routines are
    // in the list already. If that table is not on the stack, nothing is added.
    bool is_outer = false;
    for (const TSymtable* table : *scope_stack) {
        if (!is_outer) {
            is_outer = table == symbol.owner;
            continue;
        }
        const tprocsym* outer = find_routines(*table, symbol.name);
        if (!outer)
            continue;
        // Ends the walk but keeps what nearer scopes have contributed.
        if (!is_marked_overload(*outer))
            return;
        add_unless_shadowed(*outer);
    }
}

tcallcandidates tcallcandidates::create_for_operator(ttokenkind token, tcallparanode* parameters)
{
    tcallcandidates result(parameters);
    result.allow_variants = false;
    // One variant operand is enough to admit conversions that involve variants. Without any, an
    // overload for variants cannot capture operands that merely could be turned into one.
    for (const tcallparanode* operand = parameters; operand; operand = operand->next())
        result.allow_variants = result.allow_variants || operand->result_def->def_kind == dk_variant;

    // Every unit-level and local scope contributes, with or without "overload" on its routines,
    // unlike the walk for named routines. The list may stay empty, which the caller has to check
    // before selecting.
    for (const TSymtable* table : *scope_stack)
        if (const tprocsym* symbol = find_routines(*table, operator_symbol_name(token)))
            result.add_unless_shadowed(*symbol);

    std::reverse(result.candidates.begin(), result.candidates.end());
    return result;
}

bool tcallcandidates::accepts_parameter_count(const tprocdef& routine) const
{
    // With a minimum of 1 and a maximum of 2, one or two arguments fit. Variable arguments lift
    // the upper limit but not the lower one.
    return parameter_count >= routine.min_para_count &&
           (parameter_count <= routine.max_para_count || routine.proc_options.has(po_varargs));
}

// The head start is just 1 in the distance, so it decides between otherwise equal fits only. For a
// byte argument, an inherited overload with word (65280 + 1) still beats the class's own with
// longint (4294967040).
void tcallcandidates::add_candidate(const tprocsym& symbol, tprocdef& routine)
{
    // A class's own overload beats an inherited one that fits as well.
    candidates.push_back({.routine = &routine, .distance = routine.owner == symbol.owner ? 0.0 : 1.0});
}

void tcallcandidates::add_unless_shadowed(const tprocsym& symbol)
{
    for (tprocdef* routine : symbol.procdef_list) {
        // An inner routine with the same visible parameters hides an outer one, and a value
        // parameter counts the same as a const one. Callers therefore have to add scopes from the
        // inside out; otherwise the outer routine would win.
        const auto shadows = [&](const tcandidate& inner) {
            return compare_parameter_lists(inner.routine->para_list, routine->para_list, cpm_value_equals_const,
                                           {cpf_skip_hidden}) >= eql_equal;
        };
        if (accepts_parameter_count(*routine) && std::none_of(candidates.begin(), candidates.end(), shadows))
            add_candidate(symbol, *routine);
    }
}

void tcallcandidates::rate_candidates()
{
    for (tcandidate& candidate : candidates)
        rate(candidate);
}

void tcallcandidates::rate(tcandidate& candidate) const
{
    const tprocdef& routine = *candidate.routine;
    // The first argument in the chain has the highest number, so with three arguments the loop
    // sees 3, 2, 1.
    int number = parameter_count;
    for (tcallparanode* argument = parameters; argument; argument = argument->next(), --number) {
        tnode& value = *argument->left;
        if (!value.result_def)
            report_internal_error(200212091);
        const tparavarsym* parameter = parameter_for(routine, number);
        const bool is_list = has_array_option(value.result_def, {ao_array_of_const, ao_constructor});
        // With varargs and a minimum of 1, arguments 2 and up count as equal unchecked. A
        // bracketed list is still rated against a parameter if there is one. Testing for a missing
        // parameter here also keeps the null pointer from being followed below.
        const bool is_variable_argument =
            routine.proc_options.has(po_varargs) && number > routine.min_para_count && (!is_list || !parameter);

        const tequalitylevel level =
            is_variable_argument ? eql_equal : rate_argument(value, *parameter, candidate.distance);
        // The first misfit ends the rating and is remembered for the error message. As the chain
        // runs backwards, that is the misfit with the highest number.
        if (level == eql_incompatible) {
            candidate.invalid = true;
            candidate.wrong_parameter = parameter;
            candidate.wrong_parameter_number = number;
            return;
        }
        ++candidate.level_counts[level];
    }
}

// The names of routines and procedure variables mean different things to different parameters.
tequalitylevel tcallcandidates::rate_argument(tnode& value, const tparavarsym& parameter, double& distance) const
{
    tdef* const declared = parameter.var_type;
    if (declared->def_kind == dk_procvar) {
        if (value.kind == loadn && value.result_def->def_kind == dk_proc) {
            auto& load = as<tloadnode>(value);
            // The argument node itself is switched to the overload that matches the procedure
            // variable's type, and the rating below then sees that routine.
            if (tprocdef* overload = as<tprocsym>(load.symbol)->find_overload_for_procvar(as<tprocvardef>(declared)))
                load.set_procdef(overload);
        }
    } else if (value.result_def->def_kind == dk_procvar &&
               (candidates.size() == 1 || are_defs_equal(as<tprocvardef>(value.result_def)->result_def, declared))) {
        // The parameter wants a value, so the procedure variable may have to be called. This is
        // tried on a copy, because the argument has to stay as it is for the other candidates.
        NodePtr called = get_tree_copy(value);
        // Capped at equal even if the result type is identical, so an overload that takes the
        // procedure variable itself, as an exact fit, comes out ahead.
        if (call_procvar_if_needed(called, call_procvar_in_tp_dialect))
            return std::min(rate_value(*called, parameter, distance), eql_equal);
    }
    return rate_value(value, parameter, distance);
}

tequalitylevel tcallcandidates::rate_value(const tnode& value, const tparavarsym& parameter, double& distance) const
{
    const tdef* const given = value.result_def;
    const tdef* const declared = parameter.var_type;
    // Exact means the very same type object; types that are merely equal are graded below.
    if (given == declared)
        return eql_exact;

    // These shortcuts accept a value that is converted on the way in. A var or out parameter
    // refers to the caller's own storage, so it must not get this far.
    if (!is_written(parameter)) {
        // Widening only: a byte for a longint is equal, with the distance recording how much wider
        // it is. A longint for a byte fails the range test and goes to the general comparison.
        if (is_integer_def(given) && is_integer_def(declared) && is_def_range_within(given, declared)) {
            add_range_distance(given, declared, distance);
            return eql_equal;
        }
        // Losing precision does not lower the level either; it shows in the distance alone.
        if (is_hardware_float_def(given) && is_hardware_float_def(declared)) {
            distance += precision_distance(given, declared);
            return eql_equal;
        }
        // Counts as a conversion, so an overload for the exact class wins, and among ancestors the
        // nearest one does.
        if (given->def_kind == dk_object && object_kind_of(given) == object_kind_of(declared) &&
            given->is_related(declared)) {
            distance += inheritance_distance(given, declared);
            return eql_convert_1;
        }
    }

    tcomparedefflags flags{cdf_allow_operator};
    flags.set(cdf_allow_variant, allow_variants);
    const tequalitylevel level = compare_defs_full(given, declared, value.kind, flags).level;
    // Either wide kind takes the other one's text whole. For arguments of both kinds, where the overloads for
    // either would serve equally, those for UnicodeString are taken: the other kind is that of the compiler's own
    // string results, such as a concatenation's.
    if (has_string_kind(given, {sk_unicode}) && is_widestring_def(declared))
        distance += 1;
    if (level >= eql_equal)
        return level;
    // Has to precede the lenient cases below, which would let a converted value through to a
    // parameter that is written to.
    if (is_written(parameter))
        return rate_reference(value, declared);
    if (counts_as_equal(value, declared))
        return eql_equal;
    if (declared->def_kind == dk_procvar && active_settings.has(df_mac_procvar) && is_proc_to_procvar_conversion(value))
        return eql_convert_2;
    return level;
}

// Needs a rated list that is not empty. Returns how many candidates share first place: 0 if none
// fits, more than 1 if the call is ambiguous. The routine is set in any case, so it means
// something only together with the count.
int tcallcandidates::select_best_candidate(tprocdef*& routine, VariantTiebreak tiebreak)
{
    const bool use_variant_tiebreak = tiebreak == tiebreak_by_variant;
    auto best = candidates.begin();
    int count = best->invalid ? 0 : 1;
    for (auto rival = best + 1; rival != candidates.end(); ++rival) {
        const int order = compare(*rival, *best, use_variant_tiebreak);
        if (order > 0) {
            // Everything from the old best up to the new one has lost, including those that had
            // tied with it. If A and B tie and C beats A, both are struck out and the count falls
            // from 2 back to 1.
            for (; best != rival; ++best)
                best->invalid = true;
            count = 1;
        } else if (order < 0) {
            rival->invalid = true;
        } else if (!rival->invalid) {
            // Two invalid candidates also compare as equal, and they must not raise the count.
            ++count;
        }
    }
    routine = best->routine;
    return count;
}

void tcallcandidates::report_wrong_parameter() const
{
    // Meant for the case that rating has found the first candidate incompatible, since only then
    // are its wrong parameter and number filled in.
    const tcandidate& candidate = candidates.front();
    const tcallparanode* argument = parameters;
    // Steps back from the last argument: with three arguments and number 1 wrong, it moves on
    // twice.
    for (int number = parameter_count; number > candidate.wrong_parameter_number; --number)
        argument = argument->next();
    const tnode& value = *argument->left;
    const tparavarsym& parameter = *candidate.wrong_parameter;

    // With a value that would convert, the likelier mistake is that it is no variable.
    if (is_written(parameter) && get_def_equality_level(value.result_def, parameter.var_type) != eql_incompatible &&
        !check_var_place(value)) {
        emit_codegen_message_at(value.position, msg::variable_expected);
        return;
    }
    emit_codegen_message_at(
        value.position, is_written(parameter) ? msg::var_argument_mismatch : msg::argument_type_mismatch,
        candidate.wrong_parameter_number, type_name_for_message(value.result_def, parameter.var_type),
        type_name_for_message(parameter.var_type, value.result_def));
}

void tcallcandidates::list_candidates(CandidateList which) const
{
    // After a selection, the candidates still valid are those sharing first place, so the shorter
    // list shows exactly the ambiguous ones.
    for (const tcandidate& candidate : candidates)
        if (which == list_all_candidates || !candidate.invalid)
            emit_message_at(candidate.routine->file_pos, msg::found_declaration,
                            candidate.routine->get_full_procedure_name());
}

void report_symbol_hints(const tsym* symbol, tsymoptions options)
{
    if (!symbol)
        report_internal_error(200602051);
    // The tests are independent, so a symbol with several of these options gets a message for
    // each.
    if (options.has(sp_deprecated))
        emit_message(msg::symbol_deprecated, symbol->get_declared_name());
    if (options.has(sp_platform))
        emit_message(msg::symbol_not_portable, symbol->get_declared_name());
    if (options.has(sp_unimplemented))
        emit_message(msg::symbol_unimplemented, symbol->get_declared_name());
}
