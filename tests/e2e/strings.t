# String built-ins: substr, index, split, sub, gsub, gensub, match,
# toupper and tolower.

=== substr clamps the start before the length
args: 'BEGIN { s = "hello"; print substr(s, 2) "|" substr(s, 2, 100) "|" substr(s, 10) "|" substr("", 1, 2) "|" substr(s, 0, 2) "|" substr(s, -1, 3) "|" substr(s, 1.9, 2) "|" substr(s, 2, 1.9) "|" substr(s, 2, -1) "|" substr(12345, 2, 3) }'
stdout:
ello|ello|||he|hel|he|e||234
.

=== substr of every start and length around the end of the string
args: 'BEGIN { s = "abcdef"; for (m = -1; m <= 7; m++) { line = m ":"; for (n = 0; n <= 8; n++) line = line " " substr(s, m, n) "|"; print line } }'
stdout:
-1: | a| ab| abc| abcd| abcde| abcdef| abcdef| abcdef|
0: | a| ab| abc| abcd| abcde| abcdef| abcdef| abcdef|
1: | a| ab| abc| abcd| abcde| abcdef| abcdef| abcdef|
2: | b| bc| bcd| bcde| bcdef| bcdef| bcdef| bcdef|
3: | c| cd| cde| cdef| cdef| cdef| cdef| cdef|
4: | d| de| def| def| def| def| def| def|
5: | e| ef| ef| ef| ef| ef| ef| ef|
6: | f| f| f| f| f| f| f| f|
7: | | | | | | | | |
.

=== substr with huge, infinite and NaN positions
args: 'BEGIN { s = "hello"; n = "+nan" + 0; i = "+inf" + 0; print substr(s, 2, 1e300) "|" substr(s, -1e300) "|" substr(s, 1e300) "|" substr(s, 2, i) "|" substr(s, -i, 2) "|" substr(s, n, 2) "|" substr(s, 2, n) "|" }'
stdout:
ello|hello||ello|he|he||
.

=== index
args: 'BEGIN { print index("foobar", "bar"), index("foobar", "o"), index("foo", ""), index("", ""), index("", "a"), index("abc", "abcd"), index(12345, 34) }'
stdout:
4 2 1 0 0 0 3
.

=== split methods
args: 'BEGIN { n = split("a:b:", p, ":"); print n, p[1], p[2], "[" p[3] "]"; n = split("  a b\t c \n", p); print n, p[1] p[2] p[3]; n = split("abc", p, ""); print n, p[1], p[3]; n = split("a.b", p, "."); print n; n = split("a1b22c", p, /[0-9]+/); print n, p[1] p[2] p[3]; n = split("1ab2ab3", p, "ab"); print n, p[3]; n = split("a1b2", p, /[0-9]/); print n, "[" p[3] "]"; n = split("a\nb:c", p, ":"); print n, p[2]; n = split("a\tb c", p, "\t"); print n, p[2] }'
stdout:
3 a b []
3 abc
3 a c
2
3 abc
3 3
3 []
2 c
2 b c
.

=== split with a blank separator keeps other white space in the pieces
args: 'BEGIN { n = split(" a\rb \f c ", p, " "); print n, length(p[1]), length(p[2]), p[3] }'
stdout:
3 3 1 c
.

=== split on the empty regular expression splits characters
args: 'BEGIN { n = split("xyz", p, //); print n, p[1], p[2], p[3] }'
stdout:
3 x y z
.

=== split anchors match only at the start
args: 'BEGIN { n = split("aaa", p, /^a/); print n, "[" p[1] "]", p[2]; n = split("a^b", q, "^"); print n, q[2] }'
stdout:
2 [] aa
2 b
.

=== split uses FS when no separator is given
args: 'BEGIN { FS = ","; n = split("a,b c,d", p); print n, p[2]; FS = "[0-9]"; n = split("x1y2z", p); print n, p[3] }'
stdout:
3 b c
3 z
.

=== split elements that look numeric are numeric strings
args: 'BEGIN { split("10 x", p); print (p[1] < 9), (p[2] < 9); split("a5", q, ""); print (q[2] < 10), (q[1] < 10); split("10:+1e1", r, ":"); print (r[1] == r[2]) }'
stdout:
0 0
1 0
1
.

=== split clears the array and replaces a scalar
args: 'function f(x) { x = "was a string"; n = split("p q", x); return n " " x[2] } BEGIN { a[9] = 1; n = split("", a); print n, length(a); print f() }'
stdout:
0 0
2 q
.

=== split reads string and separator before clearing the array
args: 'BEGIN { a[1] = "u-v-w"; a[2] = "-"; n = split(a[1], a, a[2]); print n, a[1], a[3], length(a) }'
stdout:
3 u w 3
.

=== split inside the evaluation of a separator, long strings, repeated splits
args: 'function sep(   n) { n = split("k-l-m-" sprintf("%400s", "z"), inner, "-"); return ":" } BEGIN { s = "a:b:c"; n = split(s, out, sep()); print n, out[1], out[3], inner[2], length(inner[4]); long = sprintf("%300s", ""); gsub(/ /, "x:", long); n = split(long, p, ":"); print n, p[1], p[300], p[301] "|"; s = "q:r"; n = split(s, p, ":"); print n, p[1], p[2], length(p) }'
stdout:
3 a c l 400
301 x x |
2 q r 2
.

=== sub replaces the first match, & is the matched text
args: 'BEGIN { s = "foo"; r = sub(/o/, "[&]", s); print r, s; s = "foo"; sub(/o/, "\\&", s); print s; s = "foo"; print sub(/x/, "y", s), s; s = "foo"; sub("o+$", "&&", s); print s }'
stdout:
1 f[o]o
f&o
0 foo
foooo
.

# Each input line is a replacement string, as the program sees it.
=== backslash sequences in replacements
file repl:
[&]
\&
\\&
\\\&
\\q
\q
\
\\
&&
.
args: '{ s = "xay"; sub(/a/, $0, s); t = "xay"; gsub(/a/, $0, t); print s, t }' repl
stdout:
x[a]y x[a]y
x&y x&y
x\ay x\ay
x\&y x\&y
x\\qy x\\qy
x\qy x\qy
x\y x\y
x\\y x\\y
xaay xaay
.

=== a doubled backslash gives one backslash with POSIXLY_CORRECT
env POSIXLY_CORRECT=1
file repl:
\\q
\\
\\&
.
args: '{ s = "xay"; sub(/a/, $0, s); print s }' repl
stdout:
x\qy
x\y
x\ay
.

=== gsub and empty matches
args: 'BEGIN { s = "abc"; n = gsub(/x*/, "-", s); print n, s; s = "abc"; n = gsub(/b*/, "-", s); print n, s; s = ""; n = gsub(/x*/, "-", s); print n, s; s = "abx"; n = gsub(/x*/, "-", s); print n, s; s = "abc"; n = gsub(/$/, "!", s); print n, s; s = "ab"; n = gsub(/a|$/, "X", s); print n, s }'
stdout:
4 -a-b-c-
3 -a-c-
1 -
3 -a-b-
1 abc!
2 XbX
.

=== gsub anchors match only at the start
args: 'BEGIN { s = "xxx"; n = gsub(/^x/, "y", s); print n, s; s = "a12b3"; n = gsub(/[0-9]+/, "<&>", s); print n, s; s = "a.b"; gsub(".", "-", s); print s }'
stdout:
1 yxx
2 a<12>b<3>
---
.

=== gsub without a match leaves the target unassigned
args: 'BEGIN { x = 3; n = gsub(/z/, "", x); print n, (x < 10); y = 35; gsub(/5/, "", y); print y, (y < 10) }'
stdout:
0 1
3 0
.

=== gsub results longer than the working buffer
args: 'BEGIN { s = "x"; for (i = 0; i < 13; i++) s = s s; n = gsub(/x/, "yy", s); print n, length(s), substr(s, 16380) }'
stdout:
8192 16384 yyyyy
.

=== sub and gsub on fields and on the record
stdin:
a b c
b b
.
args: '{ sub(/b/, "X", $2); print; print NF; gsub(/X/, "Y Z"); print $2, NF }'
stdout:
a X c
3
Y 4
b X
2
Y 3
.

=== a replacement that changes the target while it is evaluated
args: 'function f() { s = "zzz"; return "Q" } BEGIN { s = "abc"; sub(/b/, f(), s); print s; t = "abc"; n = gsub(/[ac]/, f() (t = "x"), t); print n, t }'
stdout:
aQc
2 QxbQx
.

=== sub and gsub with an expression of plain text agree with index at every offset
args: -f lit.awk
file lit.awk:
# Each occurrence, left to right, found with index: what gsub with an
# expression of plain text must agree with.
function ref(s, lit, rep,   out, i) {
    out = ""
    nref = 0
    while ((i = index(s, lit)) > 0) {
        out = out substr(s, 1, i - 1) rep
        s = substr(s, i + length(lit))
        nref++
    }
    return out s
}
BEGIN {
    nl = split("a ab abc abcd aa aaa abcdefghijklmnopqrs", lits, " ")
    fill = "xabaxabcaabcdaaaxabcdefghijklmnopqrxyzabcabcaxaaxbab"
    for (k = 1; k <= nl; k++) {
        lit = lits[k]
        for (len = 0; len <= 48; len++)
            for (pos = 0; pos <= len; pos++) {
                s = substr(fill, 1, pos) lit substr(fill, pos + 1, len - pos) lit lit
                t = s
                n = gsub(lit, "<&>", t)
                want = ref(s, lit, "<" lit ">")
                total += n
                if (n != nref || t != want) {
                    bad++
                    if (bad < 5) print "mismatch:", lit, s, n, t
                }
                u = s
                m = sub(lit, "#", u)
                if (m != 1 || u != substr(s, 1, index(s, lit) - 1) "#" substr(s, index(s, lit) + length(lit)))
                    bad++
            }
    }
    print total, bad + 0
}
.
stdout:
51369 0
.

=== plain-text expressions: adjacent occurrences, many per string, metacharacters
args: 'BEGIN { s = sprintf("%150s", ""); gsub(/ /, "a", s); n = gsub(/aa/, "b", s); print n, length(s), substr(s, 1, 3); s = ""; for (i = 0; i < 200; i++) s = s "ab"; n = gsub(/ab/, "c", s); print n, length(s); s = "xabyab"; n = gsub(/ab/, "<&>", s); print n, s; s = "a.c abc"; n = gsub("a.c", "-", s); print n, s; s = "a.c abc"; n = gsub(/a\.c/, "-", s); print n, s; s = "abbb"; n = gsub(/b{2}/, "X", s); print n, s; s = "ab"; n = gsub(/abc/, "X", s); print n, s }'
stdout:
75 75 bbb
200 200
2 x<ab>y<ab>
2 - -
1 - abc
1 aXb
0 ab
.

=== gensub replaces the chosen match and returns a new string
args: 'BEGIN { s = "foo"; print gensub(/o/, "0", 2, s), gensub(/o/, "0", "g", s), gensub(/o/, "0", "G", s), gensub(/o/, "0", 1, s), gensub(/o/, "0", 0, s), gensub(/o/, "0", 5, s), s; print gensub(/o/, "[&]", "g", "foo"), gensub(/x/, "y", "g", 10) + 1 }'
stdout:
fo0 f00 f00 f0o f0o foo foo
f[o][o] 11
.

=== gensub counts matches as gsub finds them
args: 'BEGIN { print gensub(/x*/, "-", "g", "abc"), gensub(/x*/, "-", 2, "abc"), gensub(/b*/, "-", 2, "abc"), gensub(/b*/, "-", 3, "abc"), gensub(/^a/, "-", "g", "aaa") }'
stdout:
-a-b-c- a-bc a-c abc- -aa
.

=== gensub defaults to $0 and leaves it unchanged
stdin:
hello
.
args: '{ print gensub(/l/, "L", "g"); print }'
stdout:
heLLo
hello
.

=== gensub refuses backreferences
args: 'BEGIN { print gensub(/(o)/, "<\\1>", "g", "foo") }'
status: 2
stderr:
awk: gensub doesn't support backreferences (subst "<\1>")
 source line number 1
.

=== match sets RSTART and RLENGTH
args: 'BEGIN { print match("foobar", /o+/), RSTART, RLENGTH; print match("foobar", /z/), RSTART, RLENGTH; print match("aXb", "X"), match("abc", /x*/), RLENGTH, match("abc", /$/), RSTART, RLENGTH }'
stdout:
2 2 2
0 0 -1
2 1 0 4 4 0
.

=== toupper and tolower in the C locale leave other bytes alone
args: 'BEGIN { print toupper("abc-xyz é"), tolower("ABC-XYZ É"), toupper(12) }'
stdout:
ABC-XYZ é abc-xyz É 12
.

=== toupper and tolower of strings around the sixteen-byte blocks
args: 'BEGIN { s = "abcdefghijklmnopqrstuvwxyz@[`{ABCDEFGHIJKLMNOPQRSTUVWXYZ"; split("15 16 17 31 33 47 56", n, " "); for (i = 1; i <= 7; i++) print toupper(substr(s, 1, n[i])), tolower(substr(s, 1, n[i])) }'
stdout:
ABCDEFGHIJKLMNO abcdefghijklmno
ABCDEFGHIJKLMNOP abcdefghijklmnop
ABCDEFGHIJKLMNOPQ abcdefghijklmnopq
ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{A abcdefghijklmnopqrstuvwxyz@[`{a
ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{ABC abcdefghijklmnopqrstuvwxyz@[`{abc
ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{ABCDEFGHIJKLMNOPQ abcdefghijklmnopqrstuvwxyz@[`{abcdefghijklmnopq
ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz@[`{abcdefghijklmnopqrstuvwxyz
.

=== toupper and tolower in a UTF-8 locale
env LC_ALL=C.UTF-8
args: 'BEGIN { print toupper("déjà vu"), tolower("ÀÉÎ ok"), length(toupper("é")) }'
stdout:
DÉJÀ VU àéî ok 2
.

=== toupper and tolower in a UTF-8 locale across ASCII runs longer than a block
env LC_ALL=C.UTF-8
args: 'BEGIN { s = "the quick brown fox jumps é over the lazy dog ÀB c"; print toupper(s); print tolower(toupper(s)) }'
stdout:
THE QUICK BROWN FOX JUMPS É OVER THE LAZY DOG ÀB C
the quick brown fox jumps é over the lazy dog àb c
.

=== toupper and tolower copy bytes that are no character of a UTF-8 locale and go on
env LC_ALL=C.UTF-8
cmd: printf 'caf\351 na\303\257ve \377\303\nNext\n' | $AWK '{ print toupper($0); print tolower($0) }' | LC_ALL=C od -An -c
stdout:
   C   A   F 351       N   A 303 217   V   E     377 303  \n   c
   a   f 351       n   a 303 257   v   e     377 303  \n   N   E
   X   T  \n   n   e   x   t  \n
.

=== split into an array parameter, length of an array parameter
args: 'function g(a, n) { n = split("p q r", a); return n } function f(a) { return length(a) } BEGIN { print g(y), length(y), y[3], f(y) }'
stdout:
3 3 r 3
.

# A cell that held a number and is split into holds only the table: reading
# it as a scalar afterwards is the array-name error, not a string written
# over the table. (A parameter's copy bears the name of what was passed.)
=== split into a parameter that held a number, or into NF, leaves an array only
cmd: $AWK 'function f(a) { split("x y", a); print length(a); print a } BEGIN { f(5) }'; echo "status $?"; printf 'a b\nc d\n' | $AWK '{ split($0, NF); print NF[1] }'; echo "status $?"; echo 'a b' | $AWK '{ for (i = 0; i <= 2; i++) { d[NF]--; split($0, NF) } }'; echo "status $?"
stdout:
2
status 2
a
status 2
status 2
.
stderr~:
awk: can't read value of 5; it's an array name\.
 source line number 1
awk: can't assign to NF; it's an array name\.
 input record number 2, file 
 source line number 1
awk: can't read value of NF; it's an array name\.
 input record number 1, file 
 source line number 1
.

# Clearing SYMTAB would free the program's own variables.
=== split into SYMTAB is refused
args: 'BEGIN { x = 1; split("a b", SYMTAB); print x }'
status: 2
stderr:
awk: cannot split into SYMTAB
 source line number 1
.

=== lengths follow strings as they are doubled, replaced, cut, formatted and rebuilt
args: 'BEGIN { s = "abc"; s = s s; print length(s), substr(s, 5); sub(/b/, "BBB", s); print length(s), s; t = substr(s, 2, 3); print length(t), t; u = sprintf("%5s", t); print length(u); $0 = "a b c"; $2 = "long"; print length($0), length($2), NF; NF = 2; print length($0), $0; s = toupper(s); print length(s), s }'
stdout:
6 bc
8 aBBBcabc
3 BBB
5
8 4 3
6 a long
8 ABBBCABC
.

=== sub and gsub with expressions that are only literal bytes, escaped or bracketed
args: 'BEGIN { s = "a.b.c"; n = gsub(/\./, "-", s); print n, s; t = "x+y+z"; sub("[+]", "++", t); print t; u = "aaa"; print gsub(/aa/, "b", u), u; v = "abab"; print gsub(/ab/, "&&", v), v }'
stdout:
2 a-b-c
x++y+z
1 ba
2 abababab
.
