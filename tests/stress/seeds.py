"""What the stress scripts share: a check runs once for each seed of a range, and what fails is shown and counted.

    SCRIPT FIRST_SEED COUNT [JOBS]
"""
import concurrent.futures
import sys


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
