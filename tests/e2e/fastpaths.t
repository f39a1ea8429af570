# Cases aimed at the fast paths: plain-text substitutions, kept buffers,
# constant subscripts, and the entries the resolving pass picks for
# conditions, loops, calls and conversions. Each must give what the
# general path gives.

=== %e of values just below a power of ten keeps the lower exponent
args: 'BEGIN { printf "%.16e %.15e %.2e %.17e|%12.3E|\n", 1e-6, 0.001 * (1 - 2^-52), 0.01 * (1 - 2^-52), 1e-6, -0.001 * (1 - 2^-52) }'
stdout:
9.9999999999999995e-07 9.999999999999998e-04 1.00e-02 9.99999999999999955e-07|  -1.000E-03|
.

=== gsub and sub of plain text: many, overlapping and block-straddling occurrences
args: -f p.awk
file p.awk:
BEGIN {
    s = ""; for (i = 0; i < 70; i++) s = s "ab"
    n = gsub(/ab/, "<&>", s); print n, length(s), substr(s, 1, 12), substr(s, length(s) - 7)
    s = "aaaaa"; n = gsub("aa", "-", s); print n, s
    s = "xxxxxxxxxxxxxxxabxxxxxxxxxxxxxxab"; n = gsub(/ab/, "AB", s); print n, s
    s = "abcabcabcabcabcabcabcabcabcabcabcx"; n = gsub("abcx", "!", s); print n, s
    s = "the cat the hat"; n = sub("the", "[&]", s); print n, s
    s = "a/b a/b"; n = gsub("a/b", "\\&", s); print n, s
    s = "no match here"; n = gsub(/zz/, "y", s); print n, s
}
.
stdout:
70 280 <ab><ab><ab> <ab><ab>
2 --a
2 xxxxxxxxxxxxxxxABxxxxxxxxxxxxxxAB
1 abcabcabcabcabcabcabcabcabcabc!
1 [the] cat the hat
2 & &
0 no match here
.

=== plain-text gsub on a field rebuilds the record and on the record splits it again
args: '{ n = gsub(/ab/, "x", $2); print n, NF, $0; m = gsub("b x", "B_X"); print m, NF, $1 }'
stdin:
ab abab ab
.
stdout:
2 3 ab xx ab
1 2 aB_Xx
.

=== a substitution into the record takes over its buffer: fields, numbers, getline, FS, long records
args: -f p.awk long
file p.awk:
BEGIN { while (i++ < 900) a = a "aaaaaaaaaa"; print a a " x" > "long"; print "short a line" > "long"; print a > "long"; close("long") }
{ n = gsub(/a/, "bb"); print NR, n, length($0), NF, substr($0, length($0) - 3) }
NR == 2 { m = sub(/line/, "LINE"); print m, $0, $3 }
END { k = gsub(/b/, "c"); print k, length($0), substr($0, 1, 3) }
.
stdout:
1 18000 36002 2 bb x
2 1 13 3 line
1 short bb LINE LINE
3 9000 18000 1 bbbb
18000 18000 ccc
.

=== a substitution into the record: the record as a number, a second substitution, getline, FS at the time
args: -f p.awk
file p.awk:
NR == 1 { x = $0; n = gsub(/o/, "0"); print n, $0, NF, $2, x; $3 = "Z"; print; n = gsub(/Z/, "zz"); print n, $0, NF }
NR == 2 { gsub(/x/, "y"); print ($0 < 9); gsub(/1/, "2"); print ($0 < 9), $0 }
NR == 3 { gsub(/1/, "1"); gsub(/2/, "2"); print ($0 < 9); getline; print; FS = ","; gsub(/x/, "y"); FS = " "; print $1, NF; getline; print $1 }
END { $0 = "foo bar"; gsub(/o/, "0"); print NF, $2; print gsub(/x*/, "-"), $0; print sub(/^/, "<"), $0 }
.
stdin:
one two
10
12
a,x b
foo
.
stdout:
2 0ne tw0 2 tw0 one two
0ne tw0 Z
1 0ne tw0 zz 3
0
1 20
1
a,x b
a 2
foo
2 bar
8 -f-0-0- -b-a-r-
1 <-f-0-0- -b-a-r-
.

=== plain text replaced by text of the same length: ends, runs, chunk boundaries, the record
args: -f p.awk
file p.awk:
BEGIN {
    s = "aaaaa"; n = gsub(/aa/, "bb", s); print n, s
    s = "the end is the"; n = gsub(/the/, "THE", s); print n, s
    s = ""; for (i = 0; i < 40; i++) s = s "xy" (i % 7 == 0 ? "-" : "")
    n = gsub(/xy-x/, "ZZZZ", s); print n, s
    s = "a,b,,c"; n = gsub(/,/, ";", s); print n, s
}
{ n = gsub(/o/, "0"); print n, $0, NF, $2 }
.
stdin:
foo boo
xyz
.
stdout:
2 bbbba
2 THE end is THE
6 ZZZZyxyxyxyxyxyZZZZyxyxyxyxyxyZZZZyxyxyxyxyxyZZZZyxyxyxyxyxyZZZZyxyxyxyxyxyZZZZyxyxyxy
3 a;b;;c
4 f00 b00 2 b00
0 xyz 1 
.

=== plain-text gsub over subjects around the lengths of one and two 64-byte windows
args: -f p.awk
file p.awk:
BEGIN {
    split("15 16 17 18 63 64 65 66 67 79 80 81 127 128 129 130 131", lens, " ")
    for (k = 1; k in lens; k++) {
        L = lens[k]; s = ""
        while (length(s) < L) s = s "ab"
        s = substr(s, 1, L)
        a = s; na = gsub("ab", "X", a); b = s; nb = gsub("ba", "Y", b); c = s; nc = gsub("aba", "Z", c)
        d = s; nd = gsub("b", "BB", d); e = s; ne = gsub("abab", "WXYZ", e)
        print L, na, nb, nc, nd, ne, length(a), length(b), length(c), length(d), substr(c, length(c) - 5), substr(e, length(e) - 4)
    }
}
.
stdout:
15 7 7 4 7 3 8 8 7 22 bZbZbZ YZaba
16 8 7 4 8 4 8 9 8 24 ZbZbZb ZWXYZ
17 8 8 4 8 4 9 9 9 25 bZbZba WXYZa
18 9 8 4 9 4 9 10 10 27 ZbZbab XYZab
63 31 31 16 31 15 32 32 31 94 bZbZbZ YZaba
64 32 31 16 32 16 32 33 32 96 ZbZbZb ZWXYZ
65 32 32 16 32 16 33 33 33 97 bZbZba WXYZa
66 33 32 16 33 16 33 34 34 99 ZbZbab XYZab
67 33 33 17 33 16 34 34 33 100 bZbZbZ YZaba
79 39 39 20 39 19 40 40 39 118 bZbZbZ YZaba
80 40 39 20 40 20 40 41 40 120 ZbZbZb ZWXYZ
81 40 40 20 40 20 41 41 41 121 bZbZba WXYZa
127 63 63 32 63 31 64 64 63 190 bZbZbZ YZaba
128 64 63 32 64 32 64 65 64 192 ZbZbZb ZWXYZ
129 64 64 32 64 32 65 65 65 193 bZbZba WXYZa
130 65 64 32 65 32 65 66 66 195 ZbZbab XYZab
131 65 65 33 65 32 66 66 65 196 bZbZbZ YZaba
.

=== a replacement that changes between records, beside constant ones with & at the same call sites
args: '{ r = (NR % 2) ? "<&>" : "\\&"; n = gsub(/a/, r); m = gsub("b", "[&]"); k = gsub(/[0-9]/, "#&"); print n, m, k, $0 }'
stdin:
a1
ba2
aa3
b
.
stdout:
1 0 1 <a>#1
1 1 1 [b]&#2
2 0 1 <a><a>#3
0 1 0 [b]
.

=== leftmost-longest matches through states that loop on a run of bytes
args: -f p.awk
file p.awk:
BEGIN {
    print match("aaa123bbb", /[0-9]+/), RSTART, RLENGTH
    print match("xx999", /9+$/), RSTART, RLENGTH
    print match("aaaa", /a+b/), RSTART, RLENGTH
    print match("aaaac aaab", /a+b/), RSTART, RLENGTH
    print match("singing along", /[a-z]+ing/), RSTART, RLENGTH
    print match("abababx", /(ab)+/), RSTART, RLENGTH
    print match("aaaa", /a*a/), RSTART, RLENGTH
    print match("xyz", /q*/), RSTART, RLENGTH
    s = "ip 10.0.255.1 - [01/Jan/2025:00:00:00] 200 4711"; print gsub(/[0-9]+/, "#", s), s
    s = "12345678901234567890x"; print gsub(/[0-9]+x?/, "<&>", s), s
    s = "aXbXXcXXX"; print gsub(/X+/, "-", s), s
    s = "a  b   c"; print gsub(/ *b */, "_", s), s
    s = "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"; print gsub(/z+$/, "!", s), s
    s = "abcabc"; print gsub(/[a-c]*/, "-", s), s
    print match("aaab", /a+/), RSTART, RLENGTH
    print match("xaaa", /a+$/), RSTART, RLENGTH
    print match("aaaa!b", /a+!?/), RSTART, RLENGTH
    s = "baaac aa"; print gsub(/a+/, "-", s), s
}
.
stdout:
4 4 3
3 3 3
0 0 -1
7 7 4
1 1 7
1 1 6
1 1 4
1 1 0
11 ip #.#.#.# - [#/Jan/#:#:#:#] # #
1 <12345678901234567890x>
3 a-b-c-
1 a_c
1 !
1 -
1 1 3
2 2 3
1 1 5
2 b-c -
.

=== split called while the separator of another split is evaluated
args: 'function sep() { split("p-q-r", Z, "-"); return ":" } BEGIN { n = split("a:b:c", A, sep()); print n, A[1], A[3], Z[3] }'
stdout:
3 a c r
.

=== a constant subscript after its array is deleted, split into or local to a call
args: 'function f(   L) { L["k"]++; return L["k"] } BEGIN { A["x"] = 1; delete A; print "[" A["x"] "]"; A["x"] = 2; split("a b", A); print "[" A["x"] "]", length(A); print f(), f(); B["x"] = 3; delete B["x"]; print ("x" in B), "[" B["x"] "]" }'
stdout:
[]
[] 3
1 1
0 []
.

=== a bare regular expression sees the record rebuilt after a field or NF changed
args: '{ $2 = "ZZ" } /ZZ/ { print "pat", $0 } { NF = 1 } /c/ { print "c" } /a/ { print "a:" $0 } { $3 = "e" } /a  e/ { print "rebuilt" }'
stdin:
a b c
.
stdout:
pat a ZZ c
a:a
rebuilt
.

=== loop conditions compare as strings unless both sides are numbers
args: 'BEGIN { n = "10"; for (i = 0; i < n; i++) c++; print c; x = "+nan" + 0; for (i = 0; i <= x; i++) { d++; if (d > 3) break }; print d; for (i = 0; i < 5; i++) s += i; print s, i }'
stdout:
2

10 5
.

=== compound assignment statements with a field operand; a one-return function keeps a numeric string
args: 'function f(x) { return x } { t += $1; t *= $2; print t; x = 5; x -= $1 $2; print x; v = f($1); print (v == 3), (v < 10), f("abc") f(1.5) }'
stdin:
3 4
.
stdout:
12
-29
1 1 abc1.5
.

=== print writes OFS as it stands after each item is evaluated
args: 'BEGIN { print "a", (OFS = "-"), "b"; ORS = "|\n"; print "c", "d" }'
stdout:
a --b
c-d|
.

=== substr positions and lengths are clamped before the piece is taken
args: 'BEGIN { print substr("hello", 2, 1e10), substr("hello", 0, 2), substr("hello", 1.9, 2.9), substr("hello", -1, 3), "[" substr("hello", 6) "]", substr("hello", 5, 1) }'
stdout:
ello he he hel [] o
.

=== toupper and tolower over every length up to two blocks and a tail
args: 'BEGIN { s = "aBcDeFgHiJkLmNoPqRsTuVwXyZ0123456789[@]"; for (n = 14; n <= 39; n += 5) { t = substr(s, 1, n); print toupper(t), tolower(t) } }'
stdout:
ABCDEFGHIJKLMN abcdefghijklmn
ABCDEFGHIJKLMNOPQRS abcdefghijklmnopqrs
ABCDEFGHIJKLMNOPQRSTUVWX abcdefghijklmnopqrstuvwx
ABCDEFGHIJKLMNOPQRSTUVWXYZ012 abcdefghijklmnopqrstuvwxyz012
ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567 abcdefghijklmnopqrstuvwxyz01234567
ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789[@] abcdefghijklmnopqrstuvwxyz0123456789[@]
.

=== s = s substr(...) appends the piece in place: from s itself while it grows, from an empty string, out of range, from a number and from fields
args: -f p.awk
file p.awk:
NR == 1 { s = ""; for (i = 1; i <= NF; i++) s = s substr($i, 1, 3); print s, length(s) }
NR == 2 { s = "<"; s = s substr($2, $1, 2) substr($0, 3) substr($9, 1); print s }
END {
    s = "abcdef"; s = s substr(s, 2, 3) substr(s, 5); print s
    t = "ab"; for (i = 0; i < 6; i++) t = t substr(t, 1) "-"; print length(t), substr(t, 1, 12), substr(t, length(t) - 4)
    e = ""; u = "x"; u = u substr(e, 1, 2) substr("abc", 0, 2) substr("abc", -1) substr("abc", 2, -1) substr("abc", 10) "|"; print u
    v = "n"; v = v substr(3.14159, 1, 4) substr(nosuch, 1) substr(e, 1); print v, length(v)
}
.
stdin:
hello world foo
2 abcdef
.
stdout:
helworfoo 9
<bcabcdef
abcdefbcdef
191 abab-abab--a -----
xababc|
n3.14 5
.

=== concatenations built in the target: appended to a parameter and a short variable, the target read as a term, past its inline room, copies kept while the buffer is reused, a number, shrunk then grown, the target among the pieces
args: 'function f(s, n,   r, i) { r = ""; for (i = 1; i <= n; i++) r = r substr(s, i % length(s) + 1, 1) r; s = s s; return r "|" s } BEGIN { print f("abc", 5); x = "ab"; for (i = 0; i < 5; i++) x = x x; print length(x), x; y = x; x = "k"; x = x 7; print x, (y == x), length(y); z = 12; z = z "a"; print z; w = "0123456789012345678901234567890"; w = substr(w, 1, 3); w = w "x" w; print w; v = "abcdefghijklmnopqrstuvwxyz0123"; v = v v; u = v; v = "s"; v = v "t"; t = v; v = v "uvw"; print v, t, u; v = ""; print length(v); x = 5; y = "ab"; x = y "-" y; print x; x = "<" x ">"; print x; x = y substr(x, 2, 2) y; print x; z = 12; w = "p" z "q"; print w; x = "012345678901234567890123456789"; x = y y; print x, length(x); print g("u", "v") } function g(p, q) { p = q ":" q; q = p "!"; return p q }'
stdout:
bcbabcbbbcbabcbcbcbabcbbbcbabcb|abcabc
64 abababababababababababababababababababababababababababababababab
k7 0 64
12a
012x012
stuvw st abcdefghijklmnopqrstuvwxyz0123abcdefghijklmnopqrstuvwxyz0123
0
ab-ab
<ab-ab>
ababab
p12q
abab 4
v:vv:v!
.

=== copies by value: a number converted under the CONVFMT of the copy, a temporary's buffer taken while a copy is kept, fields and the record copied before they change
args: 'BEGIN { x = 0.1; s = x ""; CONVFMT = "%.2f"; t = x; u = t ""; CONVFMT = "%.6g"; print s, t, u, t + 1; a = toupper("a string longer than twenty-four bytes"); b = a; a = toupper("another"); c = a; a = a a; print a, b, c } NR == 1 { r = $0; f = $2; $2 = "Q"; g = $0 } END { print r "|" f "|" g "|" $0 }'
stdin:
a b c
d e
.
stdout:
0.1 0.10 0.10 1.1
ANOTHERANOTHER A STRING LONGER THAN TWENTY-FOUR BYTES ANOTHER
a b c|b|a Q c|d e
.

=== substr positions on both sides of a billion are clamped alike
args: 'BEGIN { s = "hello"; print substr(s, 999999999.5) "|" substr(s, -999999999.5, 1000000003) "|" substr(s, -999999999.5, 999999999.9) "|" substr(s, 2, 999999999.9) "|" substr(s, 1e9, 2) "|" substr(s, -1e9, 1e9 + 3) "|" substr(s, 3, -999999999.5) "|"; t = "ab"; t = t substr(s, 999999999.5) substr(s, -1e9, 1e9 + 3) substr(s, 4, 999999999.9); print t }'
stdout:
|hello|hello|ello||hello||
abhellolo
.

=== length of the record: as read, rebuilt, assigned a number, cut by a NUL, compared with numbers and strings
cmd: printf 'a b c\nab\000cd\n1e3\n' | $AWK '{ print length(), length($0), (length < "4"), (length($0) > 2), (length == $0); $2 = "long"; print length; $0 = 12345; print length(), (length($0) >= 5), length($0 "x") }'
stdout:
5 5 0 1 0
8
5 1 6
2 2 1 0 0
7
5 1 6
3 3 1 1 0
8
5 1 6
.
stderr:
awk: input record 2 of standard input holds a NUL byte; text after it is ignored
 input record number 2, file 
 source line number 1
.

=== length of a record read with a run RS, after sub, a field assignment, getline var and plain getline
cmd: printf 'abc de\nfghij' | $AWK 'BEGIN { RS = "[ \n]+" } { a = length; sub(/b/, "XYZ"); b = length; $1 = $1 "!"; c = length; getline x; print a, b, c, length(), x }'; printf 'abc de\nfghij' | $AWK 'BEGIN { RS = "[ \n]+" } { a = length; getline; print a, length, $0; $0 = "pq"; print length }'
stdout:
3 5 6 6 de
5 5 6 6 de
3 2 de
2
5 5 fghij
2
.

=== length of the record under every comparison operator, against a number, a NaN and a string
cmd: printf 'abc\n' | $AWK '{ x = "+nan" + 0; print (length == 3), (length != 3), (length < 4), (length <= 3), (length > 2), (length >= 4), (length == x), (length != x), (length < x), (length <= x), (length > x), (length >= x), (length($0) < "10") }'
stdout:
1 0 1 1 1 0 0 1 0 0 0 0 0
.

=== length of the record compared on every record: with a number, a NaN, a string, a field and a variable that turns into a string
cmd: printf 'abc\nabcdefgh\n\nab\n' | $AWK -v s=5 '{ x = "+nan" + 0; y = NR == 2 ? "10" : 10; print (length > 2), (length($0) <= s), (length == x), (length < "10"), (length >= $2), (length() != 3), (length < y) }'
stdout:
1 1 0 0 1 0 1
1 0 0 0 1 1 0
0 1 0 1 1 1 1
0 1 0 0 1 1 1
.

=== rules walked per record: a range among plain rules, next, exit with a status, END
cmd: printf 'a\nb\nc\nd\na\ne\n' | $AWK '/a/ { print "A" NR } /b/,/d/ { print "R" $0 } NR == 3 { next } { print "x" $0 } /e/ { exit 3 } END { print "end" NR }'; echo $?
stdout:
A1
xa
Rb
xb
Rc
Rd
xd
A5
xa
xe
end6
3
.
=== getline into a variable takes the line's buffer: other lengths, copies, the name read from the target, the end of the file, NF
args: -f p.awk
file p.awk:
BEGIN {
    x = 12; getline x < "f"; a = x; print x, length(x), (x < 9)
    getline x < "f"; b = x; print x, length(x)
    getline x < "f"; print x, length(x), (x == 7), (x < 10), a, b
    r = getline x < "f"; print r, x
    n = "g"; while ((getline n < n) > 0) print "n", n
    print n
    $0 = "a b c d"; getline NF < "nf"; print NF, $0
}
.
file f:
long line number one
ab
7
.
file g:
g
h
.
file nf:
3
.
stdout:
long line number one 20 0
ab 2
7 1 1 1 long line number one ab
0 7
n g
n h
h
3 a b c
.

=== split into the array it filled last: fewer, more and no pieces, numeric pieces, long pieces, elements changed, added or deleted between, splits inside expressions and calls, a for-in loop over it
args: -f p.awk
file p.awk:
function show(   k, o) { o = ""; for (k in t) o = o k "=" t[k] " "; return length(t) ": " o }
function inner() { split("in1 in2", t); return "f" }
BEGIN {
    big = "1"; for (i = 2; i <= 130; i++) big = big ":" i
    n = split("", s)
    s[1] = "a:b:c:d"; s[2] = "e:f:g:h"; s[3] = "x"; s[4] = ""; s[5] = "p:q:r"; s[6] = big; s[7] = "u:v"
    s[8] = "10:x:-3.5:a long piece that needs a buffer of its own:1e3"; s[9] = "x:10:abc:def:short"
    for (i = 1; i <= 9; i++) {
        split(s[i], t, ":")
        r = show()
        print (length(r) > 70 ? substr(r, 1, 70) "..." : r)
    }
    print (t[1] < 9), (t[2] < 9), t[4]
    split("a:b:c", t, ":"); t[2] = "a string long enough to be given a buffer"; split("d:e:f", t, ":"); print show()
    t["extra"] = 1; split("g:h", t, ":"); print show()
    split("a:b:c", t, ":"); delete t[1]; split("i:j:k", t, ":"); print show()
    split("a:b:c", t, ":"); x = t[1] inner(); print x, show()
    split("a:b:c", t, ":"); t[1] = split("m n o", t); print show()
    split("a:b:c", t, ":"); n = 0; for (k in t) { n++; split("p q r s", t) } print n, show()
    split("a:b:c", t, ":"); split("abc", t, ""); print show(); split("a1b", t, ""); print show(), (t[2] < 5)
    split("a:b:c", t, ":"); split("a1b22c", t, /[0-9]+/); print show()
    split("q w e", t); split("a:b:c", u, ":"); split("z x", t); split("k", u, ":"); print show(), length(u), u[1]
}
.
stdout:
4: 2=b 3=c 4=d 1=a 
4: 2=f 3=g 4=h 1=e 
1: 1=x 
0: 
3: 2=q 3=r 1=p 
130: 22=22 23=23 24=24 25=25 26=26 27=27 28=28 29=29 90=90 91=91 92=92...
2: 2=v 1=u 
5: 2=x 3=-3.5 4=a long piece that needs a buffer of its own 5=1e3 1=10...
5: 2=10 3=abc 4=def 5=short 1=x 
0 0 def
3: 2=e 3=f 1=d 
2: 2=h 1=g 
3: 2=j 3=k 1=i 
af 2: 2=in2 1=in1 
3: 2=n 3=o 1=3 
1 4: 2=q 3=r 4=s 1=p 
3: 2=b 3=c 1=a 
3: 2=1 3=b 1=a  1
3: 2=b 3=c 1=a 
2: 2=x 1=z  1 k
.

=== split refills every array it filled, not only the last: two in turn, one deleted whole, one split through a parameter, one changed between
args: -f p.awk
file p.awk:
function fill(a) { split("m n o", a) }
function show(a,   i, o) { for (i = 1; i <= 6; i++) if (i in a) o = o " " i "=" a[i]; return length(a) ":" o }
BEGIN {
    split("a b c", t); split("1 2 3 4", u); split("d e", t); split("5", u); print show(t), show(u)
    delete t; split("f g", t); print show(t)
    fill(u); print show(u); split("x y z", u); print show(u)
    t[3]; split("h i", t); print show(t)
    delete u[1]; u[1] = "w"; split("p q r s", u); print show(u)
    for (k in u) { split("v", u); n++ } print n, show(u)
}
.
stdout:
2: 1=d 2=e 1: 1=5
2: 1=f 2=g
3: 1=m 2=n 3=o
3: 1=x 2=y 3=z
2: 1=h 2=i
4: 1=p 2=q 3=r 4=s
1 1: 1=v
.

=== split refilling a table near its growth point gives the for-in order of a fresh table
args: -f q.awk
file q.awk:
function show(   k, o) { o = ""; for (k in t) o = o k " "; return length(t) ": " substr(o, 1, 60) }
BEGIN {
    for (n = 1; n <= 101; n++) { b[n] = "1"; for (i = 2; i <= n; i++) b[n] = b[n] ":" i }
    split(b[99], t, ":"); split(b[100], t, ":"); print show()
    split(b[101], t, ":"); print show()
    split(b[100], t, ":"); split(b[3], t, ":"); print show()
    split(b[100], t, ":"); split(b[100], t, ":"); split(b[101], t, ":"); print show()
}
.
stdout:
100: 59 22 2 23 3 24 4 70 25 5 71 26 6 72 27 7 73 28 8 74 29 9 75
101: 22 23 24 25 26 27 28 29 90 91 92 93 94 95 96 97 98 99 100 10
3: 2 3 1 
101: 22 23 24 25 26 27 28 29 90 91 92 93 94 95 96 97 98 99 100 10
.

=== getline results joined, used as subscripts, arguments and numbers, converted with another CONVFMT
args: -f r.awk
file r.awk:
function id(v) { v = v "!"; return v }
BEGIN {
    s = (getline x < "f") (getline x < "f") (getline x < "f") (getline x < "nofile")
    print s, x
    close("f")
    a[getline y < "f"] = "one"; a[(getline y < "f") + 1] = "two"; for (k in a) print k, a[k]
    r = (getline y < "f"); r++; print r, (getline y < "f") + 0, id(getline y < "f"), length(getline y < "nofile")
    CONVFMT = "%.2f"; z = (getline < "nofile") ""; print z, ((getline < "nofile") < 0), -(getline < "nofile")
}
.
file f:
a
b
.
stdout:
110-1 b
2 two
1 one
1 0 0! 2
-1 1 1
.

=== split at one byte: pieces of 1 to 40 bytes, a newline, empty pieces, a long text with a metacharacter as separator
args: -f u.awk
file u.awk:
BEGIN {
    s = ""; for (i = 1; i <= 40; i++) s = s sprintf("%0" i "d", i) ":"
    n = split(s, p, ":"); t = 0; for (i = 1; i <= n; i++) t += length(p[i]); print n, t, p[16], "[" p[n] "]"
    n = split("a\nb:c::d:", p, ":"); print n, p[1], p[2], "[" p[4] "]", p[5], "[" p[6] "]"
    x = "x"; for (i = 0; i < 9; i++) x = x x; n = split(x ".y." x, p, "."); print n, length(p[1]), p[2], length(p[3])
    n = split("abc", p, ":"); print n, p[1]; n = split(":", p, ":"); print n, "[" p[1] p[2] "]"
}
.
stdout:
41 820 0000000000000016 []
5 a
b c [d]  []
3 512 y 512
1 abc
2 []
.

=== fields and split pieces: which texts are numbers (signs and points alone, leading zeros, 15 and more digits)
args: -f w.awk w.txt
file w.awk:
{ for (i = 1; i <= NF; i++) printf "%s:%d%s ", $i, ($i == $i + 0), ($i < 10 ? "<" : ">="); print ""
  n = split($0, p, " "); for (i = 1; i <= n; i++) printf "%s:%d ", p[i], (p[i] == p[i] + 0); print "" }
.
file w.txt:
- + . -. 00 0123 123456789012345 1234567890123456 12345678901234567890 12abc 1e5 -5 +5 .5 5. 0 9 10 007x
.
stdout:
-:0< +:0< .:0< -.:0< 00:1< 0123:1>= 123456789012345:1>= 1234567890123456:1>= 12345678901234567890:1>= 12abc:0>= 1e5:1>= -5:1< +5:1< .5:1< 5.:1< 0:1< 9:1< 10:1>= 007x:0< 
-:0 +:0 .:0 -.:0 00:1 0123:1 123456789012345:1 1234567890123456:1 12345678901234567890:1 12abc:0 1e5:1 -5:1 +5:1 .5:1 5.:1 0:1 9:1 10:1 007x:0 
.

=== number tests of comma-separated texts with blanks around, hexadecimal, exponents and long digit runs
args: -F, '{ for (i = 1; i <= NF; i++) printf "[%s]:%d ", $i, ($i == $i + 0); print ""; n = split($0, p, ","); for (i = 1; i <= n; i++) printf "%d", (p[i] == p[i] + 0); print "", ($0 == $0 + 0) }' v.txt
file v.txt:
12 ,  7,0x1A,1e,00012,123456789012345678,-,+1.5 ,9abc,	3
.
stdout:
[12 ]:1 [  7]:1 [0x1A]:1 [1e]:0 [00012]:1 [123456789012345678]:1 [-]:0 [+1.5 ]:1 [9abc]:0 [	3]:1 
1110110101 0
.

=== getline in comparisons: read loops on a file and a command, the end and a missing file, plain getline and getline var on the main input
args: -f g.awk in
file g.awk:
BEGIN { while ((getline x < "g") > 0) n++; print n, x
  while (("cat g" | getline y) > 0) m++; print m, y
  print ((getline z < "nofile") < 0), ((getline z < "g") == 0), z
  close("g"); if ((getline < "g") > 0) print $0, NF, NR }
{ if ((getline w) > 0) print "next", w, NR; else print "end", $0 }
.
file g:
l1
l2
l3
.
file in:
a
b
c
.
stdout:
3 l3
3 l3
1 1 
l1 1 0
next b 2
end c
.

=== getline compared with strings, a NaN and a numeric string: the comparison the general path makes
args: -f g.awk
file g.awk:
BEGIN { print ((getline x < "g") == "1"), ((getline x < "g") < "09"), ((getline x < "nofile") == "-1"), ((getline x < "nofile") < "-2"), x
  n = "+nan" + 0; print ((getline x < "g") == n), ((getline x < "g") != n), ((getline x < "g") >= 1), x
  getline r < "h"; close("g"); print ((getline x < "g") == r), ((getline x < "g") > r), x }
.
file g:
l1
l2
l3
.
file h:
1.0
.
stdout:
1 0 1 1 l2
0 1 0 l3
1 0 l2
.

=== length() added, subtracted and multiplied in: a string, an array, a number, an unset variable, the variable itself, the record and fields
args: 'BEGIN { a["x"]; a["y"]; s = "hello"; t += length(s); t += length(a); t -= length(12345); t += length(nosuch); u = 2; u *= length("abc"); x = "abc"; x += length(x); print t, u, x } { c += length($0); c += length($2); c += length(); c += length($5) } END { print c }'
stdin:
ab cde
.
stdout:
2 6 3
15
.


=== calls in arithmetic take the number of any kind of result; arithmetic arguments become plain numbers
args: 'function s() { return "3x" } function f(t) { split(t, a); return a[1] } function g(n) { if (n) return n * 2; return "7" } function h() { return } function d(n) { return n ? 1 + d(n - 1) : 0 } function m(x) { return x * -1 } function p(x, y) { return y "" x } BEGIN { x = f(" 10 "); print s() + 1, (x < 9), x + 1, g(3) + g(0), h() + 1, length(h()), d(300) - 1; print m(0), -m(0), p(1 + 1, 2 * 3), p(m(2)) + 1, length(p(0 * -1)) }'
stdout:
4 0 11 13 1 0 299
0 0 62 -1 1
.

=== a fault in an arithmetic argument or a chosen arithmetic branch names its line; extra arguments are still evaluated
cmd: printf 'function f(x, y) { return x + y }\nBEGIN { z = 0; y = f(1, 1) f(1,\n 2 / z) }\n' > p.awk && $AWK -f p.awk; printf 'function g(n) { return n ? 1 / (n - n) : 0 }\nBEGIN { x = 1\n print 1 + g(0) + g(3) }\n' > q.awk && $AWK -f q.awk; $AWK 'function f(a) { return a } BEGIN { print f(1 + 1, i++ * 3), i }'
stdout:
2 1
.
stderr:
awk: division by zero
 source line number 3
awk: division by zero
 source line number 1
awk: function f called with 2 args, uses only 1
 source line number 1
.

=== each comparison picks the right branch of a one-return body and of if
args: 'function c(a, b) { return (a < b ? "<" : "") (a <= b ? "le" : "") (a > b ? ">" : "") (a >= b ? "ge" : "") (a == b ? "=" : "") (a != b ? "!" : "") } function t(a, b) { return a < b ? 1 : a > b ? 2 : a == b ? 3 : a != b ? 4 : 5 } BEGIN { print c(1, 2), c(2, 1), c(2, 2), c(-0.5, -1), t(1, 2), t(2, 1), t(2, 2); for (i = 0; i <= 2; i++) { if (i <= 1) a = a "le"; if (i >= 1) a = a "ge"; if (i != 1) a = a "ne"; if (i == 1) a = a "eq"; if (i > 1) a = a "gt"; if (i < 1) a = a "lt" } print a }'
stdout:
<le! >ge! lege= >ge! 1 2 3
leneltlegeeqgenegt
.

=== counting statements a[k]++ and a[k]--: fields, the record, fields past NF, numeric and string keys, string elements, a parameter array
args: -f p.awk
file p.awk:
function g(a) { a[$1]++ }
{ for (i = 1; i <= NF; i++) c[$i]++; for (i = NF; i > 0; i--) --d[$i] }
NR == 1 { i = 1.7; e[$i]++; i = 5; e[$i]++; print NF, length(e[""]); e[$0]++; $2 = "dog"; e[$0]++ }
NR == 1 { for (j = "1"; j <= 2; j++) h[$j]++; for (k = 0; k < 3; k++) g2[k]--; for (k = 0; k < 2; k++) h[k]++ }
NR == 2 { c["3"] = "2x"; c[$1]++; ++c[$2]; g(c); k = 0.33; f[k]++; CONVFMT = "%.1f"; f[k]++; k = 7; f[k]--; s = "s"; f[s]++ }
END {
    print c["the"], c["cat"], c["3"], c["x"], d["the"], d["cat"], d["3"], d["x"]
    print e["the"], e[""], e["the cat the"], e["the dog the"], f["0.33"], f["0.3"], f["7"], f["s"], i
    print h["the"], h["dog"], h[0], h[1], g2[0], g2["1"], g2[2], length(h), length(g2)
}
.
stdin:
the cat the
3 x 3
.
stdout:
3 1
2 1 4 2 -2 -1 -2 -1
1 1 1 1 1 1 -1 1 0
1 1 1 1 -1 -1 -1 4 3
.

=== elements by NF, a field, a parameter, a field by a parameter and a constant, in op=, assignment, reads and conditions
args: -f p.awk
file p.awk:
function f(p, q,   a) { a[p]++; a[p] += 2; a[$p] = a[$p] "x"; a[q]++; print a[3], a["c"], a["s"], length(a) }
{ n[NF]++; n[NF] += 10; print n[NF], n[4]
  i = 2; c[$i]++; c[$i] = c[$i] * 5; print c[$i], c["b"]; if (c[$i] > 4) print "big"
  c[$1] -= 3; print c["a"], ($1 in c); c[$9]++; c[i ""]++; print c[""], c["2"]
  x = 0.1; CONVFMT = "%.2f"; d[x] = "y"; d[0.5] = "z"; print ("0.10" in d), ("0.50" in d), d["0.10"] d["0.50"]
  f(3, "s") }
.
stdin:
a b c d
.
stdout:
11 11
5 5
big
-3 1
1 1
1 1 yz
3 x 1 3
.

=== a counting statement with a negative field number is fatal
args: '{ i = -1; c[$i]++ }'
stdin:
a
.
status: 2
stderr~:
awk: trying to access out of range field -1
 input record number 1, file 
 source line number 1
.

=== a large table finds its recent cells at once: lookups, deletions, freed cells reused by another table under the same names, split and delete of the whole table
args: -f p.awk
file p.awk:
BEGIN {
    for (i = 0; i < 20000; i++) a["k" i] = i
    for (r = 0; r < 3; r++) for (i = 0; i < 20000; i += 7) s += a["k" i]
    for (i = 0; i < 20000; i += 2) delete a["k" i]
    for (i = 0; i < 300; i++) b["k" i]++
    n = 0; for (i = 0; i < 20000; i++) if (("k" i) in a) n++
    print s, n, length(a), length(b), a["k1"], ("k2" in a), b["k2"]
    m = 0; for (k in a) m++
    print m
    split("x y z", a)
    print length(a), a[1], ("k1" in a)
    for (i = 0; i < 20000; i++) c[i % 9000]++
    print c[0], c[8999], length(c)
    delete c; c["q"]++; print length(c), c["q"], (5 in c)
}
.
stdout:
85735713 10000 10000 300 1 0 1
10000
3 x 0
3 2 9000
1 1 0
.

=== counting fields whose names share a hash or a first word: short, 8-byte, longer and non-ASCII names
args: '{ for (i = 1; i <= NF; i++) c[$i]++ } END { print c["Aa"], c["BB"], c["AaAa"], c["BBBB"], c["AaBB"], c["BBAa"], c["xxxxxxxxAa"], c["xxxxxxxxBB"], c["AaAaAaAaX"], c["BBBBBBBBX"], c["abcdefgh"], c["abcdefghi"], c["abcdefg"], c["é"], c["éé"], length(c) }'
stdin:
Aa BB AaAa BBBB AaBB BBAa Aa
xxxxxxxxAa xxxxxxxxBB AaAaAaAaX BBBBBBBBX xxxxxxxxAa
 abcdefgh abcdefghi abcdefg abcdefgh é éé é
.
stdout:
2 1 1 1 1 1 2 1 1 1 2 1 1 2 1 15
.

=== fields handed out at once once filled: higher fields each record, fields past NF, NF cut and grown, getline and getline var, FS changed
args: -f p.awk data
file p.awk:
NR == 1 { print $5, $2; print $7 }
NR == 2 { print $4 "|" $1 "|" $6 }
NR == 3 { print $2, $8, $9; NF = 3; print $0, $5 "|"; $6 = "z"; print $0, NF }
NR == 4 { getline; print $1, $3, $10; FS = ","; getline x; print x, $2 }
NR == 6 { print $1, $2, NF }
.
file data:
a b c d e
p q r
1 2 3 4 5 6 7 8 9 10
m n
u v w x y z 7 8 9 10 11
g,h i
last
.
stdout:
e b

|p|
2 8 9
1 2 3 |
1 2 3   z 6
u w 10
g,h i v
u v 11
.

=== loops bounded by NF see NF as the body leaves it: the record assigned, NF cut, fields added past NF
args: -f p.awk data
file p.awk:
{ n = 0; for (i = 1; i <= NF; i++) { if (i == 1) $0 = "a b c d e f"; n++ } print n, NF }
{ for (i = 1; i <= NF; i++) if (i == 2) NF = 1; print i, NF }
{ s = ""; for (i = 1; i < NF; i++) s = s "-" $i; print s }
{ for (i = 1; i <= NF; i++) { $(i + 1) = "x"; if (i > 4) break } print NF, $0 }
.
file data:
a b c
p q
.
stdout:
6 6
3 1

6 a x x x x x
6 6
3 1

6 a x x x x x
.

=== a comparison reads the record or a field as the other side left it
args: '{ if (($0 = 5) < ($1 = 7)) print "lt"; else print "ge"; print (($1 = 1) < ($0 = 2)), $0; print (($0 = 4) == ($2 = 6)), $0 }'
stdin:
a b
.
stdout:
ge
0 2
0 4 6
.

=== an error after a negation in a condition names the line of the node evaluated last
args: -f prog
file prog:
BEGIN {
    x = 1
    print log(-1 * !y)
}
.
stdout:
1
.
stderr:
awk: log argument out of domain
 source line number 1
.

=== statements on variables, comparisons of fields and the record's length, per record
args: 'BEGIN { CONVFMT = "%.2g" } { n = 0; for (i = 1; i <= NF; i++) if ($i < 10) n++; x = $1; x += 0.25; y = x ""; k = 0; if (length > 5) k++; c = NR; c *= 2; print n, y, k, c }' data
file data:
5 20 abc
9.75 1e1
.
stdout:
1 5.2 1 2
1 10 1 4
.

=== the length of records read with a regular-expression separator
args: 'BEGIN { RS = "[ \n]+" } { if (length($0) > 3) l++; n++ } END { print n, l }' data
file data:
ab abcd
  abcde x
.
stdout:
4 2
.

=== comparisons with NF see it as the record and assignments leave it
args: '{ n = 0; for (i = 1; i <= NF; i++) n++; if (NF > 2) NF = 2; if (2 >= NF) print n, NF, $0; if (NF < "10") print "text" }' data
file data:
a b c
d
.
stdout:
3 2 a b
1 1 d
text
.

=== statements on variables and parameters, given strings, numeric strings, unset values, NF and -0
args: -f p.awk in
file p.awk:
function f(p, q) { r = p; r++; q += p; w = q; return r " " w }
BEGIN {
    x = "ab"; x++; y = "3x"; y += 2; z = ""; z -= 1; e++; print x, y, z, e
    u = 0; u *= -1; v = -2; v = v * 0; w = 0; w -= 0; print u, v, w, 1 / (u + 1)
    s = "7"; t = s; t++; n = 5; m = n; m = m ""; print s, t, m, length(m), (m < 10)
    a = "10"; b = a + 0; c = a; c = c; print (c < 9), (b < 9), c
    k = 1; k = k + "2x"; j = "4"; j = j * 2; g = h + 1; print k, j, g, h ""
    print f("2a", "5"), f(3)
    CONVFMT = "%.2f"; d = 0.1; d += 0.2; o = d; o = o ""; print o
}
{ l = NF; l += NF; i = 0; while (i < NF) i = i + 1; $3 = "c"; h = NF; print l, i, h }
.
file in:
a b
x
.
stdout:
1 5 -1 1
0 0 0 1
7 8 5 1 0
0 0 10
3 8 1 
3 7 4 3
0.30
4 2 3
2 1 3
.

=== a variable holding a number assigned NF, or NF added in, before the record is split
args: -f p.awk in
file p.awk:
{ for (i = NF; i > 0; i--) printf "%s|", $i; print "" }
{ n = NF; t += n; m += NF; k = NF + 0; u = u + k; if (n == NF) e++ }
END { print t, m, u, e }
.
file in:
x
a b c

d e
.
stdout:
x|
c|b|a|

e|d|
6 6 6 4
.

=== loop bodies of several statements: return, next and continue from inside, values left to release
args: -f p.awk in
file p.awk:
function f(n,  i) { for (i = 0; ; i++) { if (i == n) return i * 10; x = "s"; x++ } }
{ for (i = 1; i <= NF; i++) { if ($i == "skip") next; t = t $i; k = "v"; k-- } print t; t = "" }
END { print f(3), x, k; do { j++; if (j == 2) continue; u = u j } while (j < 4); print u }
.
file in:
a b
skip c
c skip d
e
.
stdout:
ab
ce
30 1 -1
134
.

=== lists of more than 64 statements: break, continue, next and return after the first 64; a fault in a second statement names its line
cmd: $AWK 'BEGIN { s = "n++; "; for (k = 0; k < 7; k++) s = s s; printf "function f(  i) { %s if (n > 0) return n; m++ }\n{ for (i = 0; i < 3; i++) { %s if (i == 1) break; if (i == 0) continue; m++ } %s if (NR == 1) next; print f(), n, m, i }\nEND { n++\n z = 1 / (n - n) }\n", s, s, s }' > p.awk; printf 'a\nb\n' | $AWK -f p.awk
status: 2
stdout:
896 896  1
.
stderr:
awk: division by zero
 input record number 2, file 
 source line number 4
.

=== length of variables, parameters and the record, by kind
args: 'function f(p, q) { q[1]; q[2]; return length(p) "," length(q) } { x = 3.14159265; CONVFMT = "%.2g"; y = x ""; n = length(x); a[1]; a[2]; z = $3; z++; print length(u), n, length(x), length(a), f(a), f($2), length(z), length(FS), length(NF); x = 1e6; print length(x), length($0), length() }' in
file in:
a b 12
.
stdout:
0 3 3 2 2,2 1,2 2 1 1
7 6 6
.

=== copies of the record, fields and substrings into variables and NF
args: '{ x = $0; y = $1; z = substr(x, 2); x = substr(x, 1, 2); NF = $NF; w = toupper($0); $2 = "q"; v = $2; print (x < 9), (y < 9), z, x, w, v, (y == $1 + 0), length(v) }' in
file in:
10
 2 
ab 3
.
stdout:
1 0 0 10 10          q 1 1
1 1 2   2 2  q 1 1
0 0 b 3 ab AB 3  q 0 1
.

=== copies between variables keep a number's format and a field's number
args: '{ x = 0.1; t = x ""; CONVFMT = "%.3f"; x = x; u = x ""; y = $1; z = y; w = $2; v = w; v = v; print t, u, (z < 9), (v < 9), z, v; q = NF; r = q; print r, length(r) }' in
file in:
10 abc
.
stdout:
0.1 0.100 0 0 10 abc
2 1
.

=== copies into the room a value has: shorter, then longer than it, into an element, a parameter, itself (a substring too), after a number
args: 'function f(p, q) { p = q; q = p p; p = q; p = "s"; q = substr(q, 2); return p q } function g(r) { r = $0; r = r $0; r = $1; return r (r < 9) } { x = $0; a[1] = $0; y = x; x = "tiny"; a[1] = x; print x, a[1], y, (y < 9) } END { a[1] = 5; a[1] = "abc"; x = 7; x = "def"; print f("ab", "cd"), a[1], x, x = x, a[1] = a[1], g() }' in
file in:
a fairly long first record well past any inline room
short
yet another record longer than the first one was, by a lot of bytes
5
.
stdout:
tiny tiny a fairly long first record well past any inline room 0
tiny tiny short 0
tiny tiny yet another record longer than the first one was, by a lot of bytes 0
tiny tiny 5 1
sdcd abc def def abc 51
.

=== chains of concatenations: a later term changing an earlier one, numbers, long chains
args: -f prog in
file prog:
function f() { x = "changed"; $1 = "new"; return "!" }
function g(s) { return s }
function h() { print "inner"; return "-" }
BEGIN { CONVFMT = "%.2f"; OFMT = "%.4f" }
{ x = "old"; print x f() x; print $1 "-" ($1 = "z") "-" $1 "-" $0 }
{ y = 3.14159; print y "" y, y; print g(y "|" 1e6 "|" -0 "|" 0.1 + 0.2) }
{ a[x "," NR] = 1; for (k in a) print k; printf "%s\n", substr($2, 2) "." NF "." substr(x, 1, 3) }
{ s = ""; for (i = 0; i < 3; i++) s = s i; print 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 s s }
{ n = 0; print (n++) (n++) (n++) n, ("a" ("b" "c")) ("d" "e"); print "a" h() "b" }
.
file in:
one two three
.
stdout:
old!changed
new-z-z-z two three
3.143.14 3.1416
3.14|10000000|0.30
changed,1
wo.3.cha
1234567891011121314151617181920012012
0123 abcde
inner
a-b
.

=== statements on parameters: fresh locals, strings, numbers, an array met by x++
args: -f prog
file prog:
function f(p, q, a,   l, m) {
    l++; m += p; q = p; p *= 2
    print l, m, q, p
    p = "7x"; p += 1; q = p; q++
    print p, q
    l = l + p; m = p * l; print l, m
    a[1] = 5; p = a[1]; print p
}
function g(a) {
    a[1]
    a++
}
BEGIN { f(3, "s", arr); f("2.5", 1, arr2); g(z) }
.
stdout:
1 3 3 6
8 9
9 72
5
1 2.5 2.5 5
8 9
9 72
5
.
stderr~:
.*can't read value of z; it's an array name\.
 source line number 11
.
status: 2

=== copies of every length up to 40, from the record, a field and a variable
cmd: $AWK 'BEGIN { for (k = 0; k <= 82; k++) { n = k <= 40 ? k : 82 - k; s = ""; for (i = 0; i < n; i++) s = s sprintf("%c", 97 + (i + n) % 26); print s } }' | $AWK '{ x = $0; y = $1; z = x; if (length(x) != length($0) || x != $0 || y != $1 || z != x) bad++; t = t substr(z, length(z)) } END { print NR, bad + 0, t }'
stdout:
83 0 bdfhjlnprtvxzbdfhjlnprtvxzbdfhjlnprtvxzbdbzxvtrpnljhfdbzxvtrpnljhfdbzxvtrpnljhfdb
.
