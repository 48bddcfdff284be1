// Start-up registration. A class variable keeps what was registered last, so the order runs from the generic classes to
// those of the ARM back end.
#include "arm/components.h"
#include "base/host/system.h"
#include "base/text/code_pages.h"
#include "codegen/node_codegen.h"
#include "debuginfo/debug_info.h"
#include "driver/driver.h"
#include "link/targets/targets.h"
#include "nodes/node.h"

void register_components()
{
    register_host_description();
    register_builtin_code_pages();
    register_node_components();
    register_codegen_components();
    register_arm_node_classes();
    register_arm_components();
    register_link_components();
    register_debuginfo_components();
}
