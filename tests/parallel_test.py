#!/usr/bin/env python3
"""The map/reduce pairs of examples/parallel under GNU parallel give what
one process gives.

usage: parallel_test.py AWK EXAMPLES_DIR

Generates small inputs, runs each pair over many parts (small blocks, so
that every part boundary falls somewhere different) and compares with a
one-pass run of the same job. Exits 77 (skipped) when GNU parallel is missing.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile


def sh(cmd, cwd):
    p = subprocess.run(["/bin/sh", "-c", cmd], cwd=cwd, capture_output=True)
    if p.returncode != 0 or p.stderr:
        raise SystemExit("failed (%d): %s\n%s" % (p.returncode, cmd, p.stderr.decode()))
    return p.stdout


def sortedlines(b):
    return b"".join(sorted(b.splitlines(keepends=True)))


def makedata(d):
    rng = random.Random(12)
    words = ["w%d" % i for i in range(300)] + ["the", "of", "Ünïcode", "x,y"]
    with open(os.path.join(d, "text.txt"), "w") as f:
        for _ in range(3000):
            f.write(" ".join(rng.choice(words) for _ in range(rng.randint(0, 12))) + "\n")
    keys = ["sales", "logistics", "engineering", "", "a b"]
    with open(os.path.join(d, "data.csv"), "w") as f:
        for i in range(1, 5001):
            f.write("%d,n%d,%s,c,%d,%d.%02d,%.4f,ok\n" % (
                i, i, rng.choice(keys), rng.randint(0, 8000), rng.randint(0, 9999),
                rng.randint(0, 99), rng.uniform(-1000, 1000)))
    # Paragraphs separated by one or more blank lines.
    with open(os.path.join(d, "para.txt"), "w") as f:
        for _ in range(400):
            lines = [" ".join(rng.choice(words) for _ in range(rng.randint(1, 6)))
                     for _ in range(rng.randint(1, 4))]
            f.write("\n".join(lines) + "\n" * rng.randint(2, 4))
    # A mailbox: each message begins with a line "From ...", and the text
    # "From " also occurs inside lines.
    with open(os.path.join(d, "mbox"), "w") as f:
        for i in range(500):
            f.write("From u%d\nSubject: s\n\nsent From home\n" % i)
    with open(os.path.join(d, "count-map.awk"), "w") as f:
        # Messages whose header lines stay together in one part.
        f.write("/^From / { from = NR }\n/^Subject:/ && from && from == NR - 1 { n++ }\n"
                "END { print n + 0 }\n")
    with open(os.path.join(d, "count-reduce.awk"), "w") as f:
        f.write("{ n += $1 }\nEND { print n + 0 }\n")


def main(argv):
    if shutil.which("parallel") is None or b"GNU parallel" not in subprocess.run(
            ["parallel", "--version"], capture_output=True).stdout:
        print("GNU parallel is not installed: skipped")
        return 77
    awk = os.path.abspath(argv[1])
    ex = os.path.abspath(argv[2])
    failed = 0
    with tempfile.TemporaryDirectory(prefix="awk-par-") as d:
        makedata(d)
        par = "parallel --will-cite --pipepart -a {file} --block {block} -j 4 {extra} "
        cases = [
            # name, file, one-pass program, parallel part, sort both
            ("word count", "text.txt",
             "'{ for (i = 1; i <= NF; i++) c[$i]++ } END { for (w in c) print c[w], w }'",
             "AWK -f EX/wordcount-map.awk | AWK -f EX/wordcount-reduce.awk", "", True),
            ("group-by sum", "data.csv",
             "-F, '{ s[$3] += $6; n[$3]++ } END { for (k in s) printf \"%s %.2f %d\\n\", k, s[k], n[k] }'",
             "AWK -f EX/groupby-map.awk | AWK -f EX/groupby-reduce.awk", "", True),
            ("filter keeps input order with -k", "data.csv", "-F, '$5 > 4000 && $7 < 0'",
             "AWK -f EX/filter.awk", "-k", False),
            ("paragraphs split only at blank lines with --recend", "para.txt",
             "'BEGIN { RS = \"\" } { n++; w += NF } END { print n, w }'",
             "AWK -f EX/paragraphs-map.awk | AWK -f EX/paragraphs-reduce.awk",
             "--recend '\\n\\n'", False),
            ("messages split only before From lines with --recstart", "mbox",
             "-f count-map.awk",
             "AWK -f count-map.awk | AWK -f count-reduce.awk",
             "--recstart 'From ' --recend '\\n'", False),
        ]
        for name, file, onepass, job, extra, unordered in cases:
            want = sh("AWK %s %s".replace("AWK", awk) % (onepass, file), d)
            for block in ("1k", "-1"):
                pre = par.format(file=file, block=block, extra=extra)
                mapstep, _, rest = job.partition(" | ")
                cmd = pre + mapstep.replace("AWK", awk).replace("EX", ex)
                if rest:
                    cmd += " | " + rest.replace("AWK", awk).replace("EX", ex)
                got = sh(cmd, d)
                if unordered:
                    want_, got = sortedlines(want), sortedlines(got)
                else:
                    want_ = want
                if got != want_ or not want:
                    failed += 1
                    print("FAIL %s (--block %s)\n  %s" % (name, block, cmd))
                else:
                    print("ok %s (--block %s)" % (name, block))
    total = 2 * len(cases)
    print("%d passed, %d failed" % (total - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
