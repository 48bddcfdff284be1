"""damage_units.py FIRST_SEED COUNT [JOBS]: feeds the compiler truncated and damaged copies of a unit file.

The unit has every kind of symbol, inline bodies and a generic. Its seal gives away damage by accident, so the program
that uses all of it must be refused or get the code it always gets. Every other copy has its seal wiped, which leaves
the reader with its own checks; such a copy is only loaded. The compiler must always end by itself with exit code 0 or
1, and leave no assembler file when it refuses. A case that breaks this is left in the current folder. Best run with a sanitised kvrarm on PATH.
"""
import pathlib
import random
import shutil
import struct
import subprocess

import seeds

INPUTS = pathlib.Path(__file__).resolve().parent.parent / "units" / "inputs"
SOUND = pathlib.Path("sound")
HEADER_SIZE, ENTRY_HEADER_SIZE, SEAL = 40, 6, slice(36, 40)
COMPILE = ["kvrarm", "-Tlinux", "-s", "visitor.pp"]


def compile_sound_unit():
    SOUND.mkdir(exist_ok=True)
    for name in ("showcase.pp", "visitor.pp"):
        shutil.copy(INPUTS / name, SOUND)
    subprocess.run(COMPILE, cwd=SOUND, check=True, stdout=subprocess.DEVNULL)


def entries_of(image):
    """The start and the end of each entry."""
    start = HEADER_SIZE
    while start < len(image):
        end = start + ENTRY_HEADER_SIZE + struct.unpack_from("<I", image, start)[0]
        yield start, end
        start = end


def damage(image, entries, chance):
    at = chance.randrange(len(image))
    match chance.randrange(10):
        case 0:
            del image[max(at, 1):]
        case 1:
            (start, end), (place, _) = chance.sample(entries, 2)
            image[place:place] = image[start:end]
        case 2:
            del image[slice(*chance.choice(entries))]
        case 3:
            image[at:at + 4] = struct.pack("<I", chance.choice([0, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]))
        case 4 | 5:
            image[at] = chance.randrange(256)
        case _:
            image[at] ^= 1 << chance.randrange(8)


def misbehaviour(seed):
    chance = random.Random(seed)
    image = bytearray((SOUND / "showcase.ppu").read_bytes())
    is_sealed = seed % 2 == 0
    if not is_sealed:
        image[SEAL] = bytes(4)
    damage(image, list(entries_of(image)), chance)

    folder = pathlib.Path(f"seed{seed}")
    folder.mkdir(exist_ok=True)
    (folder / "showcase.ppu").write_bytes(image)
    (folder / "visitor.pp").write_text((SOUND / "visitor.pp").read_text() if is_sealed else "uses showcase; begin end.")
    result, complaint = seeds.run_checked(COMPILE, folder, "visitor.s")
    if complaint:
        return f"{folder}: {complaint}"
    if is_sealed and result.returncode == 0 and (folder / "visitor.s").read_bytes() != (SOUND / "visitor.s").read_bytes():
        return f"{folder}: accepted, and the code differs"
    shutil.rmtree(folder)
    return None


if __name__ == "__main__":
    compile_sound_unit()
    seeds.run_seeds(misbehaviour, "unit files", chunksize=20)
