#include "nodes/expression_nodes.h"

#include "nodes/operators/concatenation.h"

template <class... Classes>
static void register_generic_classes()
{
    (register_node_class<Classes>(), ...);
}

void register_expression_nodes()
{
    register_generic_classes<ttypeconvnode, tisnode, tasnode, tinlinenode>();
    register_generic_classes<taddnode, tmoddivnode, tshlshrnode, tunaryminusnode, tnotnode>();
    register_generic_classes<taddsstringcharoptnode, taddsstringcsstringoptnode>();
    register_generic_classes<tloadvmtaddrnode, tloadparentfpnode, taddrnode, tderefnode, tsubscriptnode, tvecnode,
                             twithnode>();
}
