// Properties of classes, interfaces and units.
#pragma once

#include <array>

#include "symbols/syms/access_list.h"
#include "symbols/syms/base_symbol.h"

enum PropertyOption : uint8_t {
    pp_indexed = 1, ///< has an `index` specifier
    pp_default = 2, ///< the default array property of its class
    pp_stored = 3,
    pp_has_parameters = 4, ///< an array property
};
using tpropoptions = enum_set<PropertyOption>;

/// Indexes `access_paths`. The first one stays empty, but has its place in unit files.
enum PropertyAccessKind : uint8_t { pa_none, pa_read, pa_write, pa_stored };

/// The `default_value` of a property without a default.
inline constexpr int32_t no_property_default = INT32_MIN;

class tpropertysym final : public tstoredsym {
public:
    tpropoptions prop_options;
    tpropertysym* overridden_prop = nullptr;
    tdef* prop_type = nullptr;
    tdef* index_def = nullptr;
    int32_t prop_index = 0;
    int32_t default_value = 0;
    std::array<tpropaccesslist, 4> access_paths;

    using tstoredsym::tstoredsym;
    static tpropertysym* create(std::string_view name)
    {
        return create_registered<tpropertysym>(symkind_property, name);
    }

    void build_symbol_unitref() override;
    void resolve_symbol_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    tunitref overridden_prop_ref;
    tunitref prop_type_ref;
    tunitref index_def_ref;
};
