#!/usr/bin/env python3
"""Run end-to-end test tables against the interpreter binary.

usage: run_e2e.py [--same-as OTHER] BINARY TABLE... [-k SUBSTRING]

The table format is described in tests/README.md. Prints one line per
failing case with a diff, and a summary line "N passed, M failed".
Exits 1 if any case failed.

With --same-as, a case whose standard error is given by patterns (stderr~)
is also run with the binary OTHER, and the two runs must agree byte for
byte in status, standard output and standard error; every other case is
compared exactly with its expected output, so the two agree there too.
"""
import difflib
import os
import re
import shlex
import subprocess
import sys
import tempfile

TIMEOUT = 20


class Case:
    def __init__(self, name, where):
        self.name = name
        self.where = where
        self.args = None
        self.cmd = None
        self.env = {}
        self.status = 0
        self.stdin = b""
        self.files = []          # (name, bytes)
        self.stdout = b""
        self.stderr = b""
        self.stderr_re = None    # list of patterns


def parse_table(path):
    cases = []
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    i = 0
    cur = None

    def block(start):
        out = []
        j = start
        while j < len(lines):
            ln = lines[j]
            if ln == b"." or ln == b".!":
                text = b"\n".join(out)
                if ln == b"." and out:
                    text += b"\n"
                elif ln == b"." and not out:
                    text = b""
                return text, j + 1
            out.append(b"." if ln == b"\\." else ln)
            j += 1
        raise SystemExit("%s:%d: block not ended by '.'" % (path, start))

    while i < len(lines):
        raw = lines[i]
        line = raw.decode("utf-8", "surrogateescape")
        where = "%s:%d" % (path, i + 1)
        if line.startswith("=== "):
            cur = Case(line[4:].strip(), where)
            cases.append(cur)
            i += 1
            continue
        if cur is None or line.strip() == "" or line.startswith("#"):
            i += 1
            continue
        if line.startswith("args:"):
            cur.args = shlex.split(line[5:])
        elif line.startswith("cmd:"):
            cur.cmd = line[4:].strip()
        elif line.startswith("env "):
            k, _, v = line[4:].partition("=")
            cur.env[k.strip()] = v
        elif line.startswith("status:"):
            cur.status = int(line[7:].strip())
        elif line == "stdin:":
            cur.stdin, i = block(i + 1)
            continue
        elif line.startswith("file ") and line.endswith(":"):
            text, i = block(i + 1)
            cur.files.append((line[5:-1], text))
            continue
        elif line == "stdout:":
            cur.stdout, i = block(i + 1)
            continue
        elif line == "stderr:":
            cur.stderr, i = block(i + 1)
            continue
        elif line == "stderr~:":
            text, i = block(i + 1)
            cur.stderr_re = text.decode("utf-8", "surrogateescape").split("\n")
            if cur.stderr_re and cur.stderr_re[-1] == "":
                cur.stderr_re.pop()
            continue
        else:
            raise SystemExit("%s: cannot parse line: %r" % (where, line))
        i += 1
    return cases


def show(b):
    return b.decode("utf-8", "backslashreplace").splitlines(keepends=True)


def execute(binary, case):
    """Run case with binary in a fresh directory: (status, stdout, stderr),
    or None when it timed out."""
    with tempfile.TemporaryDirectory(prefix="awk-e2e-") as d:
        for name, text in case.files:
            p = os.path.join(d, name)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "wb") as f:
                f.write(text)
        env = dict(os.environ)
        env.pop("POSIXLY_CORRECT", None)
        env["LC_ALL"] = "C"
        env["AWK"] = binary
        env.update(case.env)
        try:
            if case.cmd is not None:
                p = subprocess.run(["/bin/sh", "-c", case.cmd], cwd=d, env=env,
                                   input=case.stdin, capture_output=True,
                                   timeout=TIMEOUT)
            else:
                p = subprocess.run(["awk"] + (case.args or []), executable=binary,
                                   cwd=d, env=env, input=case.stdin,
                                   capture_output=True, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return None
        out, err = p.stdout, p.stderr
        if case.cmd is not None:
            b = binary.encode()
            out = out.replace(b, b"awk")
            err = err.replace(b, b"awk")
    return p.returncode, out, err


def run_case(binary, case, other=None):
    ran = execute(binary, case)
    if ran is None:
        return ["timed out after %ds" % TIMEOUT]
    status, out, err = ran
    problems = []
    if status != case.status:
        problems.append("status %d, expected %d" % (status, case.status))
    if out != case.stdout:
        problems.append("stdout differs:\n" + "".join(difflib.unified_diff(
            show(case.stdout), show(out), "expected", "actual")))
    if case.stderr_re is not None:
        got = err.decode("utf-8", "surrogateescape").split("\n")
        if got and got[-1] == "":
            got.pop()
        ok = len(got) == len(case.stderr_re) and all(
            re.fullmatch(pat, g) for pat, g in zip(case.stderr_re, got))
        if not ok:
            problems.append("stderr does not match patterns:\n  patterns: %r\n  actual:   %r"
                            % (case.stderr_re, got))
    elif err != case.stderr:
        problems.append("stderr differs:\n" + "".join(difflib.unified_diff(
            show(case.stderr), show(err), "expected", "actual")))
    if other is not None and case.stderr_re is not None and not problems:
        theirs = execute(other, case)
        if theirs != ran:
            problems.append("differs from %s: status %r, stderr:\n%s" % (
                other, theirs and theirs[0], "".join(difflib.unified_diff(
                    show(theirs[2] if theirs else b""), show(err), other, binary))))
    return problems


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    rest = argv[1:]
    other = None
    if rest[0] == "--same-as":
        other = os.path.abspath(rest[1])
        rest = rest[2:]
    binary = os.path.abspath(rest.pop(0))
    tables = []
    filt = None
    while rest:
        a = rest.pop(0)
        if a == "-k":
            filt = rest.pop(0)
        else:
            tables.append(a)
    passed = failed = 0
    for t in tables:
        for case in parse_table(t):
            if filt and filt not in case.name:
                continue
            problems = run_case(binary, case, other)
            if problems:
                failed += 1
                print("FAIL %s (%s)" % (case.name, case.where))
                for pr in problems:
                    print("  " + pr.replace("\n", "\n  ").rstrip())
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
