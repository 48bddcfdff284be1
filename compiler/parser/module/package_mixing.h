// Units that an image links itself beside units that it takes from packages.
#pragma once

// Reports each unit that the image links itself but whose code names the data of a unit taken from a package, as
// one compiled to link that unit statically does.
void refuse_units_reaching_packaged_data();
// Reports each package whose import library is missing, and a package that the unit files of the run-time units
// name though it no longer holds a run-time library.
void refuse_stale_package_units();
