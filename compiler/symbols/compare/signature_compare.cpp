// Comparing the signatures of routines: for forward declarations, overrides, overloads and procedure variables.

#include <algorithm>

#include "base/settings.h"
#include "symbols/def_compare.h"
#include "symbols/symbol.h"

namespace {

bool is_passed_by_reference(const tparavarsym& parameter)
{
    return parameter.param_kind == pmk_var || parameter.param_kind == pmk_out;
}

// With cpm_value_equals_const the kinds may differ as long as neither parameter is var or out, so
// a value parameter matches a const one. A var parameter still does not match an out one.
bool do_kinds_match(const tparavarsym& a, const tparavarsym& b, tcompareparamode mode)
{
    if (a.param_kind == b.param_kind || mode == cpm_types_only)
        return true;
    return mode == cpm_value_equals_const && !is_passed_by_reference(a) && !is_passed_by_reference(b);
}

// The order matters: the instance parameter is accepted before its type is looked at, or an
// override could never match the method of its ancestor.
tequalitylevel compare_parameters(const tparavarsym& a, const tparavarsym& b, tcompareparamode mode)
{
    const bool is_distinct_type = (a.var_type->def_options | b.var_type->def_options).has(df_distinct_copy);
    if (a.is_hidden() != b.is_hidden())
        return eql_incompatible;
    // Methods of different classes differ in the type of their instance.
    if (a.is_hidden() && (a.var_options | b.var_options).has(vo_self))
        return eql_equal;
    // One distinct copy is enough to require the same def on both sides; compare_defs_full alone
    // could find the two equal.
    if (is_distinct_type && a.var_type != b.var_type)
        return eql_incompatible;
    // Hidden parameters must agree in kind whatever the mode allows for visible ones.
    if (!do_kinds_match(a, b, a.is_hidden() ? cpm_kinds_equal : mode))
        return eql_incompatible;

    const tequalitylevel level =
        compare_defs_full(a.var_type, b.var_type, nothingn, {cdf_allow_operator, cdf_allow_variant, cdf_para_compare})
            .level;
    // A routine variable is called without converting arguments, so its visible parameters must be
    // equal, not just convertible.
    return mode == cpm_procvar && !a.is_hidden() && level < eql_equal ? eql_incompatible : level;
}

// A default that is given on one side only is no difference.
bool have_different_defaults(const tparavarsym& a, const tparavarsym& b)
{
    return a.default_value() && b.default_value() && !same_constant_value(a.default_value(), b.default_value());
}

/// Walks a parameter list, with or without the hidden parameters.
class ParameterCursor {
public:
    // Keeps a reference, so the list must outlive the cursor.
    ParameterCursor(const tparalist& list, bool skips_hidden) : list(list), skips_hidden(skips_hidden) {}

    /// Null at the end.
    const tparavarsym* next()
    {
        while (index < list.size() && skips_hidden && list[index]->is_hidden())
            ++index;
        return index < list.size() ? list[index++] : nullptr;
    }

private:
    const tparalist& list;
    const bool skips_hidden;
    size_t index = 0;
};

} // namespace

// The result is the level of the worst pair, and the first incompatible pair ends the walk.
tequalitylevel compare_parameter_lists(const tparalist& first, const tparalist& second, tcompareparamode mode,
                                       tcompareparaflags flags)
{
    ParameterCursor left(first, flags.has(cpf_skip_hidden));
    ParameterCursor right(second, flags.has(cpf_skip_hidden));
    tequalitylevel lowest = eql_exact;
    while (lowest != eql_incompatible) {
        const tparavarsym* a = left.next();
        const tparavarsym* b = right.next();
        if (!a || !b) {
            const tparavarsym* extra = a ? a : b;
            // When one list ends early, the other may go on only with default values. With
            // cpf_allow_default, (a; b = 1) matches (a). Defaults stand at the end of a list, so
            // the first extra parameter is the one to test.
            return !extra || (flags.has(cpf_allow_default) && extra->default_value()) ? lowest : eql_incompatible;
        }
        if (flags.has(cpf_default_values_equal) && have_different_defaults(*a, *b))
            return eql_incompatible;
        lowest = std::min(lowest, compare_parameters(*a, *b, mode));
    }
    return eql_incompatible;
}

tequalitylevel get_proc_to_procvar_level(const tabstractprocdef* routine, const tprocvardef* procvar)
{
    if (!routine || !procvar)
        return eql_incompatible;
    tprocoptionset call_options = {po_static, po_interrupt, po_iocheck};
    // Outside Delphi both sides must agree on varargs as well.
    call_options.set(po_varargs, !active_settings.has(df_delphi));

    const bool is_called_alike = routine->is_method_pointer() == procvar->is_method_pointer() &&
                                 routine->is_address_only() == procvar->is_address_only() &&
                                 routine->calling_convention == procvar->calling_convention &&
                                 (routine->proc_options & call_options) == (procvar->proc_options & call_options);
    if (!is_called_alike || !are_defs_equal(routine->result_def, procvar->result_def))
        return eql_incompatible;
    // Capped at eql_equal: a routine and a variable are never the same def, even if all parameters
    // match exactly.
    return std::min(compare_parameter_lists(routine->para_list, procvar->para_list, cpm_procvar), eql_equal);
}
