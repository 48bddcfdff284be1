// Fills the class variables of the generic node classes.
#include "nodes/expression_nodes.h"
#include "nodes/flow_nodes.h"
#include "nodes/operators/concatenation.h"

namespace {

// The fold over the comma operator calls register_node_class once for each class in the pack, from
// left to right. An empty pack would expand to nothing.
template <class... Classes>
void register_generic()
{
    (register_node_class<Classes>(), ...);
}

} // namespace

// No class appears twice and each line makes the same kind of call, so the split into lines merely
// groups related classes. A class with a template base, such as tordconstnode, is registered under
// its own name. A node class added to one of these families needs an entry here as well.
void register_node_components()
{
    register_generic<tnothingnode, terrornode, tasmnode, tstatementnode, tblocknode>();
    register_generic<ttempcreatenode, ttemprefnode, ttempdeletenode>();
    register_generic<twhilerepeatnode, tifnode, tfornode, texitnode, tbreaknode, tcontinuenode, tgotonode,
                     tlabelnode>();
    register_generic<traisenode, ttryexceptnode, ttryfinallynode, tonnode>();
    register_generic<tloadnode, tassignmentnode, ttypenode, trttinode>();
    register_generic<tarrayconstructornode, tarrayconstructorrangenode>();
    register_generic<tcallparanode, tcallnode>();
    register_generic<tordconstnode, trealconstnode, tpointerconstnode, tstringconstnode, tsetconstnode, tnilnode>();
    register_generic<tguidconstnode, tdataconstnode>();
    register_generic<tsetelementnode, trangenode, tinnode, tcasenode>();
    register_generic<ttypeconvnode, tisnode, tasnode, tinlinenode>();
    register_generic<taddnode, tmoddivnode, tshlshrnode, tunaryminusnode, tnotnode>();
    register_generic<taddsstringcharoptnode, taddsstringcsstringoptnode>();
    register_generic<tloadvmtaddrnode, tloadparentfpnode, taddrnode, tderefnode, tsubscriptnode, tvecnode, twithnode>();
}
