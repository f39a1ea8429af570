#!/usr/bin/env python3
"""Random awk programs, run on two builds that must agree byte for byte.

usage: randprog.py [--count N] [--seed S] [--jobs J] [--keep DIR] [--reduce]
                   AWK REF
       randprog.py --show SEED

Program k of a run is made from the seed S + k alone, so a disagreement is
reproduced with --seed S+k --count 1, and printed with --show S+k. Each
program runs with its own input files in a fresh directory; standard
output, standard error, the exit status and the files the program wrote
must be the same for both binaries, and neither may draw a sanitizer
report. A program that runs into the time limit on both counts as
agreeing (it is listed). --keep DIR writes each
disagreeing program and its input there; --reduce first shrinks it, line
by line, to a smaller program and input that still disagree.

The programs cover the language as a whole (operators, comparisons of
numbers, strings and numeric strings from input, NaN and infinity texts,
arrays, user functions with recursion, locals and array parameters,
control flow, getline, printf, the built-ins, fields, NF and $0, the
built-in variables, ranges), with the idioms that the interpreter runs by
shortcuts written in many ways. Every loop is bounded by a variable that
nothing else assigns, and recursion by a depth that each call decreases.
"""
import argparse
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import tempfile

TIMEOUT = 5

SCALARS = ["a", "b", "c", "s", "t", "x", "y", "n"]
ARRAYS = ["A", "B", "C"]
NUMS = ["0", "1", "2", "3", "7", "10", "-1", "0.5", "1e3", "100", "2147483647",
        "1e16", "0.1", "3.25", "-2.5", "1e300", "4000"]
STRS = ['""', '"a"', '"abc"', '"10"', '" 12 "', '"1e3"', '"nan"', '"-inf"', '"+nan"',
        '"inf"', '"0x1A"', '"3x"', '"."', '"A b"', '"x:y"', '"1,2"', '"the"', '"-0"',
        '"+5"', '".5"', '"9"', '"Zz"']
# Texts of input fields: numbers, numeric strings and strings alike.
TOKENS = ["0", "1", "2", "10", "9", "-3", "+4", "0.5", ".5", "5.", "1e3", "-1e-2", "abc",
          "the", "The", "x", "Zz", "nan", "-nan", "+inf", "inf", "-Inf", "0x1f", "3x",
          " ", "", "007", "123456789012345678", "a:b", "a,b", "4001", "-7", "the_x",
          "api/v1/orders/42", "Firefox", "éé"]
REGEXES = ["/a/", "/^a/", "/b$/", "/[0-9]+/", "/^[a-f][a-z]*/", "/(ab|x)+/", "/the/",
           "/./", "/^$/", "/[[:digit:]]/", "/[^a-z]/", "/a*b?/", "/\\./", "/x|Z/"]
DYNRES = ['"a"', '"^[0-9]"', '"[a-z]+"', '"e$"', '"(t|x)h?"', '"."', '"\\\\."', '"[,:]"']
FORMATS = ["%d", "%i", "%5d", "%-4d|", "%o", "%x", "%X", "%u", "%c", "%s", "%10s", "%-6s|",
           "%.2s", "%e", "%.3E", "%f", "%.2f", "%10.4f", "%g", "%G", "%.10g", "%#o", "%#x",
           "%+d", "% d", "%05d", "%*d", "%.*f", "%%", "%5.1f%%", "%c%c", "%s=%d"]
CONVFMTS = ['"%.6g"', '"%.2f"', '"%d"', '"%.3e"', '"%g"', '"%.1f"']
FSES = [('" "', " "), ('","', ","), ('":"', ":"), ('"\\t"', "\t"), ('"[,:]"', ","),
        ('"ab"', "ab")]
FILES = ['"in1"', '"in2"', "ARGV[1]", '"nosuch"']
OUTFILES = ['"out1"', '"out2"', '"/dev/stdout"', '"/dev/stderr"']
INCMDS = ['"echo 1 2 3"', "\"printf 'x y\\\\nz 10\\\\n'\"", '"echo nan inf"']


class Gen:
    def __init__(self, rng):
        self.r = rng
        self.loopvars = 0
        self.funcs = []          # (name, params: list of (name, kind)), kind "n"|"s"|"a"
        self.scope = None        # current function: dict(scalars, arrays, depth, name)
        self.inloop = 0
        self.inmain = False
        self.lines = []
        self.counters = []       # counting loop variables in scope, read-only

    # ---- helpers ----
    def pick(self, seq):
        return self.r.choice(seq)

    def chance(self, p):
        return self.r.random() < p

    def newloopvar(self):
        self.loopvars += 1
        name = "i%d" % self.loopvars
        if self.scope is not None:
            self.scope["locals"].append(name)
        return name

    def scalarnames(self):
        if self.scope is not None:
            return self.scope["scalars"] + SCALARS[:3]
        return SCALARS

    def arraynames(self):
        if self.scope is not None:
            return self.scope["arrays"] + ARRAYS[:2]
        return ARRAYS

    # ---- expressions ----
    def lvalue(self, d=1):
        k = self.r.random()
        if k < 0.5:
            return self.pick(self.scalarnames())
        if k < 0.75:
            return "%s[%s]" % (self.pick(self.arraynames()), self.subscript(d))
        if k < 0.92:
            return self.field(d)
        return self.pick(["NF", "$0", "OFS", "SUBSEP", "RSTART"])

    def subscript(self, d):
        k = self.r.random()
        if self.counters and k < 0.25:
            # Integer keys and the numbers near them: the same element or not.
            i = self.pick(self.counters)
            return self.pick([i, i, "%s + 1" % i, "%s * 0.5" % i, "-%s" % i, "%s \"\"" % i,
                              "%s + 0.1" % i, "(%s %% 3)" % i])
        k = self.r.random()
        if k < 0.1:
            return self.pick(["01", '"01"', "1e6", "0.1 + 0.2", "100000000000000000000", "-0",
                              "1e300 * 10", '"1"', "2147483648", "0.5 * 2"])
        if k < 0.3:
            return self.pick(NUMS[:8])
        if k < 0.5:
            return self.pick(STRS)
        if k < 0.7:
            return self.field(d)
        if k < 0.8 and d > 0:
            return "%s, %s" % (self.expr(d - 1), self.expr(d - 1))
        return self.expr(d - 1) if d > 0 else self.pick(self.scalarnames())

    def field(self, d=1):
        k = self.r.random()
        if k < 0.6:
            return "$%d" % self.r.randint(0, 6)
        if k < 0.75:
            return "$NF"
        if k < 0.85:
            return self.pick(["$(NF ? NF - 1 : 0)", "$(NF + 1)"])
        if d > 0:
            return "$((int(%s) %% 6 + 6) %% 6)" % self.numexpr(d - 1)
        return "$1"

    def leaf(self):
        k = self.r.random()
        if self.counters and k < 0.1:
            return self.pick(self.counters)
        if k < 0.25:
            return self.pick(self.scalarnames())
        if k < 0.4:
            return self.pick(NUMS)
        if k < 0.55:
            return self.pick(STRS)
        if k < 0.8:
            return self.field(0)
        if k < 0.9:
            return "%s[%s]" % (self.pick(self.arraynames()), self.subscript(0))
        return self.pick(["NF", "NR", "FNR", "RSTART", "RLENGTH", "FILENAME", "length()",
                          "length($0)"])

    def numexpr(self, d):
        if d <= 0 or self.chance(0.3):
            return self.pick([self.leaf(), self.pick(NUMS), self.pick(self.scalarnames())])
        k = self.r.random()
        if k < 0.5:
            op = self.pick(["+", "-", "*", "+", "-", "*", "/", "%", "^"])
            right = self.numexpr(d - 1)
            if op in "/%" and not self.chance(0.05):
                right = self.pick(["2", "3", "7", "-4", "0.5"])
            if op == "^":
                right = self.pick(["2", "0.5", "3", "-1", "0"])
            return "(%s %s %s)" % (self.numexpr(d - 1), op, right)
        if k < 0.6:
            return "(%s %s)" % (self.pick(["-", "+", "!"]), self.numexpr(d - 1))
        if k < 0.8:
            return self.builtin(d - 1, numeric=True)
        return self.expr(d - 1)

    def strexpr(self, d):
        if d <= 0 or self.chance(0.3):
            return self.pick([self.leaf(), self.pick(STRS), self.field(0)])
        k = self.r.random()
        if k < 0.4:
            return "(%s %s)" % (self.expr(d - 1), self.expr(d - 1))
        if k < 0.8:
            return self.builtin(d - 1, numeric=False)
        return self.expr(d - 1)

    def cond(self, d):
        k = self.r.random()
        if k < 0.45 or d <= 0:
            op = self.pick(["<", "<=", ">", ">=", "==", "!="])
            return "(%s %s %s)" % (self.expr(max(d - 1, 0)), op, self.expr(max(d - 1, 0)))
        if k < 0.6:
            op = self.pick(["~", "!~"])
            rhs = self.pick(REGEXES + DYNRES + ["$%d" % self.r.randint(1, 3), "x"])
            return "(%s %s %s)" % (self.expr(d - 1), op, rhs)
        if k < 0.75:
            op = self.pick(["&&", "||"])
            return "(%s %s %s)" % (self.cond(d - 1), op, self.cond(d - 1))
        if k < 0.82:
            sub = self.subscript(d - 1)
            return "(%s in %s)" % ("(%s)" % sub if ", " in sub else sub,
                                   self.pick(self.arraynames()))
        if k < 0.9:
            return "(!%s)" % self.cond(d - 1)
        return self.expr(d - 1)

    def call(self, d):
        """A call of a function defined before the one being generated
        (or of any, at top level), or a recursive call with a smaller depth."""
        cands = self.funcs if self.scope is None else \
            [f for f in self.funcs if f[0] != self.scope["name"]]
        if self.scope is not None and self.scope.get("selfcall") and self.chance(0.5):
            name, params = self.scope["name"], self.scope["params"]
            depth = "(d - %d)" % self.r.randint(1, 2)
        elif cands:
            name, params = self.pick(cands)
            depth = str(self.r.randint(0, 3))
        else:
            return self.leaf()
        args = []
        n = len(params) if self.chance(0.8) else self.r.randint(1, len(params))
        for pname, kind in params[:n]:
            if pname == "d":
                args.append(depth)
            elif kind == "a":
                args.append(self.pick(self.arraynames()))
            elif kind == "n":
                args.append(self.numexpr(max(d - 1, 0)))
            else:
                args.append(self.expr(max(d - 1, 0)))
        return "%s(%s)" % (name, ", ".join(args))

    def builtin(self, d, numeric):
        e = lambda: self.expr(max(d, 0))
        ne = lambda: self.numexpr(max(d, 0))
        arr = self.pick(self.arraynames())
        if numeric:
            forms = [
                lambda: "length(%s)" % e(),
                lambda: "length(%s)" % arr,
                lambda: "length()",
                lambda: "index(%s, %s)" % (e(), self.pick(STRS + [e()])),
                lambda: "int(%s)" % ne(),
                lambda: "sqrt(%s)" % ne(),
                lambda: "exp(%s %% 10)" % ne(),
                lambda: "log(%s)" % ne(),
                lambda: "sin(%s)" % ne(),
                lambda: "cos(%s)" % ne(),
                lambda: "atan2(%s, %s)" % (ne(), ne()),
                lambda: "int(rand() * 100)",
                lambda: "srand(%d)" % self.r.randint(0, 5),
                lambda: "split(%s, %s%s)" % (e(), arr, self.splitsep()),
                lambda: "match(%s, %s)" % (e(), self.pick(REGEXES + DYNRES)),
                lambda: "%s(%s, %s%s)" % (self.pick(["sub", "gsub"]),
                                          self.pick(REGEXES + DYNRES), self.repl(),
                                          ", " + self.lvalue(0) if self.chance(0.6) else ""),
                lambda: "%s(%d, %d)" % (self.pick(["and", "or", "xor", "lshift", "rshift"]),
                                        self.r.randint(0, 300), self.r.randint(0, 9)),
                lambda: "compl(%d)" % self.r.randint(0, 1000),
                lambda: self.call(d),
                lambda: self.getline(),
                lambda: "system(\"echo sys %d\")" % self.r.randint(0, 9),
            ]
        else:
            forms = [
                lambda: "substr(%s, %s)" % (e(), ne()),
                lambda: "substr(%s, %s, %s)" % (e(), ne(), ne()),
                lambda: "substr(%s, %d, %d)" % (e(), self.r.randint(-1, 4), self.r.randint(-1, 5)),
                lambda: "tolower(%s)" % e(),
                lambda: "toupper(%s)" % e(),
                lambda: self.sprintf(d),
                lambda: "gensub(%s, %s, %s%s)" % (self.pick(REGEXES + DYNRES), self.repl(),
                                                  self.pick(['"g"', '"G"', "1", "2", '"x"']),
                                                  ", " + e() if self.chance(0.5) else ""),
                lambda: self.call(d),
                lambda: "(%s ? %s : %s)" % (self.cond(d), e(), e()),
                lambda: "(%s)" % self.assign(d),
            ]
        return self.pick(forms)()

    def repl(self):
        return self.pick(['""', '"X"', '"&&"', '"[&]"', '"\\\\&"', '"#"', '"THE"', '"\\\\\\\\"'])

    def splitsep(self):
        return self.pick(["", "", ', " "', ', ":"', ', ","', ", /[,:]/", ', "a"', ', ""',
                          ", /x*/", ', "[0-9]"'])

    def sprintf(self, d):
        return "sprintf(%s)" % self.formatargs(d, "")

    def formatargs(self, d, end):
        """A format and its arguments, mostly as many as it asks for."""
        fmt = self.pick(FORMATS)
        n = fmt.count("%") - 2 * fmt.count("%%") + fmt.count("*")
        if self.chance(0.1):
            n += self.r.randint(-1, 1)
        # A width or precision from the program is kept small: the output
        # is compared, not stored.
        args = "".join(", " + (self.pick(["3", "-2", "0", "x % 5"]) if i < fmt.count("*")
                               else self.expr(max(d, 0))) for i in range(max(n, 0)))
        return "\"%s%s\"%s" % (fmt, end, args)

    def getline(self):
        k = self.r.random()
        v = self.pick(self.scalarnames())
        if k < 0.2 and self.scope is None:
            return "(getline)"
        if k < 0.35:
            return "(getline %s)" % v
        if k < 0.55:
            return "(getline < %s)" % self.pick(FILES)
        if k < 0.75:
            return "(getline %s < %s)" % (v, self.pick(FILES))
        if k < 0.88:
            return "(%s | getline)" % self.pick(INCMDS)
        return "(%s | getline %s)" % (self.pick(INCMDS), v)

    def assign(self, d):
        lv = self.lvalue(d)
        k = self.r.random()
        if k < 0.5:
            return "%s = %s" % (lv, self.expr(max(d - 1, 0)))
        if k < 0.8:
            op = self.pick(["+=", "-=", "*=", "/=", "%=", "^="])
            return "%s %s %s" % (lv, op, self.pick(["2", "3", "-1", "0.5"])
                                 if op in ("/=", "%=", "^=") or self.chance(0.3)
                                 else self.numexpr(max(d - 1, 0)))
        return self.pick(["%s++", "%s--", "++%s", "--%s"]) % lv

    def expr(self, d):
        if d <= 0:
            return self.leaf()
        k = self.r.random()
        if k < 0.3:
            return self.numexpr(d)
        if k < 0.55:
            return self.strexpr(d)
        if k < 0.7:
            return self.cond(d)
        if k < 0.8:
            return "(%s)" % self.assign(d)
        if k < 0.87:
            return "(%s ? %s : %s)" % (self.cond(d - 1), self.expr(d - 1), self.expr(d - 1))
        return self.leaf()

    # ---- statements ----
    def emit(self, ind, text):
        self.lines.append("    " * ind + text)

    def block(self, ind, n, d):
        for _ in range(n):
            self.stmt(ind, d)

    def simple(self, d):
        """One statement that fits on a line."""
        k = self.r.random()
        if k < 0.3:
            return self.assign(d)
        if k < 0.45:
            return self.printstmt(d)
        if k < 0.52:
            return "printf %s" % self.formatargs(d, "\\n")
        if k < 0.6:
            return self.builtin(d, numeric=self.chance(0.7))
        if k < 0.66:
            a = self.pick(self.arraynames())
            return "delete %s[%s]" % (a, self.subscript(d)) if self.chance(0.8) else "delete " + a
        if k < 0.72:
            return self.idiom()
        if k < 0.76:
            if self.chance(0.25):
                return "NF = %s" % self.pick(["2", "1", "5", "0", "NF + 1", "NF ? NF - 1 : 0",
                                              "int(%s) %% 9" % self.numexpr(1)])
            return self.pick(["$0 = %s", "$%d = %%s" % self.r.randint(1, 7),
                              "$(NF + 2) = %s"]) % (self.pick(["2", "1", "5", "0"])
                                                    if self.chance(0.3) else self.expr(d))
        if k < 0.8:
            return self.special()
        if k < 0.83 and self.scope is not None:
            return "return %s" % self.expr(d)
        if k < 0.86 and self.inloop:
            return self.pick(["break", "continue"])
        if k < 0.87 and self.inmain:
            return self.pick(["next", "next", "nextfile"])
        if k < 0.872:
            return "exit %s" % self.pick(["", "0", "1", "3", "x"])
        return self.call(d) if self.funcs else self.assign(d)

    def special(self):
        k = self.r.random()
        if k < 0.25:
            return "CONVFMT = %s" % self.pick(CONVFMTS)
        if k < 0.45:
            return "OFMT = %s" % self.pick(CONVFMTS)
        if k < 0.65:
            return "OFS = %s" % self.pick(['"-"', '" "', '"\\t"', '","', '""'])
        if k < 0.8:
            return "FS = %s" % self.pick(FSES)[0]
        if k < 0.9:
            return "close(%s)" % self.pick(FILES + ['"cat"', '"sort"'] + INCMDS + OUTFILES[:2])
        return self.pick(["fflush()", 'fflush("out1")', 'SUBSEP = ":"'])

    def printstmt(self, d):
        items = ", ".join("(%s)" % self.expr(d) for _ in range(self.r.randint(0, 3)))
        k = self.r.random()
        head = "print " + items if items else "print"
        if k < 0.75:
            return head
        if k < 0.85:
            return "%s > %s" % (head, self.pick(OUTFILES))
        if k < 0.9:
            return "%s >> %s" % (head, self.pick(OUTFILES[:2]))
        if k < 0.95:
            return '%s | "cat"; close("cat")' % head
        return '%s | "sort"' % head

    def idiom(self):
        """The shapes a shortcut may recognise, with their operands varied."""
        r = self.r
        v, w = self.pick(self.scalarnames()), self.pick(self.scalarnames())
        a = self.pick(self.arraynames())
        f, g = self.field(0), self.field(0)
        x = self.pick([self.leaf(), f, v, self.pick(NUMS), self.pick(STRS)])
        forms = [
            "%s += %s" % (v, x),
            "%s = %s + %s" % (v, v, x),
            "%s = %s %s" % (v, v, x),
            "%s = %s substr(%s, 1, %d)" % (v, v, x, r.randint(0, 4)),
            "%s[%s]++" % (a, x),
            "%s[%s]--" % (a, x),
            "%s[%s] += %s" % (a, f, g),
            "%s++" % v,
            "++%s" % v,
            "if (length(%s) > %s) %s++" % (x, self.pick(["6", "0", "nan", '"3"', v]), w),
            "%s = %s; if (length(%s) > 3) %s++" % (w, x, w, v),
            "if (%s %s %s && %s %s %s) %s++" % (f, self.pick(["<", ">", "=="]), x, g,
                                               self.pick(["<", ">=", "!="]), self.leaf(), v),
            "%s = %s" % (f, f),
            "%s = %s * 2" % (f, f),
            "%s += gsub(%s, %s)" % (v, self.pick(REGEXES), self.repl()),
            "gsub(%s, %s, %s)" % (self.pick(['/the/', '/a/', '/1/', '/x/']), self.repl(), f),
            "split(%s, %s, %s); %s[%s[%d]]++" % (f, a, self.pick(['":"', '","', '" "', "/:/"]),
                                                 self.pick(ARRAYS), a, r.randint(1, 3)),
            "%s = %s" % (v, self.pick(['$0', 'length($0)', "NF", "$NF"])),
            "%s = (%s < %s) ? %s : %s" % (v, x, self.leaf(), self.leaf(), x),
            "if (!%s[%s]++) print %s" % (a, f, x),
            "%s = %s; %s[%s]++" % (w, f, a, w),
            "print %s, %s" % (f, g),
            "print %s * %s / 100" % (f, g),
            "printf \"%%-12s %%10.2f %%6d %%12.4e\\n\", %s, %s, %s, %s" % (f, g, x, f),
            "print toupper(%s)" % self.pick(["$0", f, v]),
        ]
        return self.pick(forms)

    def loop(self, ind, d):
        lv = self.newloopvar()
        k = self.r.random()
        # Bounds that the body cannot move: NF and array sizes bound only the
        # loops whose bodies are fixed shapes (fieldloop) or carry a cap.
        bound = self.pick(["3", "4", "2", "5", "1", "0"])
        start = self.pick(["0", "1", "1", "-1"])
        self.inloop += 1
        if k < 0.35:
            cmp = self.pick(["<", "<="])
            step = self.pick(["%s++" % lv, "++%s" % lv, "%s += 1" % lv, "%s = %s + 1" % (lv, lv)])
            if self.chance(0.3):
                bound = "%s && %s < 20" % (self.pick(["NF", "length(%s)" % self.pick(
                    self.arraynames()), "length(%s)" % self.pick(self.scalarnames())]), lv)
            self.emit(ind, "for (%s = %s; %s %s %s; %s) {" % (lv, start, lv, cmp, bound, step))
            self.counters.append(lv)
            self.block(ind + 1, self.r.randint(1, 3), d)
            self.counters.pop()
            self.emit(ind, "}")
        elif k < 0.5:
            self.fieldloop(ind, lv)
        elif k < 0.65:
            self.emit(ind, "%s = %s" % (lv, start))
            self.emit(ind, "while (%s++ < %s) {" % (lv, bound))
            self.counters.append(lv)
            self.block(ind + 1, self.r.randint(1, 3), d)
            self.counters.pop()
            self.emit(ind, "}")
        elif k < 0.78:
            self.emit(ind, "%s = %s" % (lv, start))
            self.emit(ind, "do {")
            self.block(ind + 1, self.r.randint(1, 3), d)
            self.emit(ind, "} while (++%s < %s)" % (lv, bound))
        elif k < 0.92:
            a = self.pick(self.arraynames())
            cap = self.newloopvar()
            self.emit(ind, "%s = 0" % cap)
            self.emit(ind, "for (%s in %s) {" % (lv, a))
            self.emit(ind + 1, "if (++%s > 30) break" % cap)
            self.block(ind + 1, self.r.randint(1, 2), d)
            if self.chance(0.3):
                self.emit(ind + 1, "delete %s[%s]" % (a, lv))
            self.emit(ind, "}")
        else:
            # A read loop: every getline form that ends at the end of its file.
            src = self.pick(FILES[:3] + INCMDS)
            target = self.pick(["", " " + self.pick(self.scalarnames())])
            if src in INCMDS:
                self.emit(ind, "while ((%s | getline%s) > 0) {" % (src, target))
            else:
                self.emit(ind, "while ((getline%s < %s) > 0) {" % (target, src))
            self.emit(ind + 1, "%s++" % lv)
            self.emit(ind + 1, self.pick([self.idiom(), self.printstmt(1), self.assign(1)]))
            self.emit(ind, "}")
            self.emit(ind, "close(%s)" % src)
        self.inloop -= 1

    def fieldloop(self, ind, lv):
        """The loop over the fields, with bodies that leave NF alone."""
        a = self.pick(self.arraynames())
        v, w = self.pick(self.scalarnames()), self.pick(self.scalarnames())
        head = self.pick(["for (%s = 1; %s <= NF; %s++) {", "for (%s = NF; %s > 0; %s--) {",
                          "for (%s = 1; %s < NF; ++%s) {"])
        self.emit(ind, head % (lv, lv, lv))
        f = "$" + lv
        bodies = ["%s[%s]++" % (a, f), "%s += %s" % (v, f), "%s = %s; %s[%s]++" % (w, f, a, w),
                  "%s = %s substr(%s, 1, 3)" % (v, v, f), "%s += length(%s)" % (v, f),
                  "if (%s > %s) %s++" % (f, self.leaf(), v), "%s = %s" % (f, f),
                  "%s[%s] = %s" % (a, lv, f), "%s = %s %s" % (v, v, f),
                  "%s += %s * 2" % (v, lv), "printf \"%%s|\", %s" % f,
                  "if (%s ~ /^[0-9]+$/) %s++; else %s = %s" % (f, v, w, f)]
        for _ in range(self.r.randint(1, 2)):
            self.emit(ind + 1, self.pick(bodies))
        self.emit(ind, "}")

    def stmt(self, ind, d):
        k = self.r.random()
        if d > 0 and k < 0.15:
            self.emit(ind, "if (%s) {" % self.cond(2))
            self.block(ind + 1, self.r.randint(1, 2), d - 1)
            if self.chance(0.5):
                self.emit(ind, "} else {")
                self.block(ind + 1, self.r.randint(1, 2), d - 1)
            self.emit(ind, "}")
        elif d > 0 and k < 0.3:
            self.loop(ind, d - 1)
        else:
            self.emit(ind, self.simple(2))

    # ---- functions and rules ----
    def function(self, idx):
        name = "f%d" % idx
        if self.chance(0.25):
            return self.numfunction(name)
        if self.chance(0.2):
            return self.strfunction(name)
        params = [("d", "n")]
        for i in range(self.r.randint(0, 2)):
            params.append(("p%d" % i, self.pick(["n", "s"])))
        if self.chance(0.5):
            params.append(("arr", "a"))
        locs = ["l%d" % i for i in range(self.r.randint(0, 2))]
        larr = ["la"] if self.chance(0.3) else []
        self.scope = {"name": name, "params": params, "locals": [],
                      "scalars": [p for p, k in params if k != "a" and p != "d"] + locs,
                      "arrays": [p for p, k in params if k == "a"] + larr}
        start = len(self.lines)
        self.emit(1, "")  # the header, filled in below once the locals are known
        self.block(1, self.r.randint(1, 3), 2)
        self.emit(1, "if (d > 0) {")
        self.scope["selfcall"] = True
        loops, self.inloop = self.inloop, 0
        for _ in range(self.r.randint(1, 2)):
            self.emit(2, self.pick(["%s", "x = %s", "s = s %s", "return %s"]) % self.call(1))
        self.scope["selfcall"] = False
        self.inloop = loops
        self.emit(1, "}")
        self.emit(1, "return %s" % self.expr(2))
        extra = locs + larr + self.scope["locals"]
        names = [p for p, _ in params]
        self.lines[start] = "function %s(%s%s) {" % (
            name, ", ".join(names), ",   " + ", ".join(extra) if extra else "")
        self.emit(0, "}")
        self.funcs.append((name, params))
        self.scope = None

    def numfunction(self, name):
        """A function of numbers whose body is one return, the shape a
        numeric evaluator may take over: recursive like fib, or not."""
        p = ["d", "m"]
        self.scope = {"name": name, "params": [("d", "n"), ("m", "n")], "locals": [],
                      "scalars": ["m"], "arrays": []}
        arith = lambda: "(%s %s %s)" % (self.pick(["m", "d", "1", "2", "0.5", "m"]),
                                         self.pick(["+", "-", "*", "+"]),
                                         self.pick(["m", "d", "3", "1"]))
        base = self.pick(["m", "d", arith(), "1", "m * 2"])
        if self.chance(0.5):
            rec = "%s(d - 1, %s) %s %s(d - 2, %s)" % (name, arith(), self.pick(["+", "-", "*"]),
                                                      name, self.pick(["m", arith()]))
        else:
            rec = "%s(d - 1, m) %s %s" % (name, self.pick(["+", "*", "-"]), arith())
        test = self.pick(["d < 2", "d <= 1", "!(d > 1)", "d < 2 || m > 100", "1 > d"])
        if self.chance(0.6):
            body = "    return %s ? %s : %s" % (test, base, rec)
        else:
            body = "    if (%s) return %s\n    return %s" % (test, base, rec)
        local = ",  r" if self.chance(0.3) else ""
        self.lines.append("function %s(%s%s) {\n%s\n}" % (name, ", ".join(p), local, body))
        self.funcs.append((name, self.scope["params"]))
        self.scope = None

    def strfunction(self, name):
        """A string built piece by piece: reversed, trimmed, padded or
        filtered one character at a time."""
        body = self.pick([
            "    for (i = length(s); i > 0; i--) r = r substr(s, i, 1)",
            "    r = s\n    while (r ~ /^ /) r = substr(r, 2)\n    while (length(r) < d + 3) r = r \".\"",
            "    for (i = 1; i <= length(s); i++) { c = substr(s, i, 1); if (c ~ /[a-z0-9]/) r = r c; else r = c r }",
            "    n = split(s, parts, \"\")\n    for (i = n; i >= 1; i--) r = r parts[i] (i > 1 ? \"-\" : \"\")",
            "    r = sprintf(\"%-*s|\", d + 2, s)\n    gsub(/ /, \"_\", r)",
            "    for (i = 1; i <= d; i++) r = r s\n    r = toupper(substr(r, 1, 1)) substr(r, 2)",
        ])
        self.lines.append("function %s(d, s,   r, i, c, n, parts) {\n%s\n    return r\n}"
                          % (name, body))
        self.funcs.append((name, [("d", "n"), ("s", "s")]))

    def rule(self, kind):
        self.inmain = kind == "main"
        if kind == "main":
            pats = ["", "", "", "NR > 1", "NR == 2, NR == 4", "/a/", "/a/, /b/", "$1 > 2",
                    "!%s[$%d]++" % (self.pick(ARRAYS), self.r.randint(1, 3)), "NF",
                    "length($0) > 6", "$2 ~ /^[a-f][a-z]*/", "$1 > 4000 && $2 < 0", "$0",
                    "(%s)" % self.cond(1)]
            head = self.pick(pats)
        else:
            head = kind
        if head and kind == "main" and self.chance(0.1):
            self.emit(0, head)     # a pattern without action prints the record
            return
        self.emit(0, (head + " {") if head else "{")
        self.block(1, self.r.randint(1, 4), 2)
        self.emit(0, "}")
        self.inmain = False

    def program(self):
        for i in range(self.r.randint(0, 3)):
            self.function(i)
        if self.chance(0.8):
            self.rule("BEGIN")
        for _ in range(self.r.randint(0, 3)):
            self.rule("main")
        if self.chance(0.7):
            self.rule("END")
        if not any(l.startswith(("BEGIN", "END", "{")) or "{" in l for l in self.lines):
            self.rule("END")
        return "\n".join(self.lines) + "\n"


def makeinput(rng, sep):
    lines = []
    for _ in range(rng.randint(0, 8)):
        n = rng.randint(0, 7)
        toks = [rng.choice(TOKENS) for _ in range(n)]
        if sep == " ":
            line = " ".join(toks)
            if rng.random() < 0.2:
                line = "  " + line.replace(" ", rng.choice(["  ", "\t", " "])) + " "
        else:
            line = sep.join(toks)
        lines.append(line)
    text = "\n".join(lines)
    if lines and rng.random() < 0.9:
        text += "\n"
    if rng.random() < 0.1:
        text += "\n\n" + text     # blank lines: paragraphs for RS = ""
    return text


def generate(seed):
    """The program, its arguments and its files for one seed."""
    rng = random.Random(seed)
    g = Gen(rng)
    fsprog, sep = rng.choice(FSES) if rng.random() < 0.4 else (None, " ")
    prog = g.program()
    if fsprog is not None and rng.random() < 0.5:
        prog = "BEGIN { FS = %s }\n" % fsprog + prog
        fsprog = None
    if rng.random() < 0.1:
        prog = "BEGIN { RS = %s }\n" % rng.choice(['""', '";"', '"[ \\n]+"', '"a"']) + prog
    files = {"prog.awk": prog, "in1": makeinput(rng, sep), "in2": makeinput(rng, sep)}
    args = []
    if fsprog == '","' and rng.random() < 0.6:
        args += ["--csv"]
        for key in ("in1", "in2"):    # quoted fields, some with commas, quotes, newlines
            files[key] = files[key].replace("a,b", '"a,b"').replace("x:y", '"x""y"').replace(
                "the_x", '"the\nx"')
    elif fsprog is not None:
        args += ["-F", fsprog.strip('"').replace("\\t", "\t")]
    if rng.random() < 0.2:
        args += ["-v", "x=%s" % rng.choice(TOKENS)]
    args += ["-f", "prog.awk"]
    operands = rng.choice([["in1"], ["in1", "in2"], ["in1", "y=5", "in2"], [], ["-"],
                           ["in2", "in1"]])
    stdin = files["in2"] if not operands or operands == ["-"] else ""
    return args + operands, files, stdin


def run(binary, args, files, stdin, timeout=TIMEOUT):
    with tempfile.TemporaryDirectory(prefix="awk-rand-") as d:
        for name, text in files.items():
            with open(os.path.join(d, name), "w", encoding="utf-8",
                      errors="surrogateescape") as f:
                f.write(text)
        env = dict(os.environ, LC_ALL="C")    # sanitizer options pass through
        env.pop("POSIXLY_CORRECT", None)
        try:
            p = subprocess.run(["awk"] + args, executable=binary, cwd=d, env=env,
                               input=stdin.encode("utf-8", "surrogateescape"),
                               capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return "timeout"
        written = {}
        for name in sorted(os.listdir(d)):
            if name not in files:
                with open(os.path.join(d, name), "rb") as f:
                    written[name] = f.read()
        return p.returncode, p.stdout, p.stderr, written


def compare(job):
    awk, ref, seed, args, files, stdin = job
    if args is None:
        args, files, stdin = generate(seed)
    x = run(awk, args, files, stdin)
    y = run(ref, args, files, stdin)
    if x != y and "timeout" in (x, y):
        # A slow program on a busy machine: a second chance, with more time.
        x = run(awk, args, files, stdin, TIMEOUT * 4)
        y = run(ref, args, files, stdin, TIMEOUT * 4)
    return seed, x, y


def sanitizerfault(x):
    """Did a sanitizer build report a fault (which both builds may share)?"""
    return x != "timeout" and (b"ERROR: AddressSanitizer" in x[2] or b"runtime error:" in x[2])


def describe(x):
    if x == "timeout":
        return "timed out\n"
    status, out, err, written = x

    def text(b):
        t = b.decode("utf-8", "backslashreplace")
        return t if len(t) <= 2000 else t[:2000] + "\n[... %d bytes in all]\n" % len(b)
    return "status %d\n--- stdout\n%s--- stderr\n%s%s" % (
        status, text(out), text(err),
        "".join("--- file %s\n%s" % (n, text(t)) for n, t in written.items()))


def blockend(lines, i):
    """The index of the line that closes the block opened on line i (the
    generator indents each level by four spaces), or None."""
    ind = len(lines[i]) - len(lines[i].lstrip())
    for j in range(i + 1, len(lines)):
        ln = lines[j]
        if ln.strip() and len(ln) - len(ln.lstrip()) <= ind:
            return j if ln.lstrip().startswith("}") else None
    return None


def cuts(lines, i):
    """Smaller versions of a text at its line i, biggest cut first: the
    block opened there, the else branch, the block unwrapped, the line."""
    out = []
    if lines[i].endswith("{"):
        j = blockend(lines, i)
        if j is not None:
            head = lines[i]
            if head.lstrip().startswith("}"):          # an else branch
                out.append(lines[:i] + [head[:head.index("}") + 1]] + lines[j + 1:])
            else:
                out.append(lines[:i] + lines[j + 1:])
                if lines[j].strip() == "}":
                    out.append(lines[:i] + lines[i + 1:j] + lines[j + 1:])
    out.append(lines[:i] + lines[i + 1:])
    return out


def reduce(awk, ref, args, files, stdin):
    """Cut the program and the inputs, while the two binaries still
    disagree, until no cut keeps the disagreement."""
    def differs(key, text):
        fs, sin = dict(files), stdin
        if key is None:
            sin = text
        else:
            fs[key] = text
        return (fs, sin) if run(awk, args, fs, sin) != run(ref, args, fs, sin) else None
    changed = True
    while changed:
        changed = False
        for key in ["prog.awk", "in1", "in2", None]:
            lines = (stdin if key is None else files[key]).split("\n")
            i = 0
            while i < len(lines):
                for trial in cuts(lines, i):
                    if len(trial) == 0 and lines == [""]:
                        continue            # the empty text is the same text
                    got = differs(key, "\n".join(trial))
                    if got is not None:
                        files, stdin = got
                        lines = trial
                        changed = True
                        break
                else:
                    i += 1
    return files, stdin


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("awk", nargs="?")
    ap.add_argument("ref", nargs="?")
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--keep", default=None)
    ap.add_argument("--reduce", action="store_true")
    ap.add_argument("--show", type=int, default=None)
    a = ap.parse_args()
    if a.show is not None:
        args, files, stdin = generate(a.show)
        print("args:", " ".join(args))
        for name, text in files.items():
            print("--- %s\n%s" % (name, text), end="" if text.endswith("\n") else "\n")
        if stdin:
            print("--- stdin: in2")
        return 0
    if not a.awk or not a.ref:
        ap.error("two binaries are needed")
    awk, ref = os.path.abspath(a.awk), os.path.abspath(a.ref)
    jobs = [(awk, ref, a.seed + k, None, None, None) for k in range(a.count)]
    bad = []
    timeouts = []
    with multiprocessing.Pool(a.jobs) as pool:
        for seed, x, y in pool.imap_unordered(compare, jobs, chunksize=4):
            if x != y or sanitizerfault(x) or sanitizerfault(y):
                bad.append(seed)
                print("DIFFERS seed %d\n=== %s\n%s=== %s\n%s" % (
                    seed, a.awk, describe(x), a.ref, describe(y)), flush=True)
            elif x == "timeout":
                timeouts.append(seed)
    for seed in sorted(bad):
        if a.keep is None:
            continue
        args, files, stdin = generate(seed)
        if a.reduce:
            files, stdin = reduce(awk, ref, args, files, stdin)
        d = os.path.join(a.keep, str(seed))
        os.makedirs(d, exist_ok=True)
        for name, text in files.items():
            with open(os.path.join(d, name), "w", encoding="utf-8",
                      errors="surrogateescape") as f:
                f.write(text)
        with open(os.path.join(d, "args"), "w") as f:
            f.write(" ".join(args) + "\n")
        if stdin:
            with open(os.path.join(d, "stdin"), "w") as f:
                f.write(stdin)
    if timeouts:
        print("timed out on both: seeds %s" % " ".join(map(str, sorted(timeouts))))
    print("%d passed, %d failed" % (a.count - len(bad), len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
