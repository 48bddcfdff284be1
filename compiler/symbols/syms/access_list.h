// The path behind a property clause or an `absolute` variable: `read FBounds.Corners[2]` is a load, a subscript and
// an index step. A clause that names a method is one call step plus the chosen overload.
#pragma once

#include <vector>

#include "symbols/constint.h"
#include "symbols/unitref.h"

class tprocdef;

enum tpropaccessstepkind : uint8_t {
    pas_end, ///< only ends a path in a unit file
    pas_load,
    pas_call,
    pas_subscript,
    pas_index,
    pas_type,
    pas_typeconv,
};

struct PropertyAccessStep {
    tpropaccessstepkind step_kind = pas_end;
    tsym* sym = nullptr; ///< of a load, call or subscript
    tdef* def = nullptr; ///< the type of an index, or the target of a conversion
    tconstint value;     ///< of an index
    tunitref ref;        ///< of `sym` or `def`

    bool names_symbol() const { return step_kind <= pas_subscript; }
};

class tpropaccesslist {
public:
    std::vector<PropertyAccessStep> steps;
    tprocdef* access_procdef = nullptr;
    tunitref access_procdef_ref;

    bool is_empty() const { return steps.empty(); }
    void clear() { *this = {}; }

    void add_symbol_step(tpropaccessstepkind kind, tsym* sym) { steps.push_back({kind, sym, nullptr, {}, {}}); }
    void add_index_step(tconstint value, tdef* def) { steps.push_back({pas_index, nullptr, def, value, {}}); }
    void add_type_step(tpropaccessstepkind kind, tdef* def) { steps.push_back({kind, nullptr, def, {}, {}}); }

    void build_access_list_unitref();
    void resolve_access_list_unitref();
};
