# Associative arrays: subscripts and keys, creation on reference, the in
# test, delete, the order of for (k in a), and changing an array while a
# for-in loop walks it.

=== for-in walks buckets from 0 and each chain newest first
args: 'BEGIN { for (i = 1; i <= 20; i++) a[i]; for (k in a) printf "%s ", k; print "" }'
stdout:
2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 1 
.

=== for-in order after the table grew from 50 to 200 buckets
args: 'BEGIN { for (i = 1; i <= 120; i++) a[i] = i; for (k in a) { printf "%s ", k; n++ } print ""; print n }'
stdout:
22 23 24 25 26 27 28 29 90 91 92 93 94 95 96 97 98 99 100 101 102 103 104 30 105 31 106 32 107 33 108 34 109 35 36 37 38 39 1 2 3 4 5 6 7 110 8 111 9 112 113 114 40 115 41 116 42 117 43 118 44 119 45 46 47 48 49 120 50 51 52 53 54 55 56 57 58 59 60 61 62 63 64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 10 11 12 13 14 15 16 17 18 19 80 81 82 83 84 85 86 87 88 89 20 21 
120
.

=== bytes above 127 hash as negative values: 0xE9 shares bucket 23 with "I"
args: 'BEGIN { a["I"]; a["\351"]; for (k in a) print (k == "I" ? "I" : length(k) == 1 ? "E9" : "?") }'
stdout:
E9
I
.

=== for-in order after growth, keys of odd and even length with bytes above 127 in them
args: 'BEGIN { for (i = 1; i <= 150; i++) a["w\351" i "\377x"]; for (k in a) printf "%s ", substr(k, 3, length(k) - 4); print "" }'
stdout:
63 124 29 68 14 129 53 114 19 92 58 119 97 43 104 82 143 48 109 87 33 148 5 72 133 38 77 23 138 62 123 28 67 13 128 52 113 18 91 57 118 96 42 103 81 142 47 108 86 32 147 4 71 132 37 9 76 22 137 61 122 27 66 12 127 51 112 17 90 56 117 95 41 102 80 141 46 107 85 31 146 3 70 131 36 8 75 21 136 60 121 26 65 11 126 50 111 16 150 55 116 94 40 101 99 140 45 106 84 30 145 2 89 130 35 7 74 20 135 79 120 25 64 10 125 69 110 15 54 115 93 59 100 98 44 105 83 144 1 49 88 34 149 6 73 134 39 78 24 139 
.

=== keys with equal hashes ("Aa" and "BB") stay distinct elements of one chain
args: 'BEGIN { a["Aa"] = 1; a["BB"] = 2; print a["Aa"], a["BB"], length(a); delete a["Aa"]; print ("BB" in a), ("Aa" in a), length(a); a["Aa"] = 3; for (k in a) print k, a[k] }'
stdout:
1 2 2
1 0 1
Aa 3
BB 2
.

=== split refills one array 200 times with pieces of 1 to 40 bytes, then an element grows
args: 'BEGIN { A = "0123456789"; A = A A A A; for (i = 1; i <= 200; i++) { n = split(substr(A, 1, i % 40 + 1) ":" substr(A, 1, 40 - i % 40) ":x", t, ":"); tot += length(t[1]) + length(t[2]) + length(t[3]); if (t[3] != "x") bad++; t[1] = t[1] t[2] } print n, tot, length(t[1]), bad + 0, t[2] }'
stdout:
3 8400 41 0 0123456789012345678901234567890123456789
.

=== a constant subscript reaches a new element after delete, delete of the array, split and a function's return
args: 'function f(loc) { loc["k"] = "L"; return loc["k"] } BEGIN { a[1] = "x"; for (i = 0; i < 3; i++) { printf "%s ", a[1]; delete a[1]; a[1] = "y" i } print ""; b["k"] = 1; delete b; print length(b), (b["k"] == ""), length(b); split("p q", b); print b[1], b["k"] + 0, length(b); print f(), f(); s["x"] = 5; t["x"] = 6; print s["x"], t["x"]; CONVFMT = "%.2g"; c[12] = "twelve"; print c[12], c["12"], c[12.0]; for (k in b) delete b[k]; print length(b), b[1] "" }'
stdout:
x y0 y1 
0 1 1
p 0 3
L L
5 6
twelve twelve twelve
0 
.

=== keys: numbers convert like strings, CONVFMT for fractions, bytes compared exactly
args: 'BEGIN { a[1] = "one"; print a["1"]; a["01"] = "zero-one"; print a[1], a["01"]; b[0.1 + 0.2] = 1; for (k in b) print k; CONVFMT = "%.2f"; c[0.5] = 1; for (k in c) print k; c[2] = 1; print ("2" in c), ("2.00" in c); A["x"] = 1; print ("X" in A) }'
stdout:
one
one zero-one
0.3
0.50
1 0
0
.

=== multiple subscripts join with SUBSEP, read when the key is built
args: 'BEGIN { a[1, 2] = 3; print a[1 SUBSEP 2], ((1, 2) in a), ((1 "\034" 2) in a); SUBSEP = ":"; a[1, 2] = 4; print a["1:2"], a["1\0342"], length(a); print ((1, 2) in a), (("1", "3") in a) }'
stdout:
3 1 1
4 3 2
1 0
.

=== the in test creates nothing, a reference does
args: 'BEGIN { if ((1 in a)) print "yes"; if (("x", "y") in a) print "yes"; print length(a); if (a[2] == "") print length(a); print (2 in a) }'
stdout:
0
1
1
.

=== a new element is both "" and 0
args: 'BEGIN { x = a["new"]; print (x == ""), (x == 0), length(x), a["new"] + 5 "|" a["new"] "|" }'
stdout:
1 1 0 5||
.

=== delete of one element, of a missing one, and of the whole array
args: 'BEGIN { a[1]; a[2]; a[3]; delete a[2]; delete a[7]; print length(a), (2 in a), (1 in a); delete a; print length(a); a["x"] = 1; for (k in a) print k, a[k]; delete a; delete a; print length(a) }'
stdout:
2 0 1
0
x 1
0
.

=== delete of the element that holds its own key
args: 'BEGIN { a["x"] = "x"; a["y"] = 1; delete a[a["x"]]; for (k in a) print k; b["k"] = "k"; print (b[b["k"]] == "k") }'
stdout:
y
1
.

=== delete with multiple subscripts
args: 'BEGIN { a[1, 2]; a[2, 1]; delete a[1, 2]; for (k in a) { split(k, p, SUBSEP); print p[1], p[2] } }'
stdout:
2 1
.

=== the loop variable holds a string
args: 'BEGIN { a[9]; a[10]; for (k in a) if (k < 10) n++; print n + 0; for (k in a) if (k + 0 < 10) m++; print m }'
stdout:
0
1
.

=== for-in over a parameter that is not an array runs nothing and leaves it a scalar
args: 'function f(p, k, n) { for (k in p) n++; p = 5; return n + 0 "," p } BEGIN { print f(), f(3) }'
stdout:
0,5 0,5
.

=== break, continue and return inside for-in
args: 'function first(a, k) { for (k in a) return k } BEGIN { for (i = 1; i <= 5; i++) a[i]; for (k in a) { n++; if (n == 2) break } print n; for (k in a) { if (k % 2) continue; m++ } print m; print first(a) }'
stdout:
2
2
2
.

=== a local scalar used with a subscript becomes an array, and then is no scalar
args: 'function f(p) { p = 5; p[1] = 2; return length(p) } function g(p) { p[1] = 1; return p + 1 } BEGIN { print f(); print g(x) }'
status: 2
stdout:
1
.
stderr~:
awk: can't read value of x; it's an array name\.
 source line number 1
.

=== a parameter subscripted by its own scalar value keeps that value as the key
args: 'function f(p, k) { p[p] = 1; for (k in p) return k } BEGIN { print f("x" "y"); print f(12) }'
stdout:
xy
12
.

=== delete on a parameter never used does not make it an array, the in test does
args: 'function f(p) { delete p; p = 5; return p } function g(p) { if (1 in p) print "no"; p = 1 } BEGIN { print f(); g(y) }'
status: 2
stdout:
5
.
stderr~:
awk: can't assign to y; it's an array name\.
 source line number 1
.

=== SYMTAB reaches the variables and cannot be deleted from
args: 'BEGIN { x = 5; print SYMTAB["x"]; SYMTAB["x"] = 7; print x; delete SYMTAB["x"] }'
status: 2
stdout:
5
7
.
stderr~:
awk: cannot delete SYMTAB or its elements
 source line number 1
.

=== delete SYMTAB through a parameter
args: 'function f(a) { delete a } BEGIN { f(SYMTAB) }'
status: 2
stderr~:
awk: cannot delete SYMTAB or its elements
 source line number 1
.

=== for-in deleting the element visited empties the array
args: 'BEGIN { for (i = 0; i < 500; i++) a[i]; for (k in a) { delete a[k]; n++ } print n, length(a) }'
stdout:
500 0
.

=== for-in deleting elements still to come skips them
args: 'BEGIN { for (i = 1; i <= 100; i++) a[i]; for (k in a) { n++; printf "%s ", k; for (j = 1; j <= 100; j++) if (j != k) delete a[j] } print n, length(a) }'
stdout:
59 1 1
.

=== for-in deleting the whole array stops the loop
args: 'BEGIN { for (i = 1; i <= 300; i++) a[i]; for (k in a) { n++; delete a; a["new"] = 1 } print n, length(a) }'
stdout:
1 1
.

=== for-in ends cleanly when split replaces the array it walks
args: 'BEGIN { for (i = 1; i <= 300; i++) a[i]; for (k in a) { n++; m = split("p q r", a) } print n, m, length(a), a[3] }'
stdout:
1 3 3 r
.

=== nested for-in over one array, the inner loop deleting
args: 'BEGIN { for (i = 1; i <= 60; i++) a[i]; for (k in a) { n++; for (j in a) { if (j != k) delete a[j]; m++ } } print n, m, length(a) }'
stdout:
1 60 1
.

=== nested for-in, the inner loop deleting the whole array
args: 'BEGIN { for (i = 1; i <= 60; i++) a[i]; for (k in a) for (j in a) { n++; delete a } print n, length(a) }'
stdout:
1 0
.

=== for-in deleting the successor and adding keys, with growth, stays sound
args: 'BEGIN { for (i = 1; i <= 99; i++) a[i]; for (k in a) { n++; delete a[k + 1]; a["n" k] = 1 } print (n > 0), (length(a) >= 99) }'
stdout:
1 1
.

=== a function deleting the array its caller walks
args: 'function wipe(x) { delete x } function drop(x, i) { delete x[i] } BEGIN { for (i = 1; i <= 100; i++) a[i]; for (k in a) { n++; if (n == 1) drop(a, k + 1); if (n == 3) wipe(a) } print n, length(a) }'
stdout:
3 0
.

=== exit inside for-in, then END walks and deletes again
args: 'BEGIN { for (i = 1; i <= 10; i++) a[i]; for (k in a) exit 3 } END { for (k in a) { delete a; n++ } print n, length(a) }'
status: 3
stdout:
1 0
.

=== a table of 300000 keys keeps every key
args: 'BEGIN { for (i = 0; i < 300000; i++) a["k" i] = i; for (k in a) { n++; s += a[k] } print n, s, length(a), a["k299999"] }'
stdout:
300000 44999850000 300000 299999
.

=== a number and its text reach one element; other spellings of it do not
args: 'BEGIN { a[1] = "x"; print a["1"]; a["01"] = "y"; print a[1], a["01"]; x = 0.5 + 0.5; print a[x]; delete a["1"]; print (1 in a), (x in a), length(a); a[1] = "z"; print a["1"]; a[-3] = "m"; print a["-3"]; n = 2^31 * 4; a[n] = "big"; print a["8589934592"] }'
stdout:
x
x y
x
0 0 1
z
m
big
.

=== number subscripts: for-in order of the texts, delete, split and delete of the array
args: 'BEGIN { for (i = 1; i <= 120; i++) a[i] = i; for (i = 1; i <= 120; i++) b[i ""] = i; for (k in a) sa = sa " " k; for (k in b) sb = sb " " k; print (sa == sb); for (i = 1; i <= 120; i += 2) delete a[i]; for (i = 1; i <= 120; i++) if (i in a) n += a[i]; print n, length(a); split("p q r", a); print a[1] a[2] a[3], (4 in a), length(a); delete a; a[2] = "w"; print length(a), a[2], (1 in a) }'
stdout:
1
3660 60
pqr 0 3
1 w 0
.

=== split refilling one array: elements beyond the new count are gone by number too
args: 'BEGIN { for (r = 1; r <= 3; r++) { n = split(r == 2 ? "a b c d" : "x y", t); s = ""; for (i = 1; i <= 4; i++) s = s (i in t ? t[i] : "-"); print n, s } }'
stdout:
2 xy--
4 abcd
2 xy--
.

=== the element reached last is found again only by its own key, and never once removed
args: 'BEGIN { s = "abcdefghijklmnopqrst"; for (i = 0; i <= 20; i++) { k = substr(s, 1, i); a[k] = i; a[k "X"] = -i } for (i = 20; i >= 0; i--) { k = substr(s, 1, i); if (a[k] != i || a[k "X"] != -i || a[k] != i) bad++ } print length(a), bad + 0; k = "key"; c[k] = 1; delete c[k]; print (k in c), length(c); c[k] = 2; d[k] = "d"; print c[k], d[k]; e[1] = "num"; k = "1"; print e[k]; k = "1.0"; print (k in e), length(e); for (k in e) { delete e[k]; print (k in e), length(e) } f["x"]; f["y"]; for (k in f) { delete f; print length(f), (k in f); f[k] = "again" } print length(f), f[k]; split("a b", t); j = 1; x = t[j]; split("c d", t); print t[j]; n = split("e f", t); print t[j], n }'
stdout:
42 0
0 0
2 d
num
0 1
0 0
0 0
1 again
c
e 2
.

=== joined keys: numbers without CONVFMT when whole, keys short and long
args: 'BEGIN { CONVFMT = "%.2g"; a[0.125, 2^53, -3] = 1; for (k in a) { gsub(SUBSEP, ":", k); print k } x = "abcdefghijklmnopqrstuvw"; b[x, "yz"] = 1; b[x "y", "z"] = 2; print length(b), b[x, "yz"], b[x "y", "z"], ((x, "yz") in b); c["abcdefghijk", "lmnopqrstuv"] = 3; c["abcdefghijk", "lmnopqrstuvw"] = 4; print length(c), c["abcdefghijk", "lmnopqrstuv"], c["abcdefghijk" SUBSEP "lmnopqrstuvw"] }'
stdout:
0.12:9007199254740992:-3
2 1 2 1
2 3 4
.

=== split stored by an assignment into an element of its own array
args: '{ t[3] = split($0, t); for (i = 1; i <= 4; i++) printf "%s,", (i in t) ? t[i] : "-"; n = split("x", t); print n, length(t), t[1] }' data
file data:
a b c
d e
f g h i
.
stdout:
a,b,3,-,1 1 x
d,e,2,-,1 1 x
f,g,4,i,1 1 x
.

=== SUBSEP and RS given computed numbers: their string values count
args: 'BEGIN { a[1, 2] = 1; SUBSEP = 1 - 1; a[1, 2] = 2; x = 7; SUBSEP = x * 2; a[1, 2] = 3; for (k in a) { g = k; gsub(/\034/, "^", g); print g, a[k] | "sort" } close("sort"); RS = ""; RS = 1 - 1; print split("p\nq", t, ","), t[1] }'
stdout:
102 2
1142 3
1^2 1
1 p
q
.
