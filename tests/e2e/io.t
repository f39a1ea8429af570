# Output streams, pipes, getline in all its forms, close and fflush.

=== print writes OFS between items and ORS after, numbers through OFMT not CONVFMT
args: 'BEGIN { OFS = "-"; ORS = "|\n"; CONVFMT = "%.2f"; OFMT = "%.3f"; x = 3.14159; print "a", x, 10, (x ""); print }'
stdout:
a-3.142-10-3.14|
|
.

=== OFS and ORS holding a number print its text, to standard output and to a file
args: 'BEGIN { OFS = 7; x = 0.5; ORS = x; print "a", "b"; OFS = "-"; ORS = 10; print "c", "d" > "/dev/stdout" }'
stdout:
a7b0.5c-d10
.!

=== print > then print >> on one name share one stream
cmd: $AWK 'BEGIN { print "a" > "f"; print "b" >> "f"; print "c" > "f" }' && cat f
stdout:
a
b
c
.

=== print >> then print > reuses the appending stream without truncating
cmd: $AWK 'BEGIN { print "x" >> "f"; print "y" > "f" }' && cat f
file f:
old
.
stdout:
old
x
y
.

=== a file reopened with > after close is truncated again
cmd: $AWK 'BEGIN { print "x" > "f"; close("f"); print "y" > "f" }' && cat f
stdout:
y
.

=== output and input on one name are two streams; redirected print is flushed
args: 'BEGIN { print "a" > "f"; getline x < "f"; print x; print "b" > "f"; getline x < "f"; print x }'
stdout:
a
b
.

=== output of print | cmd comes after the program's own output
args: 'BEGIN { print "z" | "sort"; print "y" | "sort"; print "first" }'
stdout:
first
y
z
.

=== opening a stream flushes standard output; close waits for the command
args: 'BEGIN { print "1"; print "2" | "cat"; close("cat"); print "3" }'
stdout:
1
2
3
.

=== commands run through the shell, getline from a command flushes standard output first
cmd: $AWK 'BEGIN { print "1"; while (("echo 2 >&2; echo" | getline x) > 0); print "3" }' 2>&1
stdout:
1
2
3
.

=== cmd | getline reads line after line, then returns 0; NR is unchanged
args: 'BEGIN { c = "echo a; echo b"; for (i = 0; i < 3; i++) { r = (c | getline x); print r, x, NR } }'
stdout:
1 a 0
1 b 0
0 b 0
.

=== a command closed after reading starts afresh
args: 'BEGIN { "echo a; echo b" | getline x; close("echo a; echo b"); "echo a; echo b" | getline y; print x, y }'
stdout:
a a
.

=== getline from a missing file returns -1 and leaves the target alone
args: 'BEGIN { x = "keep"; r = (getline x < "missing"); print r, x; print (getline < "missing") }'
stdout:
-1 keep
-1
.

=== getline var < file: numeric lines become numeric strings
args: 'BEGIN { while ((getline v < "nums") > 0) print v, (v < 9), NR }'
file nums:
10
9abc
 3.0 
.
stdout:
10 0 0
9abc 0 0
 3.0  1 0
.

=== getline < file without a target sets $0 and its fields, not NR
args: 'BEGIN { getline < "f"; print $2, NF, NR; getline < "f"; print $0, NF }'
file f:
a b c
d
.
stdout:
b 3 0
d 1
.

=== getline and getline var on the main input advance NR and FNR
args: 'NR == 1 { getline; print "got", $0, NR, FNR; getline x; print "x", x, NR, $0 } END { print NR }'
stdin:
1
2
3
4
.
stdout:
got 2 2 2
x 3 3 2
4
.

=== getline at the end of the main input returns 0 and keeps $0
args: '{ r = getline; print r, $0; r = getline x; print r, x }'
stdin:
a
.
stdout:
0 a
0 
.

=== getline < "-" and getline < "/dev/stdin" read the standard input
args: 'BEGIN { getline a < "-"; getline b < "/dev/stdin"; getline c < "-"; print a, b, c }'
stdin:
p
q
r
.
stdout:
p q r
.

=== the standard streams are reached by their names
cmd: $AWK 'BEGIN { print "out" > "/dev/stdout"; print "err" > "/dev/stderr"; print "more" >> "/dev/stdout" }' 2>/dev/null
stdout:
out
more
.

=== close of an unknown name is -1; close of a command is 0 whatever its status
args: 'BEGIN { print close("nope"); c = "cat >/dev/null; exit 3"; print "x" | c; print close(c); c | getline; print close(c) }'
stdout:
-1
0
0
.

=== close of /dev/stdout returns 0 and later output is discarded
cmd: $AWK 'BEGIN { print "before"; r = close("/dev/stdout"); print "after"; print r > "/dev/stderr" }'
stdout:
before
.
stderr:
0
.

=== more streams than the table first holds
args: 'BEGIN { for (i = 1; i <= 45; i++) print i > ("f" i); for (i = 1; i <= 45; i++) { getline x < ("f" i); s += x }; print s }'
stdout:
1035
.

=== fflush of everything, of a known name and of an unknown one
args: 'BEGIN { print "x" > "f"; print fflush(), fflush(""), fflush("f"), fflush("/dev/stdout"), fflush("nope") }'
stdout:
0 0 0 0 -1
.

=== an empty file name is fatal, after earlier output
args: 'BEGIN { print "before"; print "x" > "" }'
status: 2
stdout:
before
.
stderr:
awk: null file name in print or getline
 source line number 1
.

=== an output file that cannot be opened is fatal, with the input position
args: 'NR == 2 { print "x" > "nodir/f" }' data
file data:
a
b
.
status: 2
stderr:
awk: can't open file nodir/f
 input record number 2, file data
 source line number 1
.

=== a write error on standard output is fatal
cmd: $AWK 'BEGIN { print "x" }' > /dev/full
status: 2
stderr~:
awk: write error on /dev/stdout
 source line number 1
.

=== a write error on a file is fatal at once
cmd: $AWK 'BEGIN { print "x" > "/dev/full"; print "not reached" }'
status: 2
stderr:
awk: write error on /dev/full
 source line number 1
.

=== a read error part-way through the main input is fatal, the record it cut unused, under every kind of RS and --csv
cmd: printf 'one\ntwo\nthree\n' > data; for o in '-v RS=\n' '-v RS=t+' '-v RS=' --csv; do LD_PRELOAD="${AWK%/*}/readfail.so" ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" READFAIL_NAME=data READFAIL_BYTES=6 $AWK $o '{ print NR ": " $0 } END { print "end" }' data; echo $?; done
stdout:
1: one
2
1: one

2
2
1: one
2
.
stderr:
awk: read error on data
 input record number 1, file data
 source line number 1
awk: read error on data
 input record number 1, file data
 source line number 1
awk: read error on data
 source line number 1
awk: read error on data
 input record number 1, file data
 source line number 1
.

=== a read error makes getline < file and cmd | getline return -1
cmd: printf 'one\ntwo\nthree\n' > data; export LD_PRELOAD="${AWK%/*}/readfail.so" ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" READFAIL_BYTES=6; READFAIL_NAME=data $AWK 'BEGIN { while ((r = (getline line < "data")) > 0) n++; print n, r, line }'; READFAIL_NAME=pipe: $AWK 'BEGIN { while ((r = ("cat data" | getline)) > 0) n++; print n, r, $0 }'
stdout:
1 -1 one
1 -1 one
.

=== a program file or input file that cannot be read is fatal
cmd: $AWK -f /proc/self/mem; echo $?; $AWK '{ print }' /proc/self/mem; echo $?
stdout:
2
2
.
stderr:
awk: read error on /proc/self/mem
 source line number 1 source file /proc/self/mem
awk: read error on /proc/self/mem
 source line number 1
.

=== output into a pipe closed early ends quietly
cmd: $AWK 'BEGIN { for (i = 0; i < 2000000; i++) print i }' | head -1
stdout:
0
.

=== even when the caller ignores SIGPIPE
cmd: trap '' PIPE; $AWK 'BEGIN { for (i = 0; i < 2000000; i++) print i }' | head -1; echo done
stdout:
0
done
.

=== a command started later does not hold an earlier command's pipe open
cmd: $AWK 'BEGIN { print "b" | "sort"; print "a" | "sort"; print "x" | "cat > out"; close("sort"); print "y" }' && cat out
stdout:
a
b
y
x
.

=== print whose items close its own stream writes to the stream opened again
cmd: $AWK 'BEGIN { print "a", close("f"), "b" > "f" }' && cat f
stdout:
0 b
.

=== print and printf to standard output keep their order, redirected to /dev/stdout or not
args: 'BEGIN { print "a"; print "b" > "/dev/stdout"; printf "c\n"; printf "d\n" > "/dev/stdout"; print "e"; printf "f\n" >> "/dev/stdout"; print "g" }'
stdout:
a
b
c
d
e
f
g
.

=== exit in END: the program's output, then the commands' output as their pipes close
args: 'BEGIN { print "z" | "sort"; print "first" } END { print "last"; exit 1; print "never" }'
status: 1
stdout:
first
last
z
.

=== more output than a buffer holds, then system, a warning and a pipe, all on one stream
cmd: $AWK 'BEGIN { for (i = 0; i < 20000; i++) print i; system("echo sys"); print log(-1); print "p" | "cat"; close("cat"); print "end" }' 2>&1 | tail -n 8
stdout:
19998
19999
sys
awk: log argument out of domain
 source line number 1
1
p
end
.
