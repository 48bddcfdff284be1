"""Every .pp and .test file under tests/ is a test that carries its own commands, run by bash in an empty folder.

The compiler, the emulators (run-gba, run-nds, run-wince), FileCheck, split-file, not and the cross tools are on PATH.
Files in a folder named inputs are not tests.
"""
import os

import lit.formats

config.name = "kvrarm"
config.suffixes = [".pp", ".test"]
config.excludes = ["inputs"]
config.test_source_root = os.path.dirname(__file__)
config.test_exec_root = os.path.join(config.build_dir, "tests", "scratch")
config.test_format = lit.formats.ShTest(execute_external=True, preamble_commands=["rm -rf %t; mkdir -p %t; cd %t"])

config.environment["PATH"] = os.pathsep.join([
    os.path.join(config.build_dir, "bin"), os.path.join(config.build_dir, "tests"),
    os.path.join(config.llvm_dir, "bin"), config.pe_binutils_dir, os.environ["PATH"]])
# The sanitised compiler allocates through the sanitizer alone.
if config.sanitized != "ON":
    config.available_features.add("own-allocator")
config.environment["QEMU_LD_PREFIX"] = "/usr/arm-linux-gnueabi"
config.environment["LC_ALL"] = "C"
# A sanitizer's report must not pass for the compiler's own exit code 1.
config.environment["ASAN_OPTIONS"] = "abort_on_error=1"
config.environment["UBSAN_OPTIONS"] = "abort_on_error=1:print_stacktrace=1"

harness = os.path.join(config.test_source_root, "harness")
config.environment["LSAN_OPTIONS"] = "print_suppressions=0:suppressions=" + os.path.join(harness, "leaks.supp")
config.substitutions += [
    ("%run-everywhere", f"{config.python} {harness}/run_everywhere.py"),
    ("%diagnose", f"{config.python} {harness}/diagnose.py"),
    ("%debug", f"{config.python} {harness}/debug.py"),
    ("%python", config.python),
    ("%root", os.path.dirname(config.test_source_root)),
    ("%build", config.build_dir),
]
