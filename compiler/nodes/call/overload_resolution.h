// Choosing among overloads. The routines that could serve a call are collected, each is rated argument by argument,
// and the one that needs the mildest conversions wins.
#pragma once

#include "base/token_kind.h"
#include "nodes/call/call_node.h"
#include "symbols/def_compare.h"
#include "symbols/symbol.h"

#include <array>

class tprocdef;

struct tcandidate {
    tprocdef* routine = nullptr;
    std::array<int, eql_exact + 1> level_counts{};
    double distance = 0;  // between the given and the declared types; decides between equal counts
    bool invalid = false; // cannot serve, or has lost
    const tparavarsym* wrong_parameter = nullptr;
    int wrong_parameter_number = 0; // in source order, from 1
};

// Borrows the type-checked parameter chain.
/// Whether candidates that rate equal are then ordered by the conversions of a lone Variant argument.
enum VariantTiebreak : uint8_t { tiebreak_none, tiebreak_by_variant };
/// Which candidates are listed after a failed resolution: every one, or those that remain equally good.
enum CandidateList : uint8_t { list_all_candidates, list_remaining_candidates };

class tcallcandidates {
public:
    static tcallcandidates create_for_call(tprocsym* symbol, bool ignore_visibility, tcallparanode* parameters,
                                           TSymtable* table);
    static tcallcandidates create_for_operator(ttokenkind token, tcallparanode* parameters);

    bool empty() const { return candidates.empty(); }

    void rate_candidates();
    // Returns how many are equally best, 0 if none fits.
    int select_best_candidate(tprocdef*& routine, VariantTiebreak tiebreak);

    void report_wrong_parameter() const;
    void list_candidates(CandidateList which) const;

private:
    explicit tcallcandidates(tcallparanode* parameters);

    bool accepts_parameter_count(const tprocdef& routine) const;
    void add_candidate(const tprocsym& symbol, tprocdef& routine);
    void add_unless_shadowed(const tprocsym& symbol);
    void add_outer_overloads(const tprocsym& symbol);
    void rate(tcandidate& candidate) const;
    tequalitylevel rate_argument(tnode& value, const tparavarsym& parameter, double& distance) const;
    tequalitylevel rate_value(const tnode& value, const tparavarsym& parameter, double& distance) const;

    std::vector<tcandidate> candidates; // once complete, the last one found comes first
    tcallparanode* parameters;
    int parameter_count;
    bool allow_variants = true;
};

// Warns about the use of a deprecated, unportable or unimplemented symbol.
void report_symbol_hints(const tsym* symbol, tsymoptions options);
