"""Runs a Linux program under gdb, which is given the commands of a test's "GDB:" lines, and prints what gdb says.

    %debug TEST PROGRAM

Blanks and quotes in a command stand as they are. A command that fails does not stop the others.
"""
import pathlib
import re
import subprocess
import sys
import time

test, program = sys.argv[1:]
socket = pathlib.Path("gdb.socket")
socket.unlink(missing_ok=True)
commands = ["set width 0", f"target remote {socket}", *re.findall(r"\bGDB: (.*)", pathlib.Path(test).read_text())]

with subprocess.Popen(["qemu-arm", "-g", socket, program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as emulator:
    try:
        while not socket.exists() and emulator.poll() is None:
            time.sleep(0.01)
        options = [f"--eval-command={command}" for command in commands]
        subprocess.run(["gdb-multiarch", "--batch", "--nx", *options, program], stderr=subprocess.STDOUT, timeout=300)
    finally:
        emulator.kill()
