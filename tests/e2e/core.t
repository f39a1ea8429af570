# The evaluator: program structure (BEGIN, records, END), exit, next and
# nextfile, range patterns, the statements, and evaluation that nests or
# repeats far more than usual.

=== a BEGIN-only program reads no input, not even a missing operand
args: 'BEGIN { print "hi" }' missing
stdout:
hi
.

=== an END-only program reads and counts every record first
args: 'END { print NR, $0 }' data
file data:
a
b
c
.
stdout:
3 c
.

=== exit in BEGIN skips the records, still runs END; exit without a value keeps the status
args: 'BEGIN { print "b"; exit 3; print "not" } { print "rec" } END { print "end"; exit; print "not" }' data
file data:
x
.
stdout:
b
end
.
status: 3

=== exit truncates its value toward zero
cmd: $AWK 'BEGIN { exit 2.9 }'; echo $?; $AWK 'BEGIN { exit -1.5 }'; echo $?; $AWK 'BEGIN { exit "7x" }'; echo $?
stdout:
2
255
7
.

=== exit in a record ends the input and runs END; exit in END ends END
args: '{ print; if (NR == 2) exit 4 } END { print "end"; exit 5; print "not" }' data
file data:
a
b
c
.
stdout:
a
b
end
.
status: 5

=== exit leaves nested function calls and loops, and END can call functions again
args: 'function f(n) { if (n == 0) { while (1) exit 6 } f(n - 1); print "not" } function g(x) { return x * 2 } { f(5) } END { print "end", g(21), NR }' data
file data:
a
b
.
stdout:
end 42 1
.
status: 6

=== next in BEGIN is fatal, and what was printed before still appears
args: 'BEGIN { print "before"; next }'
stdout:
before
.
stderr:
awk: illegal break, continue, next or nextfile from BEGIN
 source line number 1
.
status: 2

=== nextfile in END is fatal with the input position
args: 'END { print NR; nextfile }' data
file data:
a
b
.
stdout:
2
.
stderr:
awk: illegal break, continue, next or nextfile from END
 input record number 2, file data
 source line number 1
.
status: 2

=== next inside a loop ends the loop and the record
args: '{ for (i = 1; i <= 3; i++) { if (i == 2) next; print $0, i } } END { print "end", i }' data
file data:
a
b
.
stdout:
a 1
b 1
end 2
.

=== nextfile goes on with the next operand
args: 'FNR == 2 { nextfile } { print FILENAME, $0 }' f1 f2
file f1:
a
b
c
.
file f2:
d
e
.
stdout:
f1 a
f2 d
.

=== range patterns: one record can open and close, ranges span files, several ranges are independent
args: '/a/,/b/ { print "r1", $0 } /c/,/c/ { print "r2", $0 } NR == 2, NR == 3' f1 f2
file f1:
ab
x
a
.
file f2:
y
b
c
z
.
stdout:
r1 ab
x
r1 a
a
r1 y
r1 b
r2 c
.

=== loops: break, continue runs the step, do runs once, for without a condition
args: 'BEGIN { for (i = 0; i < 5; i++) { if (i == 1) continue; if (i == 3) break; s = s i } do t = t "d"; while (0); for (;;) if (++n == 4) break; while (k < 3) k++; print s, i, t, n, k }'
stdout:
02 3 d 4 3
.

=== break leaves only the innermost loop
args: 'BEGIN { for (i = 0; i < 3; i++) { j = 0; while (1) { if (++j == 2) break }; s = s i j } print s }'
stdout:
021222
.

=== return from inside loops; a numeric string returned stays one
args: 'function f(n,  i) { for (i = 0; ; i++) while (1) if (i == n) return i * 2; else break } function g() { return $1 } function h() { } { print f(5), (g() < 9), ("" h()) "|" (h() + 0) }'
stdin:
10
.
stdout:
10 0 |0
.

=== if, else and conditions of every kind of value
args: 'BEGIN { if (x) print "t"; else print "f"; if ("0") print "s"; if (0) print "n"; else if ("") print "e"; else print "last"; x = (1 < 2); y = (2 < 1); print x, y }'
stdout:
f
s
last
1 0
.

=== a value alone is a statement without effect
args: 'BEGIN { x; 1; "s"; $0; print "ok" }'
stdout:
ok
.

=== recursion several hundred calls deep keeps every level's temporaries apart
args: 'function s(n) { return n == 0 ? 0 : n + s(n - 1) } function c(n) { return n == 0 ? "" : "a" c(n - 1) "b" } BEGIN { print s(500), length(c(300)), substr(c(300), 299, 4) }'
stdout:
125250 600 aabb
.

=== an expression nested 300000 levels deep evaluates
cmd: $AWK 'BEGIN { printf "BEGIN { a = 1; x = 0"; for (i = 0; i < 300000; i++) printf "+a"; printf "; s = 1"; for (i = 0; i < 3000; i++) printf " 1"; print "; print x, length(s) }" }' > p.awk && $AWK -f p.awk
stdout:
300000 3001
.

=== temporaries are recycled in long loops
args: 'BEGIN { for (i = 0; i < 200000; i++) { s = (i "") + 1; t = t + s } print t }'
stdout:
20000100000
.

=== counting loops whose variables change their nature or are built-in variables
args: 'BEGIN { for (i = 0; i < 3; i++) { s += i; if (i == 1) i = "1x" } print s, i; for (j = "a"; j < 3; j++) t *= j; print t + 0, j; n = 5; for (k = 0; k < n; k += 2) n--; print k, n; for (k = 9; k >= 7; k--) u -= k; print u, k; for (NR = 0; NR < 4; NR++) v += NR; print v, NR; x = "+nan" + 0; for (q = 0; q != x; q++) if (q > 2) break; print q; for (w = 0; w < 2; w++) w += w; print w }'
stdout:
3 3
0 a
4 3
-24 6
6 4
3
3
.

=== loop tests on parameters, NF, strings and NaN, and steps in every form
args: 'function f(n,  i, c) { for (i = 0; i < n; i++) c++; for (i = n; i > 0; --i) c++; for (; i != -2; i--) c++; return c } { for (i = 1; i <= NF; i++) s = s $i; print f(3), s, i; j = "10"; while (j < "9") { j = j "0"; if (length(j) > 5) break } n = "+nan" + 0; while (n < 1) { c++; break } for (; n == 1; ) { d++; break } do e++; while (e < "3"); print j, c + 0, d, e }'
stdin:
a b c
.
stdout:
8 abc 4
100000 0  3
.
