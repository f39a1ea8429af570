Fields: splitting for every kind of FS, numeric fields, assigning fields and
NF, rebuilding $0 with OFS, and out-of-range fields.

# ---- splitting ----

=== default FS: runs of blanks, tabs and newlines; other white space is field text
cmd: printf ' \t a \t b \t \n   \n\t\n\na\rb\fc d\n' | $AWK '{ printf "%d:", NF; for (i = 1; i <= NF; i++) printf " %d", length($i); print "" }'
stdout:
2: 1 1
0:
0:
0:
2: 5 1
.

=== single-byte FS: every separator ends a field
args: -F: '{ printf "%d:", NF; for (i = 1; i <= NF; i++) printf "[%s]", $i; print "" }'
stdin:
a:b:
:a

a::b
::
abc
.
stdout:
3:[a][b][]
2:[][a]
0:
3:[a][][b]
3:[][][]
1:[abc]
.

=== tab FS keeps empty fields between adjacent tabs
args: -F '\t' '{ print NF, "[" $2 "]", $3 }'
stdin:
a		b
.
stdout:
3 [] b
.

=== single-byte FS is literal, even a regex metacharacter
cmd: echo 'a|b.c' | $AWK -F'|' '{ print $1, $2 }'; echo 'a|b.c' | $AWK 'BEGIN { FS = "." } { print $1, $2, NF }'; echo 'a+b' | $AWK -F+ '{ print $2 }'
stdout:
a b.c
a|b c 2
b
.

=== FS of two or more bytes is a regular expression
args: '{ printf "%d:", NF; for (i = 1; i <= NF; i++) printf "[%s]", $i; print "" }' FS=ab f1 FS='[,;]+' f2 FS=' +' f3
file f1:
xabyabz
ab
.
file f2:
a,;b
,a
a,,
.
file f3:
 a  b
.
stdout:
3:[x][y][z]
2:[][]
2:[a][b]
2:[][a]
2:[a][]
3:[][a][b]
.

=== regex FS anchored with ^ matches only at the start of the record
args: 'BEGIN { FS = "^x" } { print NF, $1 "|" $2 }'
stdin:
xaxb
.
stdout:
2 |axb
.

=== empty FS: one field per character
args: 'BEGIN { FS = "" } { printf "%d:", NF; for (i = 1; i <= NF; i++) printf "[%s]", $i; print "" }'
stdin:
abc

a b
.
stdout:
3:[a][b][c]
0:
3:[a][ ][b]
.

=== empty FS counts a multibyte character as one field
env LC_ALL=C.UTF-8
args: 'BEGIN { FS = "" } { print NF, $2, $3 }'
stdin:
aéz
.
stdout:
3 é z
.

=== empty FS: an invalid multibyte sequence is one field per byte
env LC_ALL=C.UTF-8
cmd: printf 'a\377\303z\n' | $AWK 'BEGIN { FS = "" } { print NF, length($2), $4 }'
stdout:
4 1 z
.

=== paragraph mode: newline separates fields as well as a single-byte FS
args: 'BEGIN { RS = ""; FS = ":" } { print NF; for (i = 1; i <= NF; i++) print "[" $i "]" }'
stdin:
a:b
c

d
.
stdout:
3
[a]
[b]
[c]
1
[d]
.

=== a field that looks numeric is a number and keeps its text
args: '{ print $1, $1 + 0, ($1 == 10), ($2 < 9), ($3 == 0) }'
stdin:
10.0 10 abc
.
stdout:
10.0 10 1 0 0
.

=== texts with a second point are strings; a digit as FS is not part of a field's number
cmd: echo '192.168.1.1 1.5. 10.25 1..2' | $AWK '{ print ($1 < 2), ($2 < 2), ($3 < 2), ($4 < 2) }'; echo '1.25.3' | $AWK -F5 '{ print $1 + 0, ($1 < 1.21), $2 + 0 }'; echo '1235' | $AWK -F3 '{ print $1 + 0, ($1 < 2), $2 + 0 }'
stdout:
1 1 0 1
1.2 1 0.3
12 0 5
.

=== fields left over from a longer record are emptied
args: '{ print NF, "[" $3 "]" }'
stdin:
a b c d
e f
.
stdout:
4 [c]
2 []
.

=== a record of many fields
cmd: $AWK 'BEGIN { for (i = 1; i <= 100000; i++) printf "%d ", i; print "" }' | $AWK '{ print NF, $NF, $50000, $(NF+1) "|" }'
stdout:
100000 100000 50000 |
.

# ---- assigning fields, NF and $0 ----

=== assigning a field beyond NF extends the record
args: '{ $5 = "x"; print; print NF, "[" $4 "]" }'
stdin:
a b c
.
stdout:
a b c  x
5 []
.

=== $(NF + 2) raises NF by 2 with an empty field between
args: 'BEGIN { OFS = "-" } { $(NF + 2) = "x"; print; print NF }'
stdin:
a b
.
stdout:
a-b--x
4
.

=== NF assigned: growing adds empty fields, shrinking drops them, 0 empties $0
args: 'BEGIN { OFS = "-" } { NF = 5; print; NF = 2; print $0 "|" $3 "|"; NF = 0; print "[" $0 "]"; $3 = "c"; print; print NF }'
stdin:
a b c d
.
stdout:
a-b-c-d-
a-b||
[]
--c
3
.

=== a numeric field is rebuilt with CONVFMT; reading a far field changes nothing
args: '{ $2 = 3.14159265; print; print "[" $100 "]", NF; print }'
stdin:
a b c
.
stdout:
a 3.14159 c
[] 3
a 3.14159 c
.

=== $1 = $1 rebuilds with OFS; OFS assigned afterwards rebuilds with the old one first
args: '{ $1 = $1; OFS = "-"; print; $1 = $1; print }'
stdin:
a   b	c
.
stdout:
a b c
a-b-c
.

=== assigning $0 splits again with the current FS
args: '{ $0 = "p q r"; print NF; FS = ":"; $0 = "x:y z"; print NF, $1 }'
stdin:
a
.
stdout:
3
2 x
.

=== rebuilding after a numeric assignment
args: 'BEGIN { FS = OFS = "," } { $2 = $2 * 2 } 1'
stdin:
a,21,c
b,1.5,
.
stdout:
a,42,c
b,3,
.

=== a record as read can be a number; rebuilt, it is a string
args: '{ print ($0 == 10); $1 = $1; print ($0 == 10) } END { getline; print ($0 == 10), $0 }'
stdin:
10.0
.
stdout:
1
0
0 10.0
.

=== fields read in END come from the last record
args: 'END { print NF, $2 }'
stdin:
a b
c d e
.
stdout:
3 d
.

# ---- out of range ----

=== NF = -1 is fatal
args: '{ NF = -1 }'
stdin:
a
.
status: 2
stderr~:
awk: cannot set NF to a negative value
 input record number 1, file 
 source line number 1
.

=== a negative field number is fatal
args: '{ print $(-1) }'
stdin:
a
.
status: 2
stderr~:
awk: trying to access out of range field -1
 input record number 1, file 
 source line number 1
.

=== field numbers at and beyond 2^31 - 1 are refused, not allocated
cmd: echo a | $AWK '{ print $(2^31) }'; echo "status $?"; echo a | $AWK '{ x = $(2^31 - 1) }'; echo "status $?"; echo a | $AWK '{ NF = 2^31 - 1 }'; echo "status $?"
stdout:
status 2
status 2
status 2
.
stderr~:
awk: trying to access out of range field .*
 input record number 1, file 
 source line number 1
awk: out of space creating 2147483647 fields
 input record number 1, file 
 source line number 1
awk: out of space creating 2147483647 fields
 input record number 1, file 
 source line number 1
.

=== an FS that is not a valid regular expression is fatal when splitting
args: 'BEGIN { FS = "a(b" } { print $1 }'
stdin:
a(b c
.
status: 2
stderr~:
awk: syntax error in regular expression a\(b at .*
 input record number 1, file 
 source line number 1
.

=== a field held across an assignment of a number to $0 is assigned without looping
args: '{ sub(/b/, ($0 = 1) ? "" : "", $2); print } { $0 = 7; SYMTAB["NF"] = 2; print; print NF } { gsub(/b/, ($0 = NR) ? "x" : "y", $2); print NF }'
stdin:
a b c
.
stdout:
1
7 
2
1
.
