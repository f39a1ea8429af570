#!/usr/bin/env python3
"""Time the interpreter against the comparison commands of tasks.tsv.

usage: bench/run.py [--awk PATH] [--base PATH] [--data DIR] [--scale S] [--runs N] [TASK...]

Makes the inputs with gen-data.py when DIR lacks them, then for each task
runs hyperfine on the awk command and the comparison command alternately,
and prints the ratio of medians (awk / comparison) beside the target, and
the peak resident memory of both. Everything runs with LC_ALL=C in DIR.
With --base, the tasks are those of shapes.tsv instead, each compared with
the same program run by the awk at PATH (an earlier build).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def load_tasks():
    tasks = []
    with open(os.path.join(HERE, "tasks.tsv")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, inp, prog, comp, target = line.rstrip("\n").split("\t")
            tasks.append((name, inp, prog, comp, float(target)))
    return tasks


def load_shapes(base):
    # The comparison command of a shape is its own program run by base.
    tasks = []
    with open(os.path.join(HERE, "shapes.tsv")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, inp, prog, target = line.rstrip("\n").split("\t")
            comp = "%s %s" % (base, prog) + ("" if inp == "(none)" else " " + inp)
            tasks.append((name, inp, prog, comp, float(target)))
    return tasks


def peak_rss_kb(cmd, cwd, env, sink):
    # GNU time forks from a small process, so the peak is the command's own
    # (exec makes the shell become the command).
    with tempfile.NamedTemporaryFile(mode="r") as out:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out.name, "/bin/sh", "-c",
                        "exec " + cmd + " >" + sink], cwd=cwd, env=env)
        return int(out.read().split()[-1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--awk", default=os.path.join(HERE, "..", "build", "awk"))
    ap.add_argument("--base", default=None)
    ap.add_argument("--data", default=os.path.join(HERE, "data"))
    ap.add_argument("--scale", default=None)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("tasks", nargs="*")
    a = ap.parse_args()
    awk = os.path.abspath(a.awk)
    if not shutil.which("hyperfine"):
        sys.exit("hyperfine is needed: apt-get install -y hyperfine")
    if not os.path.exists(os.path.join(a.data, "MANIFEST")):
        cmd = [sys.executable, os.path.join(HERE, "gen-data.py"), a.data]
        if a.scale:
            cmd += ["--scale", a.scale]
        subprocess.run(cmd, check=True)
    # Inputs added to gen-data.py since DIR was made are made alone.
    for name, inp, _, _, _ in load_tasks():
        if (not a.tasks or name in a.tasks) and inp != "(none)" and \
                not os.path.exists(os.path.join(a.data, inp)):
            cmd = [sys.executable, os.path.join(HERE, "gen-data.py"), a.data, "--only", inp]
            if a.scale:
                cmd += ["--scale", a.scale]
            subprocess.run(cmd, check=True)
    env = dict(os.environ, LC_ALL="C")
    print("%-14s %9s %9s %7s %7s %9s %9s" % ("task", "awk s", "other s", "ratio", "target", "awk MB", "other MB"))
    tasks = load_shapes(os.path.abspath(a.base)) if a.base else load_tasks()
    for name, inp, prog, comp, target in tasks:
        if a.tasks and name not in a.tasks:
            continue
        awkcmd = "%s %s" % (awk, prog) + ("" if inp == "(none)" else " " + inp)
        # Output goes to a real file: some tools stop early when it is /dev/null.
        sink = os.path.join(tempfile.gettempdir(), "awkbench.out")
        with tempfile.NamedTemporaryFile(suffix=".json") as js:
            subprocess.run(["hyperfine", "--shell=sh", "--warmup", "1",
                            "--runs", str(a.runs), "--export-json", js.name,
                            "--style", "none", awkcmd + " >" + sink, comp + " >" + sink],
                           cwd=a.data, env=env, check=True, stdout=subprocess.DEVNULL)
            res = json.load(open(js.name))["results"]
        t_awk, t_cmp = res[0]["median"], res[1]["median"]
        m_awk = peak_rss_kb(awkcmd, a.data, env, sink) / 1024
        m_cmp = peak_rss_kb(comp, a.data, env, sink) / 1024
        ratio = t_awk / t_cmp if t_cmp > 0 else float("inf")
        mark = "" if ratio <= target else "  over"
        print("%-14s %9.3f %9.3f %7.2f %7.2f %9.1f %9.1f%s" % (
            name, t_awk, t_cmp, ratio, target, m_awk, m_cmp, mark), flush=True)


if __name__ == "__main__":
    main()
