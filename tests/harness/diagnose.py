"""Compiles faulty sources and compares the messages with those named beside the lines.

    %diagnose FILE [compiler options]

    b := 'text';  // expect: incompatible_types            names from the catalogue, separated by blanks
    x := y;       // expect: uninitialized_local "y"       a quoted text must occur in the message before it
    z := 1;       // expect-not: unreachable_code
                  // expect-anywhere: unit_not_found       for a message that has no useful line
    property ...  // expect: text "must read"              for a message that is not in the catalogue

Every error must be expected; a lesser message matters only where it is named. Lines "//--- name.pp" cut the file into
several, and those that expect something are compiled one by one. Options may follow the name; the target is Linux
unless they name another.
"""
import collections
import pathlib
import re
import subprocess
import sys

CATALOGUE = pathlib.Path(__file__).parent / "../../compiler/base/messages/catalogue.msg"
ANNOTATION = re.compile(r"//\s*expect(-not|-anywhere|): (.*)")
CONSEQUENCES = {"errors_in_module", "compilation_aborted"}

Message = collections.namedtuple("Message", "line is_error name text")


def write_named_catalogue(path):
    """A translation in which each diagnostic starts with its own name."""
    entries = re.findall(r"^(\w+)(=\d{5}_[FEWNH]L?_)(.*)", CATALOGUE.read_text(), re.MULTILINE)
    path.write_text("".join(f"{name}{head}[{name}] {text}\n" for name, head, text in entries))
    return {name for name, _, _ in entries} | {"text"}


def split(path):
    """Writes the sources without their annotations, and gives each one's name, options and annotated lines."""
    pieces = re.split(r"^//--- (.*)\n", path.read_text(encoding="latin-1"), flags=re.MULTILINE)
    for head, text in list(zip(pieces[1::2], pieces[2::2])) or [(path.name, pieces[0])]:
        name, *options = head.split()
        pathlib.Path(name).write_text(ANNOTATION.sub("", text), encoding="latin-1")
        yield name, options, [(n, m) for n, line in enumerate(text.split("\n"), 1) if (m := ANNOTATION.search(line))]


def faults_of(name, options, annotations, known):
    # The compiler takes the first target that it is given.
    target = [] if any(option.startswith("-T") for option in options) else ["-Tlinux"]
    result = subprocess.run(["kvrarm", *target, "-Cn", "-vewnh", "-Se999", "-Frnamed.msg", *options, name],
                            capture_output=True, encoding="latin-1", timeout=120)
    messages = [Message(int(line or 0), level in ("Error", "Fatal"), message or "text", text) for line, level, message, text
                in re.findall(r"^(?:\S+\((\d+)(?:,\d+)?\) )?(Fatal|Error|Warning|Note|Hint): (?:\[(\w+)\] )?(.*)",
                              result.stdout, re.MULTILINE)]
    faults, matched = [], set()
    for line, annotation in annotations:
        for wanted, text in re.findall(r'(\w+)(?: "(.*?)"(?= |$))?', annotation[2]):
            found = {m for m in messages
                     if m.name == wanted and text in m.text and (m.line == line or annotation[1] == "-anywhere")}
            matched |= found
            if wanted not in known or bool(found) == (annotation[1] == "-not"):
                faults.append(f"{name}({line}): expect{annotation[1]}: {wanted} {text} does not hold")
    faults += [f"{name}({m.line}): unexpected {m.name}" for m in messages
               if m.is_error and m not in matched and m.name not in CONSEQUENCES]
    if result.returncode != any(m.is_error for m in messages):
        faults.append(f"{name}: exit code {result.returncode}")
    return faults + [result.stdout + result.stderr] if faults else []


def main():
    known = write_named_catalogue(pathlib.Path("named.msg"))
    sources = [source for source in split(pathlib.Path(sys.argv[1])) if source[2]]
    faults = [fault for name, options, annotations in sources
              for fault in faults_of(name, sys.argv[2:] + options, annotations, known)]
    sys.exit("\n".join(faults) or (0 if sources else "nothing is expected"))


main()
