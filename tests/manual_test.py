#!/usr/bin/env python3
"""The manual page names everything the program has, and its examples are
the ones the test table runs.

usage: manual_test.py AWK SOURCE_DIR

Checks, with the lists taken from the program rather than copied here:
- every option of the option switch (src/driver/awkmain.cpp) appears in
  the --help output and in doc/awk.1, and every option --help lists
  appears in doc/awk.1;
- every reserved word and built-in function (the keyword table in
  src/front/tokens.cpp) and every built-in variable (src/values/vars.cpp)
  appears in doc/awk.1;
- every example of the EXAMPLES section is a case of tests/e2e/manual.t:
  a one-line command as the start of a cmd: line ($AWK for awk, files by
  their base name), a program as a file block.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import parse_table  # noqa: E402


def unroff(text):
    """The roff source as the reader sees it, near enough for word search."""
    text = re.sub(r"\\f(\[[^]]*\]|.)", "", text)
    for esc, ch in (("\\-", "-"), ("\\(dq", '"'), ("\\(aq", "'"), ("\\(lq", '"'),
                    ("\\(rq", '"'), ("\\(em", "-"), ("\\(bu", "*"), ("\\(<=", "<="),
                    ("\\&", ""), ("\\c", ""), ("\\e", "\\")):
        text = text.replace(esc, ch)
    return text


def options(src):
    """The options the option switch knows: its case letters and the words
    it compares whole arguments with."""
    text = open(os.path.join(src, "src/driver/awkmain.cpp")).read()
    opts = {"-" + c for c in re.findall(r"case '(.)':", text)}
    opts |= set(re.findall(r'strcmp\([^,()]+, "(-[^"]*)"\)', text))
    opts.discard("-")  # the name of the standard input, not an option
    if len(opts) < 6:
        raise SystemExit("found only %r in the option switch: has it moved?" % sorted(opts))
    return opts


def keywords(src):
    text = open(os.path.join(src, "src/front/tokens.cpp")).read()
    words = re.findall(r'\{"([A-Za-z_0-9]+)", \w+, \w+\}', text)
    if len(words) < 50:
        raise SystemExit("found only %d keywords: has the table moved?" % len(words))
    return words


def variables(src):
    text = open(os.path.join(src, "src/values/vars.cpp")).read()
    names = re.findall(r'(?:setsymtab|installarray)\("([A-Z]+)"', text)
    if len(names) < 15:
        raise SystemExit("found only %d built-in variables: have they moved?" % len(names))
    return names


def mentions(page, word):
    return re.search(r"(?<![\w-])%s(?![\w])" % re.escape(word), page) is not None


def examples(roff):
    """The .EX blocks of the EXAMPLES section, unescaped."""
    m = re.search(r"^\.SH EXAMPLES\n(.*?)^\.SH ", roff, re.S | re.M)
    if not m:
        raise SystemExit("doc/awk.1 has no EXAMPLES section")
    blocks = re.findall(r"^\.EX\n(.*?)^\.EE\n", m.group(1), re.S | re.M)
    return [unroff(b) for b in blocks]


def main(argv):
    awk, src = argv[1], argv[2]
    roff = open(os.path.join(src, "doc/awk.1")).read()
    page = unroff(roff)
    helptext = subprocess.run([awk, "--help"], capture_output=True, text=True).stdout
    helpopts = set(re.findall(r"^  (-[-\w]*)", helptext, re.M))
    problems = []
    for opt in sorted(options(src)):
        # A one-letter option is listed with its value (-d[n]); a word may
        # share a line with another (-version ... --version).
        if not (any(h.startswith(opt) for h in helpopts) if len(opt) == 2
                else mentions(helptext, opt)):
            problems.append("option %s is missing from --help" % opt)
        if not mentions(page, opt):
            problems.append("option %s is missing from the manual" % opt)
    for opt in sorted(helpopts):
        if not mentions(page, opt):
            problems.append("option %s of --help is missing from the manual" % opt)
    for word in keywords(src) + variables(src):
        if not mentions(page, word):
            problems.append("%s is missing from the manual" % word)

    cases = parse_table(os.path.join(src, "tests/e2e/manual.t"))
    cmds = {c.cmd for c in cases if c.cmd}
    files = {text.decode() for c in cases for _, text in c.files}
    blocks = examples(roff)
    if len(blocks) < 12:
        problems.append("the manual has only %d examples" % len(blocks))
    for block in blocks:
        if block.count("\n") == 1 and block.startswith("awk "):
            cmd = "$AWK " + re.sub(r"(?<=\s)/[\w/]*/(\w+)", r"\1", block.strip()[4:])
            # The case may check the output with a filter after the command.
            if not any(c == cmd or c.startswith(cmd + " ") for c in cmds):
                problems.append("example not run by tests/e2e/manual.t: %s" % cmd)
        elif block not in files:
            problems.append("example program not in tests/e2e/manual.t:\n%s" % block)

    for p in problems:
        print("FAIL " + p)
    print("%d passed, %d failed" % (0 if problems else 1, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
