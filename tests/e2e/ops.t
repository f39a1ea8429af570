# Expression operators: arithmetic and powers, assignment, increment and
# decrement, comparison, the boolean operators, concatenation, ?:, $ and
# the match operators, with their run-time errors.

=== arithmetic: modulus keeps the left sign, powers, infinities
args: 'BEGIN { print 7 % -3, -7 % 3, 7.5 % 2, -7.5 % 2, 2 ^ 10, 2 ^ -1, 2 ^ 0.5, 0 ^ 0, 2 ^ 3 ^ 2, -2 ^ 2, 10 / 4, 1e300 * 1e300, -1e300 * 1e300 }'
stdout:
1 -1 1.5 -1.5 1024 0.5 1.41421 1 512 -4 2.5 +inf -inf
.

=== unary operators read numbers; no negative zero
args: 'BEGIN { x = "3x"; print -x, +x, -0, - - 4, -"", 1 - 1, -u }'
stdout:
-3 3 0 4 0 0 0
.

=== integral exponents beyond the int range go through pow
args: 'BEGIN { print 1 ^ 4294967296, (-1) ^ 4294967297, (-2) ^ 3, 2 ^ 2147483647, 0.5 ^ 2147483647; x = 3; x ^= 2; y = -1; y ^= 1e18; print x, y }'
stdout:
1 -1 -8 +inf 0
9 1
.

=== pow range and domain errors warn and give 1
args: 'BEGIN { print 2 ^ 4294967296; x = -8; x ^= 1 / 3; print x }'
stdout:
1
1
.
stderr:
awk: pow result out of range
 source line number 1
awk: pow argument out of domain
 source line number 1
.

=== division by zero is fatal after the output so far
args: 'BEGIN { print "before"; x = 1 / 0; print "not" }'
stdout:
before
.
stderr:
awk: division by zero
 source line number 1
.
status: 2

=== modulus by zero
args: '{ print; x = $1 % $2 }' data
file data:
5 0
.
stdout:
5 0
.
stderr:
awk: division by zero in mod
 input record number 1, file data
 source line number 1
.
status: 2

=== /= by zero
args: 'BEGIN { x = 1; x /= 0 }'
stderr:
awk: division by zero in /=
 source line number 1
.
status: 2

=== %= by zero shows one percent sign
args: 'BEGIN { x = 1; x %= "" }'
stderr:
awk: division by zero in %=
 source line number 1
.
status: 2

=== /= needs a variable on its left
args: 'BEGIN { 3 /= 2 }'
stderr:
awk: non-constant required for left side of /=
 source line number 1
.
status: 2

=== a NaN divisor is not zero
args: 'BEGIN { n = "+nan" + 0; print 1 / n, 1 % n }'
stdout:
+nan +nan
.

=== compound assignments
args: 'BEGIN { x = 10; x += 5; x -= 3; x *= 2; x /= 4; x %= 4; print x; y = "abc"; y += 1; print y; z = "2"; z *= "3x"; print z }'
stdout:
2
1
6
.

=== compound assignments with computed operands read the target after evaluating the operand
args: '{ s += $1; t -= length($0); u = "2x"; u *= $2 NF; w = 1; w += (w = 5); v += v++ } END { print s, t, u, w, v; a[1]; a += 1 }'
stdin:
3 4
1.5 x
.
stdout:
4.5 -8 0 10 3
.
stderr:
awk: can't read value of a; it's an array name.
 input record number 2, file 
 source line number 1
.
status: 2

=== assignment keeps a numeric string numeric and a string a string until read as a number
args: '{ x = $1; y = x; print x, y, (y < 10), (x == 9) } END { s = "3.0"; t = s; print t, (t == 3), t + 0, (t == 3); a = b = 3; print a, b; x = "abc"; x = x; print x }' data
file data:
9.0
.
stdout:
9.0 9.0 1 1
3.0 0 3 1
3 3
abc
.

=== $3 = $3 rebuilds the record, NF = NF too, $0 = ... splits again
args: 'NR == 1 { $3 = $3; print } NR == 2 { NF = NF; print; $0 = "x y z"; print NF, $2 }'
stdin:
a   b   c
 p  q
.
stdout:
a b c
p q
3 y
.

=== increment and decrement; operands are evaluated left to right
args: 'BEGIN { i = 5; j = i++ + i; print j; i = 5; a = i++; b = i; c = ++i; d = i--; e = --i; print a, b, c, d, e, i; print x++, x, y--, y, --z, ++$0 }'
stdout:
11
5 6 7 7 5 5
0 1 0 -1 -1 1
.

=== comparisons: numeric only when both sides are numbers, else bytes unsigned
args: 'BEGIN { x = "10"; y = "9"; print (x < y), (10 < 9), ("a" < "b"), ("B" < "a"), ("abc" < "abd"), ("" < "a"), ("\200" > "a"), (u == 0), (u == ""), (1 <= 1), (2 >= 3), (1 != 1) }'
stdout:
1 0 1 1 1 1 1 1 1 1 0 0
.

=== a number computed (arithmetic, length) against a string compares as text; as a condition, non-zero holds
args: 'BEGIN { x = 5; print (x * 1 < "10"), (x + 0 == "5"), (length("abc") < "10"), (length("abc") > 2); if (x - 5) print "no"; else print "zero"; y = "abc"; print (x * 2 > y), (-x < x) }'
stdout:
0 1 0 1
zero
0 1
.

=== fields that look numeric compare as numbers, against a string constant as text
args: '{ print ($1 < $2), ($1 < "9"), ($3 == 1e2), ($4 < $1) }'
stdin:
10 9 100 abc
.
stdout:
0 1 1 0
.

=== a NaN is unequal to everything, itself included, and neither less nor greater; infinities compare as numbers
args: 'function f(a) { return a == 5 ? 1 : 2 } function g(a) { return a != a ? 3 : 4 } BEGIN { n = "+nan" + 0; print (n == n), (n != n), (n < 1), (n <= 1), (n > 1), (n >= 1), (n == 1), (n != 5), (n ? "t" : "f"), (-n < 0); i = "+inf" + 0; print (i == i), (i > 1e308), (-i < i), (i == -i), (i != n); print f(n), g(n), f(5), g(5) }'
stdout:
0 1 0 0 0 0 0 1 t 0
1 1 1 0 1
2 3 1 4
.

=== NaN read from input compares unequal in patterns, conditions and loop tests
cmd: printf '+nan 5\n-nan 5\n+inf 5\n' | $AWK '$1 == 5 { print "eq", NR } $1 != $2 { print "ne", NR } $1 < $2 || $1 >= $2 { print "ordered", NR } { for (i = 0; i < $1; i++) if (i > 2) break; print NR, i }'
stdout:
ne 1
1 0
ne 2
2 0
ne 3
ordered 3
3 3
.

=== numbers print as integers up to 30 digits, others through OFMT
args: 'BEGIN { print 1e30; print 2^53; print 0.1 + 0.2; print 2^53 + 1, 100000 * 100000, 1/3, 1e6 * 1e-6 }'
stdout:
1.00000000000000001988462483866e+30
9007199254740992
0.3
9007199254740992 10000000000 0.333333 1
.

=== boolean operators give 1 or 0 and stop early
args: 'BEGIN { print 1 && 0, 1 && 2, !"", !"a", !0, 0 || 2, 0 || ""; 0 && x++; 1 || y++; print x + 0, y + 0 }'
stdout:
0 1 1 0 1 1 0
0 0
.

=== concatenation converts numbers with CONVFMT and evaluates left to right
args: 'BEGIN { print "a" "b" 1, 1 " " 2.5; CONVFMT = "%.2f"; x = 3.14159; y = 3; print x "", y "", x; x = "a"; z = x (x = "b") x; print z }'
stdout:
ab1 1 2.5
3.14 3 3.14159
abb
.

=== building a string piece by piece
args: 'BEGIN { for (i = 0; i < 100000; i++) s = s "x"; print length(s); t = "ab"; for (i = 0; i < 3; i++) t = t t; print t; n = 5; n = n "x"; print n; u = "aaaa"; u = u "b"; u = "c"; u = u "d"; print u; v = "p"; v = v (v = "q"); print v; w = "ab"; w = w "c"; sub(/b/, "X", w); w = w "d"; print w; k = "1"; k = k "2"; k = k + 0; k = k "3"; print k, k + 1 }'
stdout:
100000
abababababababab
5x
cd
pq
aXcd
123 124
.

=== appending several pieces at once; the variable itself reads as it was
args: '{ line = ""; sep = ""; for (i = NF; i > 0; i--) { line = line sep $i; sep = "," } line = line "|" $NF NF; print line } END { s = "ab"; s = s "-" s "+" substr(s, 2) s; print s; t = "x"; for (i = 0; i < 3; i++) t = t "," t; print t; u = "p"; u = u (u = "q") u; print u }'
stdin:
a b c
.
stdout:
c,b,a|c3
ab-ab+bab
x,x,x,x,x,x,x,x
pqq
.

=== appending fields and substrings to a variable
args: '{ s = $1; s = s "0"; t = ""; for (i = 1; i <= NF; i++) t = t substr($i, 1, 2); print s + 1, t }'
stdin:
12 abc defg
.
stdout:
121 12abde
.

=== the conditional expression evaluates one branch
args: 'BEGIN { print 1 ? "a" : "b", 0 ? "a" : "b"; x = 1 ? y++ : z++; print x, y + 0, z + 0; print 1 ? 2 ? "p" : "q" : "r" }'
stdout:
a b
0 1 0
p
.

=== field references
args: '{ i = 2; print $i, $(i + 1), $NF, $(NF - 1) "" $1, $"3"; $(i) = "X"; print; print $7 "|" NF }'
stdin:
a b c
.
stdout:
b c c ba c
a X c
|3
.

=== a negative field number is fatal
args: '{ print $(-1) }' data
file data:
a
.
stderr:
awk: trying to access out of range field -1
 input record number 1, file data
 source line number 1
.
status: 2

=== a field number beyond the int range is fatal
args: 'BEGIN { x = 1e10; print $x }'
stderr:
awk: trying to access out of range field x
 source line number 1
.
status: 2

=== ~ and !~ with literal and dynamic expressions, and match()
args: 'BEGIN { r = "b+"; print ("abc" ~ /b/), ("abc" ~ "^b"), ("abc" !~ /z/), ("abbb" ~ r), ("ac" ~ r), match("foobar", /o+/), RSTART, RLENGTH; print match("abc", "z"), RSTART, RLENGTH, match("xab", r), RSTART, RLENGTH }'
stdout:
1 0 1 1 0 2 2 2
0 0 -1 3 3 1
.

=== a regular expression alone matches the record
args: '/b/ { n++ } $0 ~ "^a" { m++ } END { print n, m }'
stdin:
ab
b
ca
.
stdout:
2 1
.

=== a record matched by patterns still compares as the number it reads as, until rebuilt
args: '/0/ { print ($0 < 9) } !/x/ && $0 ~ "1" { print ($0 == 10) } { $1 = $1 } /0/ { print ($0 < 9) }'
stdin:
10.0
.
stdout:
0
1
1
.

=== an array's value cannot be read
args: 'BEGIN { a[1]; x = a }'
stderr:
awk: can't read value of a; it's an array name.
 source line number 1
.
status: 2
