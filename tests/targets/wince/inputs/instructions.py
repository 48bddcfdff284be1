"""Prints a unit whose one routine holds every instruction form, with a spread of operands; with --raw, the same
instructions as a file for the GNU assembler."""
import sys
from itertools import product

RAW = sys.argv[1:] == ["--raw"]


def each(pattern, *choices):
    for words in product(*(choice.split("|") for choice in choices)):
        line = pattern.format(*words)
        # The compiler makes `[r3]` of `[r3],#0`, which does the same; the assembler keeps the form that it was given.
        print("  " + (line.replace("],#0", "]") if RAW else line))


if RAW:
    print("\t.text\nALL:")
else:
    print("unit instructions; interface procedure All; implementation procedure All; assembler; nostackframe; asm")
print(".Lstart:")
each("b{} {}", "|eq|ne|cs|cc|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al|l|leq", ".Lstart|.Lnear")
each("{} r2,{}", "ldr|ldrb|ldrh|ldrsb|str", ".Lstart|.Lnear|.Lnear+4")
print(".Lnear:")

CONSTANTS = "#0|#255|#256|#1020|#0xF000000F|#0x3F0"
SHIFTS = "r9|r9,lsl #0|r9,lsl #31|r9,lsr #32|r9,asr #1|r9,ror #8|r9,lsr #0|r9,rrx|r9,asr r3|r9,ror r12"
each("{}{} r1,r14,{}", "and|eor|sub|rsb|add|adc|sbc|rsc|orr|bic", "|nes", f"{CONSTANTS}|{SHIFTS}")
each("mov{} r13,{}", "|s|gt", f"{CONSTANTS}|{SHIFTS}")
each("{} r5,{}", "mvn|mvns|cmp|cmn|teq|tstne|add|orrs", f"{CONSTANTS}|{SHIFTS}")
each("{} r1,#-4", "mov|mvn|cmp|cmn|add|sub|and|bic|adc|sbc")

each("{} r1,r2,r3", "mul|muls|qadd|qsub|qdadd|qdsub|smulbb|smulbt|smultb|smultt|smulwb|smulwt")
each("{}{} r1,r2,r3,r4", "mla|umull|umlal|smull|smlal", "|s|eqs")
each("{} r1,r2", "clz|mul")

# Every form of address that the writer writes: an offset or an index with its sign, before or after, written back.
ADDRESSES = "[r3]|[r3,#255]|[r3,#-17]|[r3,#4]!|[r3,r4]|[r3,-r4]|[r3,+r4]|[r3,r4]!|[r3,-r4]!|[r3],#-8|[r3],#0|[r3],r4|[r3],-r4"
INDEX_SHIFTS = "[r3,r4,lsl #2]|[r3,-r4,lsr #32]|[r3,r4,asr #1]!|[r3,-r4,ror #31]!|[r3],r4,lsl #31|[r3],-r4,asr #32"
each("{} r0,{}", "ldr|ldrb|ldrh|ldrsb|ldrsh|ldrd|str|strb|strh|strd|ldrneb|ldreqsh|strgth|ldrned", ADDRESSES)
each("{} r0,{}", "ldr|ldrb|str|strb|ldrneb", INDEX_SHIFTS)
each("pld {}", "[r3,r4,lsl #2]|[r3,-r4,lsr #32]")
each("{} r0,{}", "ldr|strb", "[r3,#4095]|[r3,#-4095]|[r15,#8]")
each("{} r0,{}", "ldrt|ldrbt|strt|strbt|ldrnet|strnebt", "[r3]|[r3],#-8|[r3],r4")
each("{}{} {},{{r0,r4-r6,r14}}", "ldm|stm|ldmne", "ia|ib|da|db|fd|fa|ed|ea", "r1|r13!")
each("{} r0,r1,[r2]", "swp|swpb|swpneb")
each("pld {}", "[r3]|[r3,#-64]|[r3,r4]")
each("{}", "bx r3|bxne r14|blx r3|swi #0x900001|bkpt|bkpt #0x1234")

each("{}{} f1,f2,{}", "adf|muf|suf|rsf|dvf|rdf|rpw|rmf|fml|fdv|frd|pol", "s|d|nee", "f7|#1")
each("{}{} f1,{}", "mvf|mnf|abs|rnd|sqt|log|lgn|exp|sin|cos|tan|asn|acs|atn", "s|d", "f7|#0|#10")
each("{} f3,f4", "cmf|cnf|cmfe|cnfe")
each("{}", "fltd f1,r2|flts f1,r2|fix r2,f1|wfs r3|rfs r3|rfc r3")
each("{}{} f5,{}", "ldf|stf", "s|d|e|p", "[r3]|[r3,#-1020]|[r3,#4]!|[r3],#8")
each("{} f4,{}{},{}", "lfm|sfm", "#|", "1|2|3|4", "[r11,#-48]|[r13],#12")
each("{}{} f4,{}2,[r13]", "lfm|sfm", "fd|ea", "#|")
print("  mov pc,lr" if RAW else "end; end.")
