"""What the stress scripts share: a check runs once for each seed of a range, and what fails is shown and counted.

    SCRIPT FIRST_SEED COUNT [JOBS]
"""
import concurrent.futures
import re
import subprocess
import sys

COMPLAINT = re.compile(r"Internal error \d+|SUMMARY: .*|\S+: runtime error: .*|Assertion .*|Stack Overflow")


def run_checked(command, folder, output):
    """Runs a command that may only succeed or refuse. Gives its result and what was wrong with the run, or None: no
    end, a crash, a sanitizer's report, an internal error, an odd exit code, or a refusal that left its output file
    (when there is one to look for)."""
    try:
        result = subprocess.run(command, cwd=folder, capture_output=True, encoding="latin-1", timeout=120,
                                stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None, "no end"
    complaint = COMPLAINT.search(result.stdout + result.stderr)
    if complaint or result.returncode not in (0, 1):
        return result, complaint[0] if complaint else f"exit code {result.returncode}"
    if result.returncode == 1 and output and (folder / output).exists():
        return result, f"refused, but {output} was left"
    return result, None


def run_seeds(check, things, complaints="failures", chunksize=1):
    """Calls check(seed), which gives a report or None, and ends the process with 1 when any seed failed."""
    first, count, jobs = (int(word) for word in (sys.argv + ["1"])[1:4])
    failures = 0
    with concurrent.futures.ProcessPoolExecutor(jobs) as pool:
        for report in filter(None, pool.map(check, range(first, first + count), chunksize=chunksize)):
            print(report, flush=True)
            failures += 1
    print(f"{count} {things}, {failures} {complaints}")
    sys.exit(failures > 0)
