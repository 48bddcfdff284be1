"""damage_every_byte.py [FLIPS [JOBS [CUTS]]] [--cases NAME...] [--journal FILE]: every small damage to a unit file,
each behind a seal that fits it.

The seal only catches damage by accident; a file made by hand carries a seal that fits. So each case damages a unit
that holds every kind of type and symbol, seals it again and compiles the program that uses all of it, with the
unit's source gone so that nothing can be recompiled. The cases are every byte after the header flipped three ways
(xor 0x01, 0x80 and 0xFF), then the file cut by its last 1 to CUTS bytes (all of them when CUTS is 0 or left out),
the size in the header kept. FLIPS picks that many flips spread evenly over all of them; 0 or nothing runs every one.
--cases runs only the cases named, as the failure lines name them (byte2535x01, cut3), so that the failures of one
run can be tried first on the next build. With --journal each finished case is added to FILE, and a run started again
with the same FILE counts what is there and runs only the rest.

Each run must end by itself in the fatal message for a damaged unit file or in a compilation, and a cut file, whose
header gives it away, in the message. A refusal in another message of the compiler's catalogue is counted under that
message: a renamed identifier is an ordinary error in the program, a changed record of a used unit a recompilation that
finds no source. A crash, a sanitizer's report, an internal error, a hang, a refusal in a text that the catalogue does
not hold (a library's exception caught at the top) or a compilation that leaves no code is a failure; its line names
the case, what went wrong and the compiler's first message, and its folder is left in the current folder. The closing
lines count the outcomes. Best run with a sanitised kvrarm on PATH.
"""
import argparse
import collections
import concurrent.futures
import pathlib
import re
import shutil
import sys
import zlib

import seeds

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
INPUTS = ROOT / "tests" / "units" / "inputs"
CATALOGUE = ROOT / "compiler" / "base" / "messages" / "catalogue.msg"
SOUND = pathlib.Path("sound")
HEADER_SIZE, SEAL = 40, slice(36, 40)
FLIPS = (0x01, 0x80, 0xFF)
COMPILE = ["kvrarm", "-Tlinux", "-s", "visitor.pp"]
DAMAGED = "Fatal: Error reading PPU-File"
MESSAGE = re.compile(r"(?:Fatal|Error): (.*)")
FIRST_MESSAGE = re.compile(r".*?((?:Fatal|Error): .*|SUMMARY: .*|\S+: runtime error: .*|Assertion .*)")
SANITIZER = re.compile(r"\w+Sanitizer")
CASE_NAME = re.compile(r"byte(\d+)x([0-9A-F]{2})|cut(\d+)")
STRIDE, TALLY = 7919, 5000


def catalogue():
    """The texts of the compiler's messages, each as a pattern with its number."""
    texts = []
    for line in CATALOGUE.read_text(encoding="latin-1").splitlines():
        if match := re.fullmatch(r"\w+=(\d{5})_(?:[A-Z]{0,4}_)?(.*)", line):
            pattern = re.sub(r"\\\$[1-9]", ".*", re.escape(match[2]))
            texts.append((re.compile(pattern), f"{match[1]} {match[2]}"))
    return texts


MESSAGES = catalogue()


def known_message(text):
    """The catalogue's number and text for a message as shown, or None."""
    return next((name for pattern, name in MESSAGES if pattern.fullmatch(text)), None)


def compile_sound_unit():
    SOUND.mkdir(exist_ok=True)
    for name in ("showcase.pp", "visitor.pp"):
        shutil.copy(INPUTS / name, SOUND)
    seeds.subprocess.run(COMPILE, cwd=SOUND, check=True, stdout=seeds.subprocess.DEVNULL)


def sealed(image):
    image[SEAL] = (zlib.crc32(image[HEADER_SIZE:]) ^ 0xFFFFFFFF).to_bytes(4, "little")
    return image


def flip_count(size):
    return (size - HEADER_SIZE) * len(FLIPS)


def case_name(case, size):
    flips = flip_count(size)
    if case < flips:
        return f"byte{HEADER_SIZE + case // len(FLIPS)}x{FLIPS[case % len(FLIPS)]:02X}"
    return f"cut{case - flips + 1}"


def damaged(sound, case):
    """The image of one case."""
    image = bytearray(sound)
    flips = flip_count(len(image))
    if case < flips:
        image[HEADER_SIZE + case // len(FLIPS)] ^= FLIPS[case % len(FLIPS)]
        return sealed(image)
    return sealed(image[: flips - case - 1])


def case_of(name, size):
    """The case that case_name() names so, or None when the file has no such case."""
    match = CASE_NAME.fullmatch(name)
    if not match:
        return None
    flips = flip_count(size)
    if match[3]:
        cut = int(match[3])
        return flips + cut - 1 if 1 <= cut <= size - HEADER_SIZE else None
    at, mask = int(match[1]), int(match[2], 16)
    if not HEADER_SIZE <= at < size or mask not in FLIPS:
        return None
    return (at - HEADER_SIZE) * len(FLIPS) + FLIPS.index(mask)


def failure(result, complaint):
    """What kind of failure a complaint of the run is."""
    if result is None:
        return "hang"
    for kind, words in (("internal error", "Internal error"), ("assertion", "Assertion"),
                        ("stack overflow", "Stack Overflow"), ("crash", "exit code"), ("output left", "was left")):
        if words in complaint:
            return kind
    return "sanitizer"


def first_message(result):
    if result is None:
        return "no end"
    output = result.stdout + result.stderr
    return next((line.strip() for line in output.splitlines() if FIRST_MESSAGE.match(line)), output.strip()[-80:])


def judged(result, complaint, name, folder):
    """The kind of a run's outcome, or the kind of its failure and the message that shows it."""
    if complaint:
        return None, failure(result, complaint), first_message(result)
    if sanitizer := SANITIZER.search(result.stdout + result.stderr):
        return None, "sanitizer", sanitizer.string[sanitizer.start():].splitlines()[0]
    if name.startswith("cut") and DAMAGED not in result.stdout:
        return None, "cut accepted", first_message(result)
    if result.returncode == 0:
        if not (folder / "visitor.s").exists():
            return None, "compiled without code", first_message(result)
        same = (folder / "visitor.s").read_bytes() == (SOUND / "visitor.s").read_bytes()
        return ("compiled, same code" if same else "compiled, other code"), None, None
    if DAMAGED in result.stdout:
        return "10014", None, None
    texts = MESSAGE.findall(result.stdout)
    if not texts:
        return None, "refused in silence", first_message(result)
    if unknown := next((text for text in texts if not known_message(text)), None):
        return None, "exception", unknown
    return f"refused: {known_message(texts[0])}", None, None


def outcome(case):
    """What became of one case: its name, its kind, and for a failure a line that says what went wrong."""
    sound = (SOUND / "showcase.ppu").read_bytes()
    image, name = damaged(sound, case), case_name(case, len(sound))
    folder = pathlib.Path(name)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    (folder / "showcase.ppu").write_bytes(image)
    shutil.copy(SOUND / "visitor.pp", folder)
    result, complaint = seeds.run_checked(COMPILE, folder, "visitor.s")
    kind, wrong, message = judged(result, complaint, name, folder)
    if wrong:
        return name, f"failure: {wrong}", f"{name}: {wrong}: {message}"
    shutil.rmtree(folder)
    return name, kind, None


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("flips", nargs="?", type=int, default=0)
    parser.add_argument("jobs", nargs="?", type=int, default=6)
    parser.add_argument("cuts", nargs="?", type=int, default=0)
    parser.add_argument("--cases", nargs="+", metavar="NAME")
    parser.add_argument("--journal", type=pathlib.Path)
    return parser.parse_args()


def chosen_cases(options, size):
    if options.cases:
        cases = [case_of(name, size) for name in options.cases]
        if None in cases:
            sys.exit(f"no such case: {options.cases[cases.index(None)]}")
        return cases
    flips = flip_count(size)
    wanted = options.flips
    cuts = range(flips, flips + (options.cuts or size - HEADER_SIZE))
    cases = [*(range(flips) if not wanted or wanted >= flips else (i * flips // wanted for i in range(wanted))), *cuts]
    # A long run is taken in a scattered order, and counted as it goes, so that a part of it covers the whole file.
    return [cases[i * STRIDE % len(cases)] for i in range(len(cases))] if len(cases) % STRIDE else cases


def journal_so_far(journal, counts):
    """The names that an earlier run wrote to the journal; their outcomes are counted again."""
    done = set()
    if journal and journal.exists():
        for line in journal.read_text(encoding="latin-1").splitlines():
            name, _, kind = line.partition("\t")
            if name and kind:
                done.add(name)
                counts[kind] += 1
    return done


def main():
    options = arguments()
    compile_sound_unit()
    size = len((SOUND / "showcase.ppu").read_bytes())
    order = chosen_cases(options, size)
    counts = collections.Counter()
    done = journal_so_far(options.journal, counts)
    left = [case for case in order if case_name(case, size) not in done]
    journal = open(options.journal, "a", encoding="latin-1") if options.journal else None
    with concurrent.futures.ProcessPoolExecutor(options.jobs) as pool:
        for finished, (name, kind, report) in enumerate(pool.map(outcome, left, chunksize=8), len(order) - len(left) + 1):
            counts[kind] += 1
            if report:
                print(report, flush=True)
            if journal:
                print(f"{name}\t{kind}", file=journal, flush=True)
            if finished % TALLY == 0 and finished < len(order):
                show(finished, counts)
    show(len(order), counts)
    sys.exit(any(kind.startswith("failure") for kind in counts))


def show(done, counts):
    print(f"{done} damaged unit files:")
    for kind, count in sorted(counts.items(), key=lambda item: (-item[1], item[0])):
        print(f"  {count:6}  {kind}")
    print(f"  {sum(count for kind, count in counts.items() if kind.startswith('failure')):6}  failures in all")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
