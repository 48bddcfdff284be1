// All routines of one name in one scope hang off one symbol. The symbol of a method may also list overloads of its
// ancestors, borrowed for lookup; those are "foreign": they have another owner and are never stored.
#pragma once

#include "symbols/def_compare.h"
#include "symbols/defs/proc_def.h"
#include "symbols/syms/base_symbol.h"

class tprocsym final : public tstoredsym {
public:
    std::vector<tprocdef*> procdef_list; ///< in order of declaration
    bool inherited_overloads_added = false;

    using tstoredsym::tstoredsym;
    static tprocsym* create(std::string_view name);

    tprocdef* find_overload_by_proc_kind(tprockind kind) const;
    /// The first overload with an equal signature; a null `result` matches any.
    tprocdef* find_overload_by_parameters(const tparalist& parameters, const tdef* result,
                                          tcompareparaflags flags) const;
    /// The overload that fits the type best; null when none fits or two fit equally.
    tprocdef* find_overload_for_procvar(const tprocvardef* procvar) const;
    /// For the symbol of `:=`, the overload that converts best, and in `level` how well its parameter fits.
    tprocdef* find_assignment_overload(const tdef* from, const tdef* to, tequalitylevel& level) const;

    /// Adds those overloads for whose parameters `target` has none yet.
    void add_overloads_to(tprocsym* target, tcompareparaflags flags) const;
    void add_inherited_overloads();
    void remove_foreign_overloads();

    /// A hint for each overload but `except`.
    void list_candidate_declarations(const tprocdef* except = nullptr) const;
    void check_forward_overloads();

    bool is_visible_from(const tobjectdef* context_class, const tobjectdef* method_class) const override;
    void build_symbol_unitref() override;
    void resolve_symbol_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    bool owns(const tprocdef* overload) const { return overload->owner == owner; }

    std::vector<tunitref> procdef_refs;
};

/// The best overloaded `:=` in scope, or null.
tprocdef* find_assignment_operator(const tdef* from, const tdef* to);
