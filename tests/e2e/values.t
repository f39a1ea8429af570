# Values: number/string conversion and its cache, the number test, field
# and record side effects of assignment, built-in variables, ARGV, ENVIRON,
# SYMTAB and the traversal order the hash tables give.

=== a string that is a number keeps its text
args: 'BEGIN { x = "3.0"; y = x + 0; print x, y; z = " 12 "; print z + 0, "[" z "]" }'
stdout:
3.0 3
12 [ 12 ]
.

=== CONVFMT conversions are cached until CONVFMT is assigned again
args: 'BEGIN { x = 0.1; CONVFMT = "%.2f"; s = x ""; print s; CONVFMT = "%.2f"; print x ""; CONVFMT = "%.6g"; print x ""; CONVFMT = "%.3f"; print x "" }'
stdout:
0.10
0.10
0.1
0.100
.

=== integral values ignore the formats and print with 30 digits
args: 'BEGIN { OFMT = "%.2f"; CONVFMT = "%.2f"; print 2^53; print 1e30; print 3.0; print 2^53 ""; print -0; print 123456789012 ""; print -2^63 }'
stdout:
9007199254740992
1.00000000000000001988462483866e+30
3
9007199254740992
0
123456789012
-9223372036854775808
.

=== OFMT for output, CONVFMT for strings
args: 'BEGIN { OFMT = "%.2f"; x = 3.14159; print x; print x ""; print x; y = x + 0; print y, y ""; z = x; print z }'
stdout:
3.14
3.14159
3.14
3.14 3.14159
3.14159
.

=== formats convert as printf does a number; without exactly one conversion, %.6g
args: 'BEGIN { x = 3.14159265; CONVFMT = "%s"; print x ""; CONVFMT = "%d"; print x ""; CONVFMT = "%e%e"; print x ""; OFMT = "%c"; print x; OFMT = "%*g"; print x; CONVFMT = "[%.3e]"; print x ""; CONVFMT = "%5.1f%%"; print x "" }'
stdout:
3.14159
3
3.14159

3.14159
[3.142e+00]
  3.1%
.

=== a numeric CONVFMT is the default format
args: 'BEGIN { x = 0.5; CONVFMT = 7; print x ""; CONVFMT = "%.3f"; print x "" }'
stdout:
0.5
0.500
.

=== which texts are numbers
args: 'BEGIN { print "0x1A" + 0, "1e999" + 0, "inf" + 0, "+inf" + 0, "-inf" + 0, "-nan" + 0, "+nan" + 0, "12abc" + 0, "abc" + 0, "" + 0, ".5" + 0, "+.5e1" + 0, "1e-999" + 0 }'
stdout:
26 0 0 +inf -inf -nan +nan 12 0 0 0.5 5 0
.

=== input fields that look numeric compare as numbers
args: '{ print ($1 < $2), ($1 == $3) }'
stdin:
10 9 1e1
abc abd 10
0x10 9 16
.
stdout:
0 1
1 0
0 1
.

=== assigning past NF extends the record
args: '{ $5 = "x"; print NF; print; print "[" $4 "]" }'
stdin:
a b c
.
stdout:
5
a b c  x
[]
.

=== assigning OFS rebuilds $0 with the old OFS first
args: '{ $1 = $1; OFS = "-"; print; $1 = $1; print }'
stdin:
a b c
.
stdout:
a b c
a-b-c
.

=== assigning NF truncates
args: '{ NF = 2; print; print NF; $0 = "p q r s"; print NF; NF = "3"; print }'
stdin:
a b c d
.
stdout:
a b
2
4
p q r
.

=== NF cannot be negative
args: '{ NF = -1 }'
stdin:
a
.
status: 2
stderr:
awk: cannot set NF to a negative value
 input record number 1, file 
 source line number 1
.

=== huge field numbers and NF values stay defined
args: '{ x = $(2^40); print "[" x "]" }'
stdin:
a
.
status: 2
stderr~:
awk: trying to access out of range field .*
 input record number 1, file 
 source line number 1
.

=== assigning to an array name is fatal
args: 'BEGIN { x[1] = 1; x = 2 }'
status: 2
stderr:
awk: can't assign to x; it's an array name.
 source line number 1
.

=== built-in variables and their defaults
args: 'BEGIN { printf "[%s][%s][%s][%s][%s][%s]", FS, OFS, OFMT, CONVFMT, FILENAME, length(SUBSEP); print NF, NR, FNR, RSTART, RLENGTH, (RS == "\n"), (ORS == "\n"), (SUBSEP == "\034") }'
stdout:
[ ][ ][%.6g][%.6g][][1]0 0 0 0 0 1 1 1
.

=== SYMTAB holds the global variables themselves
args: 'BEGIN { x = 5; print SYMTAB["x"]; SYMTAB["y"] = 3; print y + 1; SYMTAB["NR"] = 7; print NR }'
stdout:
5
4
7
.

=== ARGV and ARGC from the operands
args: 'BEGIN { for (i = 0; i < ARGC; i++) print i, ARGV[i]; print (ARGV[3] < 5), (ARGV[4] < 5) }' a b=1 10 1x
stdout:
0 awk
1 a
2 b=1
3 10
4 1x
0 1
.

=== ENVIRON from the environment
cmd: env A=1=2 N=42 S=1x E= $AWK 'BEGIN { print ENVIRON["A"], (ENVIRON["N"] < 5), (ENVIRON["S"] < 5), ("E" in ENVIRON), "[" ENVIRON["E"] "]" }'
stdout:
1=2 0 1 1 []
.

=== traversal order follows the buckets and their chains
args: 'BEGIN { for (i = 1; i <= 5; i++) a[i]; for (k in a) printf "%s ", k; print ""; b[1]; b[21]; b[2]; b[58]; for (k in b) printf "%s ", k; print "" }'
stdout:
2 3 4 5 1 
2 58 21 1 
.

=== traversal order after the table grows
args: 'BEGIN { for (i = 1; i <= 120; i++) a[i]; for (k in a) printf "%s ", k; print "" }'
stdout:
22 23 24 25 26 27 28 29 90 91 92 93 94 95 96 97 98 99 100 101 102 103 104 30 105 31 106 32 107 33 108 34 109 35 36 37 38 39 1 2 3 4 5 6 7 110 8 111 9 112 113 114 40 115 41 116 42 117 43 118 44 119 45 46 47 48 49 120 50 51 52 53 54 55 56 57 58 59 60 61 62 63 64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 10 11 12 13 14 15 16 17 18 19 80 81 82 83 84 85 86 87 88 89 20 21 
.

=== keys are compared as bytes
args: 'BEGIN { a["A"] = 1; a["a"] = 2; a["1"] = 3; a["01"] = 4; a["\351"] = 5; n = 0; for (k in a) n++; print n, a["A"], a["a"], a["1"], a["01"], a[1], a["\351"] }'
stdout:
5 1 2 3 4 3 5
.

=== adjacent string constants join
args: 'BEGIN { x = "ab" "cd"; print x, length(x) }'
stdout:
abcd 4
.

=== an element removed while an expression holds it reads as empty
args: 'function f() { delete b; return 1 } BEGIN { a[1] = 5; print (a[1] == split("x y", a)), a[1]; b[1] = "s"; print index(b[1], split("p", b)) "|" substr(b[1], f()) "|" length(b) }'
stdout:
0 x
0||0
.

=== a number assigned to CONVFMT or OFMT is no format: conversions fall back
args: 'BEGIN { CONVFMT = "%.2f"; x = 3.14159; y = x ""; CONVFMT = 1; print x ""; OFMT = "%.1f"; print x; OFMT = 2; print x }'
stdout:
3.14159
3.1
3.14159
.
