"""fuzz.py FIRST_SEED COUNT [JOBS]: feeds the compiler damaged copies of the test programs, in all five modes.

Whatever the source, the compiler must end by itself with exit code 0 or 1 and without an internal error, and a
refusal leaves no file behind: no assembler file, unit file or script that a later run could take for its own. A
source that breaks this is left in the current folder. Best run with a sanitised kvrarm on PATH.
"""
import pathlib
import random
import re
import shutil

import seeds

TESTS = pathlib.Path(__file__).resolve().parent.parent
# Whole comments, strings, numbers of every base and real numbers, so that a source read back in spaced tokens still
# compiles.
TOKEN = re.compile(r"\{[^}]*\}|\(\*.*?\*\)|(?:'(?:[^'\n]|'')*'|#\$?\w+)+|[$&%]\w+|\d+(?:\.\d+)?(?:[eE][-+]?\d+)?|\w+|"
                   r":=|\.\.|\.\w+|<=|>=|<>|><|\*\*|[-+*/]=|@@|\n|\S", re.DOTALL)
MODES = ["vlt", "objvlt", "delphi", "tp", "dovrin"]
OPTIONS = ["-O1", "-O2", "-O3 -OoCSE -OoLOOPUNROLL", "-OoDFA", "-Cro -Ct -CR", "-gs", "-gw", "-gw3", "-CfFPA", "-Sgcmt"]


def read_corpus():
    """The token lists of all test sources that need no second file."""
    sources = []
    for path in sorted(TESTS.rglob("*.pp")):
        for piece in re.split(r"^//--- .*", path.read_text(encoding="latin-1"), flags=re.MULTILINE):
            piece = re.sub(r"//.*\n\s*", "\n", piece)
            if re.search(r"\bend\.", piece) and not re.search(r"\buses (?!variants)", piece):
                sources.append(TOKEN.findall(piece))
    return sources


CORPUS = read_corpus()


def mutate(tokens, chance):
    """One slip. Most keep the syntax whole, so that the later passes get their share."""
    at, donor = chance.randrange(len(tokens)), chance.choice(CORPUS)
    other, start = chance.randrange(len(tokens)), chance.randrange(len(donor))
    names = [index for index, token in enumerate(tokens) if re.match(r"[\w']", token) and
             tokens[index - 1] in (":", ":=", "(", "[", ",", "=", "of", "+", "..", "array", "^", "@")] or [at]
    match chance.randrange(10):
        case 0:
            del tokens[at:at + chance.choice([1, 1, 2, 8])]
        case 1:
            tokens[at], tokens[other] = tokens[other], tokens[at]
        case 2:
            tokens[at:at] = donor[start:start + chance.choice([1, 2, 5, 30])]
        case 3:
            text, place = tokens[at], chance.randrange(len(tokens[at]))
            tokens[at] = text[:place] + chr(ord(text[place]) ^ 1 << chance.randrange(8)) + text[place + 1:]
        case 4:
            tokens[chance.choice(names)] = chance.choice(
                ["0", "-1", "256", "$7FFFFFFF", "High(Int64)", "1e308", "''", "nil", "[]", "Self", "Text", "Variant"])
        case _:
            tokens[chance.choice(names)] = tokens[chance.choice(names)]
    tokens.append("\n")


def misbehaviour(seed):
    chance = random.Random(seed)
    tokens = list(chance.choice(CORPUS))
    if chance.random() < 0.2:
        tokens = [token for token in tokens if not token.lower().startswith("{$mode")]
    for _ in range(chance.choice([1, 1, 2, 4])):
        mutate(tokens, chance)

    folder = pathlib.Path(f"seed{seed}")
    folder.mkdir(exist_ok=True)
    (folder / "test.pp").write_text(" ".join(tokens), encoding="latin-1")
    command = f"kvrarm -Tlinux -s -Un -M{chance.choice(MODES)} {' '.join(chance.sample(OPTIONS, 2))} test.pp"
    result, complaint = seeds.run_checked(command.split(), folder, "test.s")
    if not complaint and result.returncode == 1:
        if leftovers := sorted(path.name for path in folder.iterdir() if path.name != "test.pp"):
            complaint = f"refused, but {' '.join(leftovers)} left"
    if complaint:
        return f"{folder}: {command}: {complaint}"
    shutil.rmtree(folder)
    return None


if __name__ == "__main__":
    seeds.run_seeds(misbehaviour, "sources", chunksize=20)
