#!/usr/bin/env python3
"""Time the interpreter against the comparison commands of tasks.tsv.

usage: bench/run.py [--awk PATH] [--base PATH] [--data DIR] [--scale S] [--runs N] [TASK...]
       bench/run.py --twins [--awk PATH] [--data DIR] [--runs N] [--cpu C] [TASK...]

Makes the inputs with gen-data.py when DIR lacks them, then for each task
runs hyperfine on the awk command and the comparison command alternately,
and prints the ratio of medians (awk / comparison) beside the target, and
the peak resident memory of both. Everything runs with LC_ALL=C in DIR.
With --base, the tasks are those of shapes.tsv instead, each compared with
the same program run by the awk at PATH (an earlier build).

With --twins, each task is timed against its reworded twins (twins.tsv),
the same job written other natural ways: N rounds, each one hyperfine run
of the original and every twin once, so that the commands interleave; the
ratio of medians twin / original is printed against the bar of 1.25, and
"output differs" where the twin's output is not the original's. Each
round starts with the next command in turn. --cpu pins
every command to that core with taskset.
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


def load_twins():
    twins = {}
    with open(os.path.join(HERE, "twins.tsv")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            task, name, prog = line.rstrip("\n").split("\t")
            twins.setdefault(task, []).append((name, prog))
    return twins


TWIN_BAR = 1.25


def median(xs):
    xs = sorted(xs)
    n = len(xs)
    return xs[n // 2] if n % 2 else (xs[n // 2 - 1] + xs[n // 2]) / 2


def run_twins(a, awk, env):
    twins = load_twins()
    pin = "taskset -c %d " % a.cpu if a.cpu is not None else ""
    tmp = tempfile.mkdtemp(prefix="awktwins-")
    print("%-14s %-8s %9s %9s %7s" % ("task", "twin", "orig s", "twin s", "ratio"))
    for name, inp, prog, _, _ in load_tasks():
        if (a.tasks and name not in a.tasks) or name not in twins:
            continue
        progs = [("original", prog)] + twins[name]
        tail = "" if inp == "(none)" else " " + inp
        cmds = ["%s%s %s%s >%s" % (pin, awk, p, tail, os.path.join(tmp, "out%d" % i))
                for i, (_, p) in enumerate(progs)]
        times = [[] for _ in progs]
        for k in range(a.runs):
            # Each round starts with another command: the first of a round
            # runs on colder caches.
            order = [(i + k) % len(cmds) for i in range(len(cmds))]
            with tempfile.NamedTemporaryFile(suffix=".json") as js:
                p = subprocess.run(["hyperfine", "--shell=sh", "--runs", "1", "--export-json",
                                    js.name, "--style", "none"] + [cmds[i] for i in order],
                                   cwd=a.data, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
                if p.returncode != 0:
                    sys.exit(p.stderr.decode())
                for i, r in zip(order, json.load(open(js.name))["results"]):
                    times[i].append(r["median"])
        orig = median(times[0])
        with open(os.path.join(tmp, "out0"), "rb") as f:
            want = f.read()
        for i, (twin, _) in enumerate(progs[1:], 1):
            t = median(times[i])
            ratio = t / orig if orig > 0 else float("inf")
            with open(os.path.join(tmp, "out%d" % i), "rb") as f:
                same = f.read() == want
            print("%-14s %-8s %9.3f %9.3f %7.2f%s%s" % (
                name, twin, orig, t, ratio, "" if ratio <= TWIN_BAR else "  over",
                "" if same else "  output differs"), flush=True)
    shutil.rmtree(tmp)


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
    ap.add_argument("--twins", action="store_true")
    ap.add_argument("--cpu", type=int, default=None)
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
    if a.twins:
        run_twins(a, awk, env)
        return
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
