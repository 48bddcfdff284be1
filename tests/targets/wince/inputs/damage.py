"""damage.py FILE COMMAND...: runs the command on many damaged copies of the file. It may accept one or report it."""
import pathlib
import random
import subprocess
import sys

path, command = pathlib.Path(sys.argv[1]), sys.argv[2:]
whole = path.read_bytes()
chance = random.Random(1)
for attempt in range(50):
    damaged = bytearray(whole[:chance.randrange(len(whole))] if attempt % 5 == 0 else whole)
    for _ in range(3 if attempt % 5 else 0):
        damaged[chance.randrange(len(whole))] = chance.choice([0, 1, 0x39, 0x7F, 0xFF])
    path.write_bytes(damaged)
    result = subprocess.run(command, capture_output=True, encoding="latin-1", timeout=120)
    if result.returncode not in (0, 1):
        sys.exit(f"exit code {result.returncode} with {path} as it is now:\n{result.stdout}{result.stderr}")
path.write_bytes(whole)
