# User-defined functions: passing by value and by reference, locals, return
# values, the argument limits and their messages, and deep recursion.

=== scalars are passed by value, arrays by reference
args: 'function f(a) { a = 5 } function g(b) { b["k"] = "set"; delete b["old"] } BEGIN { x = 1; f(x); print x; arr["old"] = 1; g(arr); print arr["k"], ("old" in arr) }'
stdout:
1
set 0
.

=== an uninitialised variable passed to a function becomes the array it filled
args: 'function f(a) { a["k"] = 1 } function outer(b) { f(b) } BEGIN { f(arr); print arr["k"]; outer(deep); print deep["k"], length(deep) }'
stdout:
1
1 1
.

=== a caller's local array passed on stays the caller's
args: 'function f(p) { p["b"] = 2 } function h(p) { delete p; p["c"] = 3 } function g(n,   loc, k, s) { loc["a"] = 1; f(loc); if (n) h(loc); for (k in loc) s = s k; return s } BEGIN { print g(0); print g(1); print g(0) }'
stdout:
ab
c
ab
.

=== a scalar variable passed to a function that uses it as an array becomes that array
args: 'function f(a) { a[1] = "one" } function show(a, k) { for (k in a) return k "=" a[k] } BEGIN { x = 5; f(x); print length(x), show(x) }'
stdout:
1 1=one
.

=== an array passed by reference stays the caller's: deleted whole, split into, passed down again
args: 'function clear(a) { delete a; a["n"] = 1 } function fill(a, s) { return split(s, a) } function down(a, d) { if (d > 0) return down(a, d - 1) + length(a); clear(a); return 0 } function local(n,  t) { t[n] = n; if (n > 0) local(n - 1); return length(t) } BEGIN { x["k"] = 1; clear(x); print length(x), x["n"]; print fill(x, "p q r"), x[3], length(x); y[1]; print down(y, 3), length(y), y["n"]; print local(4), length(t) }'
stdout:
1 1
3 r 3
3 1 1
1 0
.

=== missing parameters are uninitialised locals: empty and 0
args: 'function f(a, b) { return b } function g() { } BEGIN { print f(1); x = g(); print x + 0, length(x); print (f(1) == 0), (f(1) == "") }'
stdout:

0 0
1 1
.

=== a value that is not a variable, used as an array, is discarded with the call
args: 'function f(a) { a["x"] = 1; a["y"] = 2; return length(a) } { print f(1), f(1 + 1), f("s" "t"), f($1), f(FS); print 1, $1, "[" FS "]", NF }'
stdin:
word
.
stdout:
2 2 2 2 2
1 word [ ] 1
.

=== numeric strings stay numeric through arguments and return
args: 'function id(x) { return x } { y = id($1); print (y == 10), (y "" == "10.0"), (id("10.0") == 10) }'
stdin:
10.0
.
stdout:
1 1 0
.

=== arguments are evaluated left to right, extra ones too, with one warning
args: 'function f(a, b) { return a "-" b } BEGIN { i = 1; print f(i++, i++); print f(1, 2, x = 7); print x }'
stdout:
1-2
1-2
7
.
stderr:
awk: function f called with 3 args, uses only 2
 source line number 1
.

=== local arrays are fresh in every activation and freed when it ends
args: 'function r(n,   loc, k, c) { loc[n] = n; if (n > 0) r(n - 1); for (k in loc) c++; return c } BEGIN { print r(150); print r(3) }'
stdout:
1
1
.

=== recursion grows the frame stack well past 100 frames
args: 'function s(n) { return n ? n + s(n - 1) : 0 } function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2) } BEGIN { print s(250); print fib(20) }'
stdout:
31375
6765
.

=== functions of numbers alone, called with arithmetic, compute as any other
# Such calls are evaluated on plain numbers, without frames: recursion,
# mutual recursion, -0 made 0, infinities, side effects of the arguments,
# and a global variable, which takes the function the general way.
args: -f prog
file prog:
function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2) }
function ev(n) { return n == 0 ? 1 + 0 : od(n - 1) }
function od(n) { return n == 0 ? 0 * 1 : ev(n - 1) }
function sq(x) { return x * x }
function g(n) { return n < 1 ? -n : g(n - 1) }
function q(n, d) { return d < 1 ? n : q(n + 1, d - 1) }
function pw(x, y) { return y < 1 ? x : pw(x ^ 2, y - 1) }
function k(n) { return n < 1 ? n + K : k(n - 1) }
BEGIN {
  print fib(20), fib(2.5 + 0), fib(-1 + 0)
  print ev(10 + 0), od(7 + 0), ev(7 + 0)
  i = 1; print sq(i++ + 0), i, sq("3x" + 0), sq(u + 0)
  x = g(0 + 0); print x, g(2 + 0) + g(-3 + 0)
  big = 1e308 * 10; print q(big, 2 + 0), q(-big, 2 + 0), pw(2 + 0, 3 + 0), q(1 + 0, 2.5 + 0)
  K = 7; print k(2 + 0); K = "x"; print k(2 + 0)
}
.
stdout:
6765 2 -1
1 1 0
1 2 9 0
0 3
+inf -inf 256 3
7
0
.

=== a division by zero deep in such a recursion is reported at its line
args: -f prog
file prog:
function z(n, m) { return n < 0 ? m : z(n - 1,
  1 / n) }
BEGIN { print z(2 + 0, 0 + 0) }
.
status: 2
stderr:
awk: division by zero
 source line number 2
.

=== a naive recursive list walk 100000 deep works
args: 'function len(i) { return (i in nxt) ? 1 + len(nxt[i]) : 0 } BEGIN { for (i = 1; i < 100000; i++) nxt[i] = i + 1; print len(1) }'
stdout:
99999
.

=== runaway recursion ends with a message and status 2, not a crash
# Only the message is kept: sanitizer builds add notes of their own about
# the deep stack.
cmd: $AWK 'function down(n) { return down(n + 1) } BEGIN { down(1) }' 2>err; echo "status $?"; grep -o 'out of space for stack frames in down' err
stdout:
status 2
out of space for stack frames in down
.

=== exit inside a function skips to END, where functions still work
args: 'function f(n) { if (n == 0) exit 3; f(n - 1) } function g() { return "g ran" } BEGIN { f(150) } END { print g() }'
status: 3
stdout:
g ran
.

=== returning an array is an error
args: 'function f(a) { return a } BEGIN { x[1] = 1; f(x) }'
status: 2
stderr~:
awk: bad type variable 16
 source line number 1
.

=== calling a name that is not a function
args: 'BEGIN { x = 1; nosuch(x) }'
status: 2
stderr~:
awk: calling undefined function nosuch
 source line number 1
.

=== a function name as an argument
args: 'function f(a) { } function g() { } BEGIN { f(g) }'
status: 2
stderr~:
awk: can't use function g as argument in f
 source line number 1
.

=== arguments plus parameters may not pass 50
args: 'function f(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25) { return a25 } BEGIN { print f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25); f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26) }'
status: 2
stdout:
25
.
stderr~:
awk: function f called with 26 args, uses only 25
 source line number 1
awk: function f has 51 arguments, limit 50
 source line number 1
.

=== strings built piece by piece in functions, short and long, returned and passed on
args: 'function rev(s,   r, i) { r = ""; for (i = length(s); i > 0; i--) r = r substr(s, i, 1); return r } function pad(s, n) { while (length(s) < n) s = s "."; return s } BEGIN { print rev("hello"); x = rev(pad("ab", 30)); print length(x), x; print rev(rev("a long text of more than twenty-four bytes")); print pad(rev("xyz"), 5) "|" }'
stdout:
olleh
30 ............................ba
a long text of more than twenty-four bytes
zyx..|
.

=== a call's result read as a number, a string, a condition and assigned
# Strings, numeric strings, numbers and no return at all, each through
# every context a result can land in: arithmetic, text, a test, and an
# assignment to a variable, a local, a field, an element and NF.
args: -f prog
file prog:
function s() { return "abc" }
function g() { return "3x" }
function h() { return $1 }
function k() { }
function n() { return 0.1 + 0.2 }
function z(v) { return v ? "0" : 0 }
function id(v) { return v }
function set(v,   loc) { loc = s(); v = g(); return loc v }
{
  print s() + 0, s() "", length(s()), g() + 1, g() * 2
  x = s(); y = g(); w = h(); print x, y + 0, (w == 10), w "", length(w)
  print k() + 1, "[" k() "]", length(k()); v = k(); print "[" v "]", v + 0
  CONVFMT = "%.2g"; x = n(); print x "", x + 0 == 0.1 + 0.2; CONVFMT = "%.6g"
  $2 = n(); a["k"] = g(); print $0; print a["k"] + 1, a["k"]
  if (z(1)) print "string 0 holds"; if (!z(0)) print "number 0 fails"
  if (id($1)) print "field holds"; if (!id($3)) print "zero field fails"
  print set(1), id(id(id(7)) + 1), id("x") id(2) id(-0)
  NF = id(2) + 1; print NF, $0
}
.
stdin:
10.0 q 0
.
stdout:
0 abc 3 4 6
abc 3 1 10.0 4
1 [] 0
[] 0
0.3 1
10.0 0.3 0
4 3x
string 0 holds
number 0 fails
field holds
zero field fails
abc3x 8 x20
3 10.0 0.3 0
.

=== recursion through an array parameter; exit deep in calls, or inside an argument, then END calls again
args: -v mode=1 -f prog
file prog:
function fill(a, n) { if (n == 0) return 0; a[n] = n * n; return a[n] + fill(a, n - 1) }
function deep(n, a, b,   l) { l = n; if (n == 0) { if (mode) cat(1, e()); exit 4 } return deep(n - 1, a, b) l }
function e() { exit 5 }
function cat(a, b,   l) { l = a b; return l }
BEGIN { print fill(sq, 100), length(sq), sq[7]; deep(700, "x", "y") }
END { print cat("x", "y"), fill(t, 3), cat(cat(1, 2), cat(3, 4)); mode = 0; deep(3) }
.
status: 4
stdout:
338350 100 49
xy 14 1234
.

=== -d traces every step of a call: arguments, parameters, the body and the value returned
cmd: $AWK -d 'function f(a, b,  l) { l = a b; if (a > 1) return f(a - 1, "x") l; return l } function g(arr) { arr["k"] = 1 } BEGIN { f(2, "y"); g(z); x = f(1) }' | grep -E '^(calling|evaluate|args\[|start exec|finished exec|arg\(|[a-z]+ returns)'
stdout:
calling f, 2 args (3 in defn), frp=0
evaluate args[0], frp=0:
args[0]: 2 2.000000 <2>, t=11
evaluate args[1], frp=0:
args[1]: y  0.000000 <y>, t=16
start exec of f, frp=1
arg(0), frp->nargs=3
arg(1), frp->nargs=3
arg(2), frp->nargs=3
arg(0), frp->nargs=3
calling f, 2 args (3 in defn), frp=1
evaluate args[0], frp=1:
arg(0), frp->nargs=3
args[0]: (null) 1.000000 <>, t=5
evaluate args[1], frp=1:
args[1]: x  0.000000 <x>, t=16
start exec of f, frp=2
arg(0), frp->nargs=3
arg(1), frp->nargs=3
arg(2), frp->nargs=3
arg(0), frp->nargs=3
arg(2), frp->nargs=3
finished exec of f, frp=2
f returns 0 |1x| 6
arg(2), frp->nargs=3
finished exec of f, frp=1
f returns 0 |1x2y| 6
calling g, 1 args (1 in defn), frp=0
evaluate args[0], frp=0:
args[0]: z 0.000000 <>, t=7
start exec of g, frp=1
arg(0), frp->nargs=1
finished exec of g, frp=1
g returns 0 || 7
calling f, 1 args (3 in defn), frp=0
evaluate args[0], frp=0:
args[0]: 1 1.000000 <1>, t=11
start exec of f, frp=1
arg(0), frp->nargs=3
arg(1), frp->nargs=3
arg(2), frp->nargs=3
arg(0), frp->nargs=3
arg(2), frp->nargs=3
finished exec of f, frp=1
f returns 0 |1| 6
.
