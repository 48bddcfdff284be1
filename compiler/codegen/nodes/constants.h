// The one constant node that a back end may want to place by itself.
#pragma once

#include "asm/item.h"
#include "nodes/constant_nodes.h"

class tcgrealconstnode : public trealconstnode {
public:
    // Places the value once per module, among the typed constants.
    void generate_code() override;

protected:
    // The value as data of the result type. Reports a value that the type cannot hold.
    TaiPtr make_data_item() const;
};
