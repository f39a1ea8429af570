#!/usr/bin/env python3
"""Make the fuzzing seed corpora and dictionary from the end-to-end tables.

usage: seeds.py OUTDIR

Writes OUTDIR/program, OUTDIR/regex, OUTDIR/printf, OUTDIR/fields and
OUTDIR/csv (one file per seed, in the input layout of tools/fuzz/harness.cpp) and
OUTDIR/program.dict (the reserved words and built-in variable names, for
the fuzzer to splice into programs). The programs and their inputs come from
tests/e2e/*.t; the regular expressions, formats and separators are picked
out of those programs with rough patterns, which is all a seed needs.
"""
import hashlib
import os
import re
import shlex
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests"))
import run_e2e  # noqa: E402  (the table parser)

MAXSEED = 4096  # bytes; large seeds only slow the fuzzer down
SHELL_OPS = {"|", "||", "&&", ";", ">", ">>", "<", "2>&1", "&"}

REGEX_RE = re.compile(rb"(?:^|[\s(,~!{;&|])/((?:[^/\\\n]|\\.)+)/")
FORMAT_RE = re.compile(rb'printf\s*\(?\s*"((?:[^"\\\n]|\\.)*)"')
SEPARATOR_RE = re.compile(rb'\b(FS|RS)\s*=\s*"((?:[^"\\\n]|\\.)*)"')
CONVERSION_RE = re.compile(rb"%[-+ #0]*(\*|[0-9]*)(\.(\*|[0-9]*))?[a-zA-Z%]")
ESCAPES = {b"n": b"\n", b"t": b"\t", b"\\": b"\\", b'"': b'"', b"/": b"/"}


def unescape(s):
    return re.sub(rb"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(0)), s)


def awk_words(case):
    """The interpreter's arguments of a case, from args: or from the first
    $AWK of a cmd: line."""
    if case.args is not None:
        return case.args
    try:
        words = shlex.split(case.cmd)
    except ValueError:
        return []
    if "$AWK" not in words:
        return []
    words = words[words.index("$AWK") + 1:]
    for i, w in enumerate(words):
        if w in SHELL_OPS:
            return words[:i]
    return words


def raw(s):
    return s.encode("utf-8", "surrogateescape")


def program_and_fs(case):
    """(program text, -F value or None, whether --csv is given) of a case;
    the program is None when it cannot be found."""
    words = awk_words(case)
    files = dict(case.files)
    fs, prog, i = None, None, 0
    csv = "--csv" in words
    while i < len(words) and words[i].startswith("-") and words[i] != "-":
        w = words[i]
        if w == "--":
            i += 1
            break
        if w[:2] in ("-F", "-v", "-f"):
            value = w[2:]
            if not value and i + 1 < len(words):
                i += 1
                value = words[i]
            if w[:2] == "-F":
                fs = value
            elif w[:2] == "-f":
                prog = (prog or b"") + files.get(value, b"")
        i += 1
    if prog is None and i < len(words):
        prog = raw(words[i])
    return prog, fs, csv


def case_input(case):
    if case.stdin:
        return case.stdin
    for name, data in case.files:
        if not name.endswith(".awk") and name not in ("prog", "p1", "p2"):
            return data
    return b""


def printf_args(fmt, pool):
    n = 0
    for m in CONVERSION_RE.finditer(fmt):
        if m.group(0).endswith(b"%"):
            continue
        n += 1 + (m.group(1) == b"*") + (m.group(3) == b"*")
    return [pool[k % len(pool)] for k in range(min(n, 16))]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    seeds = {t: set() for t in ("program", "regex", "printf", "fields", "csv")}

    def add(target, *parts):
        seed = b"\0".join(parts)
        if len(seed) <= MAXSEED:
            seeds[target].add(seed)

    tables = sorted(os.path.join(ROOT, "tests", "e2e", f)
                    for f in os.listdir(os.path.join(ROOT, "tests", "e2e")) if f.endswith(".t"))
    for table in tables:
        for case in run_e2e.parse_table(table):
            prog, fs, csv = program_and_fs(case)
            if not prog:
                continue
            data = case_input(case)
            if csv:
                add("csv", data)
            add("program", prog, data)
            subjects = data or prog
            for m in REGEX_RE.finditer(prog):
                add("regex", m.group(1), subjects)
            pool = data.split()[:4] + [b"42", b"-3.75", b"hello", b"65", b"1e300"]
            for m in FORMAT_RE.finditer(prog):
                fmt = unescape(m.group(1))
                add("printf", fmt, *printf_args(fmt, pool))
            seps = {"FS": raw(fs) if fs is not None else None, "RS": None}
            for m in SEPARATOR_RE.finditer(prog):
                seps[m.group(1).decode()] = unescape(m.group(2))
            if seps["FS"] is not None or seps["RS"] is not None:
                add("fields", seps["RS"] if seps["RS"] is not None else b"\n",
                    seps["FS"] if seps["FS"] is not None else b" ", data)

    for target, found in seeds.items():
        d = os.path.join(out, target)
        os.makedirs(d, exist_ok=True)
        for seed in sorted(found):
            name = hashlib.sha1(seed).hexdigest()[:16]
            with open(os.path.join(d, name), "wb") as f:
                f.write(seed)
        print("%s: %d seeds" % (target, len(found)))

    # The fuzzer's dictionary: reserved words from the keyword table and the
    # built-in variables from their initialisation, so both stay in step.
    words = set()
    with open(os.path.join(ROOT, "src", "front", "tokens.cpp"), "rb") as f:
        words.update(re.findall(rb'^\s*\{"(\w+)",', f.read(), re.M))
    with open(os.path.join(ROOT, "src", "values", "vars.cpp"), "rb") as f:
        words.update(re.findall(rb'setsymtab\("([A-Z]+)"', f.read()))
    with open(os.path.join(out, "program.dict"), "wb") as f:
        for w in sorted(words):
            f.write(b'"%s"\n' % w)


if __name__ == "__main__":
    main()
