Record input: record separators, operands and assignments, NR/FNR/FILENAME,
the end of the input, and bad input.

# ---- record separators ----

=== default RS: empty lines are records, last line needs no newline
args: '{ print NR ": [" $0 "]" }'
stdin:
a

b
.!
stdout:
1: [a]
2: []
3: [b]
.

=== a file of only newlines gives empty records
args: '{ n += length($0) } END { print NR, n }'
stdin:




.
stdout:
4 0
.

=== single-byte RS: the trailing newline is a record of its own
args: 'BEGIN { RS = ";" } { print NR "[" $0 "]" }'
stdin:
a;b;
.
stdout:
1[a]
2[b]
3[
]
.

=== single-byte RS is taken literally, even a regex metacharacter
args: 'BEGIN { RS = "." } { print NR, $0 }'
stdin:
a.b..c
.!
stdout:
1 a
2 b
3 
4 c
.

=== RS changed in an action applies to the next record of the same stream
args: 'NR == 1 { RS = ";" } { print "[" $0 "]" }'
stdin:
a
b;c;d
.
stdout:
[a]
[b]
[c]
[d
]
.

=== paragraph mode: leading and repeated blank lines make no empty records
args: 'BEGIN { RS = "" } { print NR ":" $0 "|" NF }'
stdin:



para one
line two



para two

.
stdout:
1:para one
line two|4
2:para two|2
.

=== paragraph mode: last paragraph without a newline, input of newlines only
cmd: printf 'a\nb\n\nc' | $AWK 'BEGIN { RS = "" } { print NR ":" $0 }'; printf '\n\n\n' | $AWK 'BEGIN { RS = "" } END { print NR }'
stdout:
1:a
b
2:c
0
.

=== paragraph mode left and taken up again in the middle of a stream
cmd: printf '\n\na\nb\n\n\n\nc\n\n\nd\n\n\ne f\n' | $AWK 'BEGIN { RS = "" } { print NR ": " $0 "|" NF; if (NR == 2) RS = "\n"; if (NR == 4) RS = "" }'
stdout:
1: a
b|2
2: c|1
3: |0
4: d|1
5: e f|2
.

=== regex RS splits at each match
args: 'BEGIN { RS = "[0-9]+" } { print NR, "[" $0 "]" }'
stdin:
a1b22c
.!
stdout:
1 [a]
2 [b]
3 [c]
.

=== regex RS: the newlines of the separator are not in the records
args: 'BEGIN { RS = "\n\n+" } { print NR "[" $0 "]" }'
stdin:
a


b
c
.
stdout:
1[a]
2[b
c
]
.

=== regex RS: ^ matches only at the start of each file
args: 'BEGIN { RS = "^x" } { print FILENAME, FNR "[" $0 "]" }' f1 f2
file f1:
xaxb
.!
file f2:
xcxd
.!
stdout:
f1 1[]
f1 2[axb]
f2 1[]
f2 2[cxd]
.

=== regex RS with records longer than the reading buffer
cmd: $AWK 'BEGIN { for (i = 0; i < 30000; i++) printf "%s", "abcdefgh" ; printf "XYZ"; for (i = 0; i < 5; i++) printf "q"; print "" }' > big; $AWK 'BEGIN { RS = "XY+Z" } { print NR, length($0) }' big
stdout:
1 240000
2 6
.

=== regex RS of runs of a byte set: runs cut by the reading buffer, a leading separator
cmd: $AWK 'BEGIN { printf "  "; for (i = 0; i < 20000; i++) printf "%s%s", substr("abcdefg", 1, i % 7 + 1), substr("   \n \n ", 1, i % 5 + 1) }' > f; $AWK 'BEGIN { RS = "[ \n]+" } { n++; c += length($0) } END { print n, c }' f
stdout:
20001 79997
.

=== regex RS of runs, short records: NR a string, $0 assigned, FS changed, ARGC a string
cmd: printf 'alpha beta gamma delta epsilon zeta eta theta\n' | $AWK 'BEGIN { RS = "[ \n]+" } NR == 2 { NR = "10" } NR == 12 { $0 = "x" $0 } NR == 13 { FS = "e" } NR == 14 { ARGC = "2" } { print NR, FNR, $1, NF }'
stdout:
1 1 alpha 1
10 2 beta 1
11 3 gamma 1
12 4 xdelta 1
13 5 epsilon 1
14 6 z 2
15 7  2
16 8 th 2
.

=== regex RS of runs: NUL bytes, an RS that also matches empty, RS changing with many other expressions in use
cmd: printf 'a \000b  c\000 d' | $AWK 'BEGIN { RS = "[ \n]+" } { printf "<%s>", $0 } END { print NR }'; printf 'axxbxc' | $AWK 'BEGIN { RS = "x*" } { printf "<%s>", $0 } END { print NR }'; printf 'a;b c,,d e;f g' | $AWK 'BEGIN { RS = "[;,]+" } { printf "<%s>", $0; RS = (NR % 2) ? "[ ]+" : "[;,]+"; for (i = 0; i < 200; i++) k += $0 ~ ("q" i) } END { print NR, k + 0 }'
stdout:
<a><b><c><><d>5
<a><b><c>3
<a><b><c><d><e><f><g>7 0
.

=== RS and FS changed between records: to another text and back, to the same text, copied and edited, read by getline
cmd: printf 'a:1 b:2\nc:3 d:4 e:5\nf:6;g:7;h:8 i:9\n' | $AWK 'BEGIN { RS = "[ \n]+" } { print NR, $1, (RS == "[ \n]+"), length(RS), "[" FS "]"; if (NR == 2) RS = "[;\n]+"; if (NR == 4) { x = RS; RS = "[ \n]+"; sub(/;/, ",", x); print x }; FS = (NR % 2) ? ":" : " "; if (NR == 5) { RS = RS; FS = FS FS } }'; printf 'a b c d e f g\n' | $AWK 'BEGIN { RS = "[ \n]+" } { printf "%s|", $0; if (NR == 2) getline RS; if (NR == 4) { getline FS; print "[" FS "]" } } END { print NR, RS, FS }'
stdout:
1 a:1 1 5 [ ]
2 b 1 5 [:]
3 c:3 0 5 [ ]
4 f 0 5 [:]
[,
]+
5 g:7;h:8 1 5 [ ]
6 i:9 1 5 [::]
a|b|d e f g
|[ ]
4 c  
.

=== FS and RS changed other than by plain assignment: to a number, by sub, through SYMTAB, as a for-in variable
args: 'NR == 1 { FS = 1 } NR == 2 { sub(/1/, ":", FS) } NR == 3 { SYMTAB["FS"] = " " } NR == 4 { split("x", t); for (FS in t) ; } { print $1 }' data
file data:
a1b c
d1e:f
g:h i
j k
l m
.
stdout:
a1b
d
g
j
l m
.

=== a number in FS or RS separates by its text under the CONVFMT of each record
cmd: printf 'a12.5b12xc' | $AWK 'BEGIN { RS = 12.5 } NR == 1 { CONVFMT = "%.0f" } { print NR ": " $0 }'; printf 'a12.5b12c\nd12e\n' | $AWK 'BEGIN { FS = 12.5 } NR == 1 { CONVFMT = "%.0f" } { print $1 "|" $2 }'
stdout:
1: a
2: b
3: xc
a|b12c
d|e
.

=== records read between getline calls, for a single-byte and a regex RS
cmd: printf 'a b c d e\n' | $AWK 'BEGIN { RS = "[ \n]+" } { getline x; print NR, FNR, $0, x; getline; print NR, $0 }'; printf 'a\nb\nc\n' | $AWK '{ getline x; print NR, $0, x }'
stdout:
2 2 a b
3 c
5 5 d e
5 d
2 a b
3 c b
.

=== ARGC lowered while a file is read ends the input at the next record
cmd: $AWK '{ print FILENAME, $0; ARGC = 1 }' f1 f1; $AWK 'BEGIN { RS = "[ \n]+" } { print FILENAME, $0; ARGC = 1 }' f1 f1
file f1:
one
two
.
stdout:
f1 one
f1 one
.

# ---- operands ----

=== FILENAME, NR and FNR across files; FILENAME is empty in BEGIN
args: 'BEGIN { print "[" FILENAME "]" } { print FILENAME, NR, FNR, $0 } END { print FILENAME, NR, FNR }' f1 f2
file f1:
a
b
.
file f2:
c
.
stdout:
[]
f1 1 1 a
f1 2 2 b
f2 3 1 c
f2 3 1
.

=== operand assignments: before the first file after BEGIN, between files, after the last before END
args: 'BEGIN { print "begin [" n "]" } { print n, $0 } END { print "end", n }' n=1 f1 n=2 f2 n=3
file f1:
a
.
file f2:
b
.
stdout:
begin []
1 a
2 b
end 3
.

=== operand assignments only: the input is stdin
args: '{ print x $0 }' x=1
stdin:
a
.
stdout:
1a
.

=== FS assigned by an operand splits the next file's first record
args: '{ print $1 }' f1 FS=: f2
file f1:
a:b c
.
file f2:
d:e f
.
stdout:
a:b
d
.

=== an assigned value that looks numeric is a number
args: '{ print (x < 10) }' x=9.0
stdin:
r
.
stdout:
1
.

=== ARGV edits in BEGIN: emptied operand, added operand, all deleted
cmd: $AWK 'BEGIN { ARGV[1] = "" } { print FILENAME, $0 }' f1 f2; $AWK 'BEGIN { ARGV[ARGC] = "f1"; ARGC++ } { print FILENAME, $0 }' f2; echo in | $AWK 'BEGIN { for (i = 1; i < ARGC; i++) delete ARGV[i] } { print "[" FILENAME "]", $0 }' f1 f2
file f1:
one
.
file f2:
two
.
stdout:
f2 two
f2 two
f1 one
[] in
.

=== ARGC lowered in BEGIN drops the later operands
args: 'BEGIN { ARGC = 2 } { print }' f1 f2
file f1:
one
.
file f2:
two
.
stdout:
one
.

=== "-" among the operands reads the standard input there
args: '{ print FILENAME, $0 }' f1 - f1
file f1:
x
.
stdin:
y
.
stdout:
f1 x
- y
f1 x
.

=== nextfile skips the rest of a file; FNR restarts
args: 'FNR == 2 { nextfile } { print FILENAME, FNR, $0 }' f1 f2
file f1:
1
2
3
.
file f2:
4
5
.
stdout:
f1 1 1
f2 1 4
.

=== nextfile on the standard input ends the input
args: '{ print; nextfile } END { print NR }'
stdin:
a
b
.
stdout:
a
1
.

# ---- the end of the input ----

=== END sees the last record and splits it with the FS in force at the end
args: '{ FS = ":" } END { print $0; print $1; print NF }'
stdin:
a:b c
d:e f
.
stdout:
d:e f
d
2
.

=== FS set in an action splits from the next record on
args: '{ FS = ":" } { print $1 }'
stdin:
a:b c
d:e f
.
stdout:
a:b
d
.

=== getline var reads the main input and counts NR; plain getline sets $0
args: 'NR == 1 { getline x; print "x=" x, NR; getline; print $2, NR, FNR }'
stdin:
l1
l2
l3 w3
.
stdout:
x=l2 2
w3 3 3
.

=== getline at the end of the input returns 0 and keeps $0
args: '{ r = getline; print r, $0 }'
stdin:
a
.
stdout:
0 a
.

=== a record that is a number compares numerically
args: '$0 > 5 { print "big", $0 }'
stdin:
10
10x
 7 
.
stdout:
big 10
big  7 
.

# ---- bad input ----

=== a directory operand cannot be opened
args: '{ print }' .
status: 2
stderr~:
awk: can't open file \.
 source line number \d+
.

=== a missing file is fatal after the earlier files were read
args: '{ print }' f1 nosuch
file f1:
a
.
status: 2
stdout:
a
.
stderr~:
awk: can't open file nosuch
 input record number 1, file nosuch
 source line number \d+
.

=== NUL bytes in the data do not lose records; a regular-expression RS ends a record at one
cmd: printf 'a\000b\nc\000\000\n\000\nd' | $AWK '{ n++ } END { print n, NR }'; printf 'x\000y;z' | $AWK 'BEGIN { RS = ";+" } { n++ } END { print n }'
stdout:
4 4
3
.
stderr:
awk: input record 1 of standard input holds a NUL byte; text after it is ignored
 input record number 1, file 
 source line number 1
.

=== a 100 MB record without a newline is read whole
cmd: head -c 100000000 /dev/zero | tr '\000' x | $AWK '{ n = length($0) } END { print NR, n, NF }'
stdout:
1 100000000 1
.

=== many records from a pipe
cmd: $AWK 'BEGIN { for (i = 1; i <= 200000; i++) print i }' | $AWK '{ s += $1 } END { print NR, s }'
stdout:
200000 20000100000
.

=== a record holding a NUL byte is cut there with one warning per input file, under --csv too
cmd: printf 'a\nb\0c\nd\0e\n' > bin; printf 'x\0y\n' > bin2; $AWK '{ print NR ": " $0 }' bin bin2 bin; printf 'a\nb\0c\n' | $AWK '{ print NR ": " $0 }'; $AWK 'BEGIN { while ((getline l < "bin") > 0) print l; "cat bin2" | getline l; print l }'; $AWK 'BEGIN { RS = "\0" } { print NR ": " $0 }' bin; $AWK --csv '{ print NR ": " $0 }' bin
stdout:
1: a
2: b
3: d
4: x
5: a
6: b
7: d
1: a
2: b
a
b
d
x
1: a
b
1: a
2: b
3: d
.
stderr:
awk: input record 2 of bin holds a NUL byte; text after it is ignored
 input record number 2, file bin
 source line number 1
awk: input record 1 of bin2 holds a NUL byte; text after it is ignored
 input record number 1, file bin2
 source line number 1
awk: input record 2 of bin holds a NUL byte; text after it is ignored
 input record number 2, file bin
 source line number 1
awk: input record 2 of standard input holds a NUL byte; text after it is ignored
 input record number 2, file 
 source line number 1
awk: input record 2 of bin holds a NUL byte; text after it is ignored
 source line number 1
awk: input record 1 of cat bin2 holds a NUL byte; text after it is ignored
 source line number 1
awk: input record 1 of bin holds a NUL byte; text after it is ignored
 input record number 1, file bin
 source line number 1
awk: input record 2 of bin holds a NUL byte; text after it is ignored
 input record number 2, file bin
 source line number 1
.

=== messages name the standard input alike, as "-", by getline < "-" and under --csv
cmd: printf 'a\000b\n' | $AWK '{ print }' -; printf 'a\000b\n' | $AWK 'BEGIN { getline l < "-"; print l }'; printf '"x' | $AWK --csv '{ print NF }' -; printf 'one\ntwo\n' > data; LD_PRELOAD="${AWK%/*}/readfail.so" ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" READFAIL_NAME=data READFAIL_BYTES=6 $AWK '{ print NR ": " $0 }' - < data; echo $?
stdout:
a
a
1
1: one
2
.
stderr:
awk: input record 1 of standard input holds a NUL byte; text after it is ignored
 input record number 1
 source line number 1
awk: input record 1 of standard input holds a NUL byte; text after it is ignored
 source line number 1
awk: unterminated quoted field in input record 1 of standard input
 source line number 1
awk: read error on standard input
 input record number 1
 source line number 1
.

=== the length of $0 and of a getline variable follow each record, and $0 lasts into END
cmd: printf 'abcdef\nxy\n' | $AWK '{ n = length($0); getline line < "f"; print n, length(line), length() } END { print length($0), $0 }'
file f:
1234567890
x
.
stdout:
6 10 6
2 1 2
2 xy
.
