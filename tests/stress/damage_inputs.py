"""damage_inputs.py FIRST_SEED COUNT [JOBS [KIND...]]: feeds damaged outside files to the compiler and to the converter.

The kinds are named by their file's extension, or else by what they are: a COFF object (o), an archive (a) and a
resource file (res) that a WinCE program links, and the object that the compiler wrote for a unit with every kind of
symbol (unit); a picture in each format that skarmo's Open dialog offers (png bmp pcx tga gif jpg tif) and in a few
more that it loads from its command line (xpm webp jp2), which export-scene turns into tiles; and a GBFS archive (gbfs)
and a C source (c) that already hold two exports, to which export-scene adds the scene's. Seed n damages the
(n mod k)-th of the k kinds named, or of all of them.

Each run must end by itself with exit code 0 or 1 and without a sanitizer's report. A refused run leaves no output
behind, and a file that it was to add to as it was; an archive that was added to holds exactly the objects it kept and
the new ones. A case that breaks this is left in the current folder. Best run with sanitised tools on PATH.
"""
import os
import pathlib
import random
import shutil
import struct
import subprocess
import sys
import zlib

import seeds

SCENE = pathlib.Path(__file__).resolve().parent.parent.parent / "examples" / "tiles" / "scene.png"
UNITS = pathlib.Path(__file__).resolve().parent.parent / "units" / "inputs"
SOUND = pathlib.Path("sound")

OBJECT_SOURCE = """        .globl part
        .comm a_common_variable, 4
part:   b .Ldone
        .long a_common_variable, .Ldone
        .section .text.with_a_long_name
.Ldone: mov pc, lr
        .stabs "part:F1", 36, 0, 0, part
"""
RESOURCE_SOURCE = """PART ICON "dot.ico"
7 RCDATA { 1, 2, 3, "some bytes" }
STRINGTABLE { 1, "first" 2, "second" }
"""
PROGRAM = """{{$ifdef ARCHIVE}} {{$linklib part}} {{$else}} {{$L part.o}} {{$endif}}
{resource}
procedure Part; external name 'part';
begin
  Part;
end.
"""
GBFS_MAGIC = b"PinEightGBFS\r\n\x1a\n"

# The picture library asks for as much memory as a damaged header claims, and copes when it gets none.
PICTURE_SANITIZER = f"ASAN_OPTIONS={os.environ.get('ASAN_OPTIONS', '')}:allocator_may_return_null=1"
PICTURES = ("png", "bmp", "pcx", "tga", "gif", "jpg", "tif", "xpm", "webp", "jp2")
ADDED_TO = ("gbfs", "c")


def icon():
    bitmap = struct.pack("<IiiHH24x", 40, 1, 2, 1, 32) + bytes(8)
    return struct.pack("<HHHBBBBHHII", 0, 1, 1, 1, 1, 0, 0, 1, 32, len(bitmap), 22) + bitmap


PALETTE = [(i * 16, 255 - i * 16, i * 5) for i in range(16)]
PIXELS = [[(x ^ y) & 15 for x in range(16)] for y in range(8)]


def bitmap():
    """A 16 by 8 picture of 8 bits a pixel with a palette, stored bottom up."""
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    pixels = b"".join(bytes(row) for row in PIXELS)
    offset = 14 + 40 + len(palette)
    return (struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) +
            struct.pack("<IiiHHIIiiII", 40, 16, 8, 1, 8, 0, len(pixels), 2835, 2835, 16, 0) + palette + pixels)


def pcx():
    """The same picture, run-length coded, with its palette at the end."""
    header = struct.pack("<BBBBHHHHHH48xBBHHHH54x", 10, 5, 1, 8, 0, 0, 15, 7, 72, 72, 0, 1, 16, 1, 0, 0)
    body = bytearray()
    for row in PIXELS:
        at = 0
        while at < len(row):
            run = 1
            while at + run < len(row) and row[at + run] == row[at] and run < 63:
                run += 1
            if run > 1 or row[at] >= 0xC0:
                body.append(0xC0 | run)
            body.append(row[at])
            at += run
    palette = b"".join(bytes(color) for color in PALETTE) + bytes(3 * (256 - len(PALETTE)))
    return header + body + b"\x0c" + palette


def compile_sound_inputs():
    SOUND.mkdir(exist_ok=True)
    (SOUND / "part.s").write_text(OBJECT_SOURCE)
    (SOUND / "part.rc").write_text(RESOURCE_SOURCE)
    (SOUND / "dot.ico").write_bytes(icon())
    (SOUND / "scene.bmp").write_bytes(bitmap())
    (SOUND / "scene.pcx").write_bytes(pcx())
    shutil.copy(SCENE, SOUND / "scene.png")
    shutil.copy(SCENE, SOUND / "other.png")
    for name in ("showcase.pp", "visitor.pp"):
        shutil.copy(UNITS / name, SOUND)
    commands = ["arm-wince-pe-as -o part.o part.s", "arm-wince-pe-windres --preprocessor=cpp -O res part.rc part.res",
                "cp part.o a_long_name_for_a_member.o", "arm-wince-pe-ar rcs libpart.a a_long_name_for_a_member.o",
                "kvrarm -Apecoffwince -g visitor.pp"]
    commands += [f"export-scene scene.png scene.{kind}" for kind in PICTURES if not (SOUND / f"scene.{kind}").exists()]
    commands += [f"export-scene {title}.png copy.ppm scene.{kind}" for kind in ADDED_TO for title in ("other", "scene")]
    for command in commands:
        subprocess.run(command.split(), cwd=SOUND, check=True, stdout=subprocess.DEVNULL)


def chunks_of(png):
    """Where each chunk of a PNG file starts and ends."""
    start = 8
    while start + 8 <= len(png):
        end = start + 12 + struct.unpack_from(">I", png, start)[0]
        yield start, end
        start = end


def reseal(png):
    """Mends the checksums, so that damage inside a chunk reaches the decoder."""
    for start, end in chunks_of(png):
        if end <= len(png):
            png[end - 4:end] = struct.pack(">I", zlib.crc32(png[start + 4:end - 4]))


def objects_of(archive):
    """The name and the bytes of each object, in the order of the directory, or None where the converter would refuse
    to add to the archive. A file without the magic holds nothing."""
    if not archive.startswith(GBFS_MAGIC):
        return []
    count = struct.unpack_from("<H", archive, 22)[0] if len(archive) >= 32 else 0
    if len(archive) < 32 or 32 * (count + 1) > len(archive):
        return None
    directory = [struct.unpack_from("<24sII", archive, 32 * entry) for entry in range(1, count + 1)]
    if any(offset + length > len(archive) for _, length, offset in directory):
        return None
    return [(name, archive[offset:offset + length]) for name, length, offset in directory]


def archive_fault(archive, old, sound):
    """What is wrong with an archive that was added to, or None. It must be well formed and hold the scene's objects
    and every object of the old one that does not bear their names."""
    total, directory, count = struct.unpack_from("<IHH", archive, 16) if len(archive) >= 32 else (0, 0, 0)
    if not archive.startswith(GBFS_MAGIC) or total != len(archive) or directory != 32 or 32 * (count + 1) > total:
        return "a damaged header"
    entries = [struct.unpack_from("<24sII", archive, 32 * entry) for entry in range(1, count + 1)]
    if [name for name, _, _ in entries] != sorted(name for name, _, _ in entries):
        return "an unsorted directory"
    if any(offset % 16 or offset < 32 * (count + 1) or offset + length > total for _, length, offset in entries):
        return "an object out of place"
    new = [(name, data) for name, data in objects_of(sound) if name.startswith(b"scene")]
    kept = [(name, data) for name, data in old if name not in dict(new)]
    if sorted(objects_of(archive)) != sorted(kept + new):
        return "other objects than the old and the new"
    return None


def block_fault(text, old, sound):
    """What is wrong with a source that was added to, or None: it must hold the scene's arrays as a sound one does."""
    def arrays(source):
        return [line for line in source.splitlines() if not line.startswith("//")]
    sound_block = arrays(sound.split(b"//{{BLOCK(scene)")[1].split(b"//}}BLOCK(scene)")[0].decode("latin-1"))
    return None if "\n".join(sound_block) in "\n".join(arrays(text.decode("latin-1"))) else "the scene's block is wrong"


def damage(image, chance, hot_end):
    """One change, often where the numbers are: before `hot_end`."""
    at = chance.randrange(len(image) if chance.random() < 0.5 else min(hot_end, len(image)))
    match chance.randrange(8):
        case 0:
            del image[max(at, 1):]
        case 1:
            image[at:at + 4] = struct.pack("<I", chance.choice([0, 1, 0x7FFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]))
        case 2:
            image[at:at] = image[chance.randrange(len(image)):][:chance.choice([1, 4, 64])]
        case 3 | 4:
            image[at] = chance.choice([0, 1, 0x39, 0x7F, 0x80, 0xFF, chance.randrange(256)])
        case _:
            image[at] ^= 1 << chance.randrange(8)


def case(kind):
    """The file to damage and the command that reads it, and the output that must not outlive a refusal."""
    match kind:
        case "o":
            return "part.o", ["kvrarm", "-Apecoffwince", "main.pp"], "main.exe"
        case "a":
            return "libpart.a", ["kvrarm", "-Apecoffwince", "-dARCHIVE", "main.pp"], "main.exe"
        case "res":
            return "part.res", ["kvrarm", "main.pp"], "main.exe"
        case "unit":
            return "showcase.o", ["kvrarm", "-Apecoffwince", "visitor.pp"], "visitor.exe"
        case "gbfs" | "c":
            return f"scene.{kind}", ["export-scene", "scene.png", "copy.ppm", f"scene.{kind}"], None
        case _:
            return f"scene.{kind}", ["env", PICTURE_SANITIZER, "export-scene", f"scene.{kind}", "copy.ppm"], "scene.s"


def added_fault(name, before, folder, refused):
    """What is wrong with the file that export-scene added to."""
    after = (folder / name).read_bytes()
    sound = (SOUND / name).read_bytes()
    if refused:
        return None if after == before else "refused, but changed the file"
    if name.endswith(".c"):
        return block_fault(after, before, sound)
    old = objects_of(before)
    return "added to an archive that it should refuse" if old is None else archive_fault(after, old, sound)


def misbehaviour(seed):
    chance = random.Random(seed)
    kinds = sys.argv[4:] or ("o", "a", "res", "unit") + PICTURES + ADDED_TO
    name, command, output = case(kinds[seed % len(kinds)])
    image = bytearray((SOUND / name).read_bytes())
    hot_end = len(image)
    if name.endswith(".gbfs"):
        hot_end = 32 * (struct.unpack_from("<H", image, 22)[0] + 1)
    elif name.endswith(".png"):
        hot_end = next(start for start, _ in chunks_of(image) if image[start + 4:start + 8] == b"IDAT")
    for _ in range(chance.choice([1, 1, 2, 5])):
        damage(image, chance, hot_end)
    if name.endswith(".png") and chance.random() < 0.8:
        reseal(image)

    folder = pathlib.Path(f"seed{seed}")
    folder.mkdir(exist_ok=True)
    for sound in ("part.o", "libpart.a", "scene.png", "showcase.ppu", "visitor.pp"):
        shutil.copy(SOUND / sound, folder)
    (folder / name).write_bytes(image)
    (folder / "main.pp").write_text(PROGRAM.format(resource="{$R part.res}" if name == "part.res" else ""))
    result, complaint = seeds.run_checked(command, folder, output)
    if not complaint and list(folder.glob(".skarmo-*")):
        complaint = "left a temporary file"
    if not complaint and output is None:
        complaint = added_fault(name, image, folder, result.returncode == 1)
    if complaint:
        return f"{folder}: {name}: {complaint}"
    shutil.rmtree(folder)
    return None


if __name__ == "__main__":
    compile_sound_inputs()
    seeds.run_seeds(misbehaviour, "damaged files", chunksize=20)
