"""damage_inputs.py FIRST_SEED COUNT [JOBS]: feeds damaged outside files to the compiler and to the converter.

In turn a COFF object, an archive and a resource file that a WinCE program links, and a picture that export-scene
turns into tiles. Each run must end by itself with exit code 0 or 1 and without a sanitizer's report; a refused run
leaves no output behind. A case that breaks this is left in the current folder. Best run with sanitised tools on PATH.
"""
import os
import pathlib
import random
import shutil
import struct
import subprocess
import zlib

import seeds

SCENE = pathlib.Path(__file__).resolve().parent.parent.parent / "examples" / "tiles" / "scene.png"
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


def icon():
    bitmap = struct.pack("<IiiHH24x", 40, 1, 2, 1, 32) + bytes(8)
    return struct.pack("<HHHBBBBHHII", 0, 1, 1, 1, 1, 0, 0, 1, 32, len(bitmap), 22) + bitmap


def bitmap():
    """A 16 by 8 picture of 8 bits a pixel with a palette, stored bottom up."""
    palette = b"".join(bytes((i * 16, 255 - i * 16, i * 5, 0)) for i in range(16))
    pixels = bytes((x ^ y) & 15 for y in range(8) for x in range(16))
    offset = 14 + 40 + len(palette)
    return (struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) +
            struct.pack("<IiiHHIIiiII", 40, 16, 8, 1, 8, 0, len(pixels), 2835, 2835, 16, 0) + palette + pixels)


def compile_sound_inputs():
    SOUND.mkdir(exist_ok=True)
    (SOUND / "part.s").write_text(OBJECT_SOURCE)
    (SOUND / "part.rc").write_text(RESOURCE_SOURCE)
    (SOUND / "dot.ico").write_bytes(icon())
    (SOUND / "scene.bmp").write_bytes(bitmap())
    shutil.copy(SCENE, SOUND / "scene.png")
    for command in ("arm-wince-pe-as -o part.o part.s", "arm-wince-pe-windres --preprocessor=cpp -O res part.rc part.res",
                    "cp part.o a_long_name_for_a_member.o", "arm-wince-pe-ar rcs libpart.a a_long_name_for_a_member.o"):
        subprocess.run(command.split(), cwd=SOUND, check=True)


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


def damage(image, chance):
    at = chance.randrange(len(image))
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


def case(seed):
    """The file to damage and the command that reads it, and the output that must not outlive a refusal."""
    match seed % 4:
        case 0:
            return "part.o", ["kvrarm", "-Apecoffwince", "main.pp"], "main.exe"
        case 1:
            return "libpart.a", ["kvrarm", "-Apecoffwince", "-dARCHIVE", "main.pp"], "main.exe"
        case 2:
            return "part.res", ["kvrarm", "main.pp"], "main.exe"
        case _:
            # The picture library asks for as much memory as a damaged header claims, and copes when it gets none.
            sanitizer = f"ASAN_OPTIONS={os.environ.get('ASAN_OPTIONS', '')}:allocator_may_return_null=1"
            picture = ["scene.png", "scene.bmp"][seed // 4 % 2]
            return picture, ["env", sanitizer, "export-scene", picture, "copy.ppm"], "scene.s"


def misbehaviour(seed):
    chance = random.Random(seed)
    name, command, output = case(seed)
    image = bytearray((SOUND / name).read_bytes())
    for _ in range(chance.choice([1, 1, 2, 5])):
        damage(image, chance)
    if name.endswith(".png") and chance.random() < 0.8:
        reseal(image)

    folder = pathlib.Path(f"seed{seed}")
    folder.mkdir(exist_ok=True)
    for sound in ("part.o", "libpart.a"):
        shutil.copy(SOUND / sound, folder)
    (folder / name).write_bytes(image)
    (folder / "main.pp").write_text(PROGRAM.format(resource="{$R part.res}" if name == "part.res" else ""))
    _, complaint = seeds.run_checked(command, folder, output)
    if complaint:
        return f"{folder}: {name}: {complaint}"
    shutil.rmtree(folder)
    return None


if __name__ == "__main__":
    compile_sound_inputs()
    seeds.run_seeds(misbehaviour, "damaged files", chunksize=20)
