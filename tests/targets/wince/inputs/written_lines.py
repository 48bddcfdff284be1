"""written_lines.py [--raw] FILE...: the instructions that the compiler wrote into assembler files, each once, as one
assembler routine of a unit for the inline assembler to read, or with --raw as a file for the GNU assembler. Lines
that name a symbol or a label are left out, since a routine of its own would not reach them."""
import re
import sys

RAW = sys.argv[1] == "--raw"
CONDITIONS = "eq|ne|cs|cc|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al"
INSTRUCTION = re.compile(r"\t[a-z]+\t[^A-Z_$.]*")
JUMP = re.compile(rf"\t(b|bl|blx)({CONDITIONS})?\t")

lines = set()
for name in sys.argv[1 + RAW:]:
    for line in open(name, encoding="latin-1").read().splitlines():
        if INSTRUCTION.fullmatch(line) and not JUMP.match(line) and "@" not in line:
            lines.add(line.strip())
if RAW:
    print("\t.text\nALL:")
else:
    print("unit written; interface procedure All; implementation procedure All; assembler; nostackframe; asm")
for line in sorted(lines):
    print("  " + line)
print("  mov pc,lr" if RAW else "end; end.")
