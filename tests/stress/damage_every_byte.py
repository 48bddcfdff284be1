"""damage_every_byte.py [FLIPS [JOBS [CUTS]]]: every small damage to a unit file, each behind a seal that fits it.

The seal only catches damage by accident; a file made by hand carries a seal that fits. So each case damages a unit
that holds every kind of type and symbol, seals it again and compiles the program that uses all of it, with the
unit's source gone so that nothing can be recompiled. The cases are every byte after the header flipped three ways
(xor 0x01, 0x80 and 0xFF), then the file cut by its last 1 to CUTS bytes (all of them when CUTS is 0 or left out),
the size in the header kept. FLIPS picks that many flips spread evenly over all of them; 0 or nothing runs every one.

Each run must end by itself in the fatal message for a damaged unit file or in a compilation, and a cut file, whose
header gives it away, in the message; a crash, a sanitizer's report, an internal error or a hang is a failure, and
its file is left in the current folder. The closing lines count the outcomes. Best run with a sanitised kvrarm on
PATH.
"""
import collections
import concurrent.futures
import pathlib
import re
import shutil
import sys
import zlib

import seeds

INPUTS = pathlib.Path(__file__).resolve().parent.parent / "units" / "inputs"
SOUND = pathlib.Path("sound")
HEADER_SIZE, SEAL = 40, slice(36, 40)
FLIPS = (0x01, 0x80, 0xFF)
COMPILE = ["kvrarm", "-Tlinux", "-s", "visitor.pp"]
DAMAGED = "Fatal: Error reading PPU-File"
FIRST_MESSAGE = re.compile(r"(Fatal|Error): .*")
STRIDE, TALLY = 7919, 5000


def compile_sound_unit():
    SOUND.mkdir(exist_ok=True)
    for name in ("showcase.pp", "visitor.pp"):
        shutil.copy(INPUTS / name, SOUND)
    seeds.subprocess.run(COMPILE, cwd=SOUND, check=True, stdout=seeds.subprocess.DEVNULL)


def sealed(image):
    image[SEAL] = (zlib.crc32(image[HEADER_SIZE:]) ^ 0xFFFFFFFF).to_bytes(4, "little")
    return image


def damaged(sound, case):
    """The image of one case and its name."""
    image = bytearray(sound)
    flips = (len(image) - HEADER_SIZE) * len(FLIPS)
    if case < flips:
        at, mask = HEADER_SIZE + case // len(FLIPS), FLIPS[case % len(FLIPS)]
        image[at] ^= mask
        return sealed(image), f"byte{at}x{mask:02X}"
    cut = case - flips + 1
    return sealed(image[:-cut]), f"cut{cut}"


def outcome(case):
    """What became of one case: its kind, and for a failure what went wrong."""
    sound = (SOUND / "showcase.ppu").read_bytes()
    image, name = damaged(sound, case)
    folder = pathlib.Path(name)
    folder.mkdir(exist_ok=True)
    (folder / "showcase.ppu").write_bytes(image)
    shutil.copy(SOUND / "visitor.pp", folder)
    result, complaint = seeds.run_checked(COMPILE, folder, "visitor.s")
    if not complaint and name.startswith("cut") and DAMAGED not in result.stdout:
        complaint = "a cut file was not refused as damaged"
    if complaint:
        return "failure", f"{folder}: {complaint}"
    if result.returncode == 0:
        same = (folder / "visitor.s").read_bytes() == (SOUND / "visitor.s").read_bytes()
        kind = "compiled, same code" if same else "compiled, other code"
    elif DAMAGED in result.stdout:
        kind = "10014"
    else:
        message = FIRST_MESSAGE.search(result.stdout)
        kind = f"refused: {message[0] if message else result.stdout.strip()[-80:]}"
    shutil.rmtree(folder)
    return kind, None


def main():
    wanted, jobs, cuts = (int(word) for word in (sys.argv[1:] + ["0", "6", "0"][len(sys.argv) - 1:])[:3])
    compile_sound_unit()
    size = len((SOUND / "showcase.ppu").read_bytes())
    flips = (size - HEADER_SIZE) * len(FLIPS)
    cuts = range(flips, flips + (cuts or size - HEADER_SIZE))
    cases = [*(range(flips) if not wanted or wanted >= flips else (i * flips // wanted for i in range(wanted))), *cuts]
    # A long run is taken in a scattered order, and counted as it goes, so that a part of it covers the whole file.
    order = [cases[i * STRIDE % len(cases)] for i in range(len(cases))] if len(cases) % STRIDE else cases
    counts = collections.Counter()
    with concurrent.futures.ProcessPoolExecutor(jobs) as pool:
        for done, (kind, report) in enumerate(pool.map(outcome, order, chunksize=8), 1):
            counts[kind] += 1
            if report:
                print(report, flush=True)
            if done % TALLY == 0 and done < len(order):
                show(done, counts)
    show(len(order), counts)
    sys.exit(counts["failure"] > 0)


def show(done, counts):
    print(f"{done} damaged unit files:")
    for kind, count in sorted(counts.items(), key=lambda item: -item[1]):
        print(f"  {count:6}  {kind}")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
