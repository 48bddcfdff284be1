// The list of targets.
#include "link/targets/targets.h"

#include "link/external_linker.h"

void register_link_components()
{
    register_archivers();
    register_linux_target();
    register_wince_target();
    register_gba_target();
    register_palmos_target();
    register_nds_target();
    register_embedded_target();
    register_symbian_target();
}
