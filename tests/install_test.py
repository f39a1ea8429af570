#!/usr/bin/env python3
"""cmake --install puts the program and its manual where GNUInstallDirs
says, under a prefix and under DESTDIR.

usage: install_test.py CMAKE BUILD_DIR
"""
import os
import subprocess
import sys
import tempfile


def main(argv):
    cmake, build = argv[1], argv[2]
    failed = 0
    with tempfile.TemporaryDirectory(prefix="awk-install-") as d:
        runs = [
            ("--prefix", os.path.join(d, "p"), {}, os.path.join(d, "p")),
            ("DESTDIR", "/usr/local", {"DESTDIR": os.path.join(d, "dest")},
             os.path.join(d, "dest", "usr", "local")),
        ]
        for name, prefix, env, root in runs:
            p = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                               env=dict(os.environ, **env), capture_output=True, text=True)
            prog = os.path.join(root, "bin", "awk")
            man = os.path.join(root, "share", "man", "man1", "awk.1")
            ok = p.returncode == 0 and os.path.isfile(man)
            if ok:
                out = subprocess.run([prog, "BEGIN { print 1 + 1 }"],
                                     capture_output=True, text=True).stdout
                ok = out == "2\n" and open(man).read().startswith(".TH AWK 1")
            print("%s %s" % ("ok" if ok else "FAIL", name))
            if not ok:
                failed += 1
                print(p.stdout + p.stderr)
    print("%d passed, %d failed" % (len(runs) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
