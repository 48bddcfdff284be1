// Choosing among overloads. The routines that could serve a call are collected, each is rated argument by argument,
// and the one that needs the mildest conversions wins.
#pragma once

#include "base/token_kind.h"
#include "nodes/call/call_node.h"
#include "symbols/def_compare.h"
#include "symbols/symbol.h"

#include <array>

class tobjectdef;
class tprocdef;

struct tcandidate {
    tprocdef* routine = nullptr;
    int first_parameter_index = 0; // of the parameter that takes the last argument; -1 without arguments
    std::array<int, eql_exact + 1> level_counts{};
    double distance = 0;  // between the given and the declared types; decides between equal counts
    bool invalid = false; // cannot serve, or has lost
    int wrong_parameter_index = 0;
    int wrong_parameter_number = 0; // in source order, from 1
};

// Borrows the type-checked parameter chain.
class tcallcandidates {
public:
    static tcallcandidates create_for_call(tprocsym* symbol, bool ignore_visibility, tcallparanode* parameters,
                                           TSymtable* table);
    static tcallcandidates create_for_operator(ttokenkind token, tcallparanode* parameters);

    bool empty() const { return candidates.empty(); }

    void rate_candidates();
    // Returns how many are equally best, 0 if none fits.
    int select_best_candidate(tprocdef*& routine, bool use_variant_tiebreak);

    void report_wrong_parameter() const;
    void list_candidates(bool all) const;

private:
    explicit tcallcandidates(tcallparanode* parameters);

    bool accepts_parameter_count(const tprocdef& routine) const;
    void add_candidate(const tprocsym& symbol, tprocdef& routine);
    void add_unless_hidden(const tprocsym& symbol, tprocdef& routine);
    void add_outer_overloads(const tprocsym& symbol, tobjectdef* context, bool ignore_visibility);
    void rate(tcandidate& candidate) const;
    tequalitylevel rate_argument(tcandidate& candidate, NodePtr& value, const tparavarsym& parameter, int number) const;

    std::vector<tcandidate> candidates; // the last one found comes first
    tcallparanode* parameters;
    int parameter_count;
    bool allow_variants = true;
};

// Warns about the use of a deprecated, unportable or unimplemented symbol.
void report_symbol_hints(const tsym* symbol, tsymoptionset options);
