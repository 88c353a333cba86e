#!/usr/bin/env python3
"""Regenerates the companion files that are derived from other resources.

  resources/header_operations_dic.py  from the operation rows (lines 3 to 1086)
                                      of resources/vocabulary.txt
  resources/Module_constants.py       from resources/slot_code.py

header_operations_dic.py names every opcode from 1 to 3000 that an operation
row gives, one "name=opcode" line per opcode in ascending order; where two rows
share an opcode the first row's name stands. Values of 2147483648 and more are
negated forms (the neg flag plus an opcode), not opcodes, and are left out.

Module_constants.py carries the slot constants as "name = value" lines, so that
MS code written with slot names translates back to TXT code without the user
writing anything. Both files end every line with CR LF, as the load expects.

Run from anywhere:  python3 scripts/make_companions.py
"""

import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
RES = ROOT / "resources"

FIRST_OPERATION_LINE = 3
LAST_OPERATION_LINE = 1086
MAX_OPCODE = 3000


def read_lines(path):
    text = path.read_bytes().decode("ascii")
    if not text.endswith("\r\n"):
        raise SystemExit(f"{path}: last line has no CR LF")
    return text[:-2].split("\r\n")


def header_operations(vocabulary_lines):
    names = {}
    rows = vocabulary_lines[FIRST_OPERATION_LINE - 1:LAST_OPERATION_LINE]
    for row in rows:
        name, value = row.split("=")
        opcode = int(value)
        if 1 <= opcode <= MAX_OPCODE and opcode not in names:
            names[opcode] = name
    return "".join(f"{names[op]}={op}\r\n" for op in sorted(names))


def module_constants(slot_lines):
    out = [
        "# Slot constants of the module system, one per line, so that MS code",
        "# written with slot names translates back to TXT code.",
        "# Replace this file with your own module's module_constants.py to use",
        "# your module's constants and aliases as well.",
        "",
    ]
    for line in slot_lines:
        if not line or line == "AAA":
            continue
        name, value = line.split("=")
        out.append(f"{name} = {value}")
    return "".join(line + "\r\n" for line in out)


def main():
    vocabulary = read_lines(RES / "vocabulary.txt")
    (RES / "header_operations_dic.py").write_bytes(
        header_operations(vocabulary).encode("ascii"))
    slots = read_lines(RES / "slot_code.py")
    (RES / "Module_constants.py").write_bytes(
        module_constants(slots).encode("utf-8"))


if __name__ == "__main__":
    main()
