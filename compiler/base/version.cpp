// The macros by which messages and paths refer to the compiler's version and to the target.
#include "base/version.h"

#include "base/target_info.h"
#include "base/text/text.h"

void replace_compiler_macros(std::string& text)
{
    text = fill_template(text, {{"$VLTVERSION", version_string},
                                {"$VLTFULLVERSION", full_version_string},
                                {"$VLTDATE", build_date_string},
                                {"$VLTCPU", target_cpu_name},
                                {"$VLTOS", target_short_name},
                                {"$VLTTARGET", target_directory_name()}});
}
