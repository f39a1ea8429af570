# The command line: options, the program text and -f files, operands and
# ARGV, exit statuses, and the form of diagnostics in each phase.

=== no arguments prints the usage line
args:
status: 1
stderr:
usage: awk [-F fs] [-v var=value] [-f progfile | 'prog'] [file ...]
.

=== -version and --version print the version line whatever follows
cmd: ($AWK -version; echo $?; $AWK --version foo 'BEGIN { print "not run" }'; echo $?) | sed 's/^awk version [0-9]\{8\}$/awk version DATE/'
stdout:
awk version DATE
0
awk version DATE
0
.

=== -d alone prints the version line and exits 0
cmd: $AWK -d | sed 's/^awk version [0-9]\{8\}$/awk version DATE/'
stdout:
awk version DATE
.

=== -d traces the start-up on the standard output, -d0 is level 1
cmd: $AWK -d0 'BEGIN { }' x y | grep '^awk version\|^program = \|^argc=\|^errorflag=' | sed 's/[0-9]\{8\}$/DATE/'
stdout:
awk version DATE
program = |BEGIN { }|
argc=3, argv[0]=awk
errorflag=0
.

=== missing option arguments
cmd: for o in -F -f -v; do $AWK $o; echo $?; done; $AWK -F: ; echo $?
stdout:
2
2
2
2
.
stderr:
awk: no field separator
awk: no program filename
awk: no variable name
awk: no program given
.

=== an option value may be the next argument even if it starts with -
args: -F -x '{ print $2 }'
stdin:
a-xb-xc
.
stdout:
b
.

=== an invalid -v text
args: -versionx 'BEGIN { }'
status: 2
stderr:
awk: invalid -v option argument: ersionx
.

=== -v values must be assignments to names
cmd: for v in 1x=2 =3 x 'a b=1' _ok=1; do $AWK -v "$v" 'BEGIN { print "run", _ok }'; echo $?; done
stdout:
2
2
2
2
run 1
0
.
stderr:
awk: invalid -v option argument: 1x=2
awk: invalid -v option argument: =3
awk: invalid -v option argument: x
awk: invalid -v option argument: a b=1
.

=== unknown options are ignored with a warning
cmd: $AWK -x 'BEGIN { print 1 }'
stdout:
1
.
stderr:
awk: unknown option -x ignored
.

=== a misspelt -safe is fatal and runs nothing; --safe is -safe
cmd: for o in -sx -s -safety -sAFE -safe- -Safe --SAFE --safety --safe=1; do $AWK $o 'BEGIN { system("echo ran") }'; echo $?; done; $AWK -safe -sandbox 'BEGIN { print 3 }'; echo $?; $AWK --safe 'BEGIN { system("echo ran") }' 2>&1 | head -1; $AWK --safe 'BEGIN { print ENVIRON["HOME"] "|" }'
stdout:
2
2
2
2
2
2
2
2
2
2
awk: system is unsafe at source line 1
|
.
stderr:
awk: unknown option -sx
awk: unknown option -s
awk: unknown option -safety
awk: unknown option -sAFE
awk: unknown option -safe-
awk: unknown option -Safe
awk: unknown option --SAFE
awk: unknown option --safety
awk: unknown option --safe=1
awk: unknown option -sandbox
.

=== a lone - is the program text
cmd: echo x > f; $AWK - f 2>&1 | head -1; $AWK - f 2>/dev/null; echo $?
stdout:
awk: syntax error at source line 1
2
.

=== -- ends the options
args: -- '{ print "-x" }'
stdin:
a
.
stdout:
-x
.

=== -F t means a tab, escapes are processed, other separators are regular expressions
cmd: printf 'a\tb c\tdttx\n' > in; $AWK -Ft '{ print $2 }' in; $AWK -F '\t' '{ print $3 }' in; $AWK -F tt '{ print $2 }' in
stdout:
b c
dttx
x
.

=== -F wins over -v FS in either order
cmd: $AWK -v FS=: -F, 'BEGIN { print FS }'; $AWK -F, -v FS=: 'BEGIN { print FS }'
stdout:
,
,
.

=== -v values have escapes processed and may look numeric
args: -v 'x=a\tb' -v 'y=a\101b' -v 'z=\q' -v 'w=ab\' -v n=010 -v e= 'BEGIN { print x; print y, z, w; print (n < 9), n, "[" e "]" }'
stdout:
a	b
aAb q ab\
0 010 []
.

=== -v assignments happen before BEGIN, built-in variables adopt them
args: -v FS=: -v OFS=- -v NR=10 '{ $1 = $1; print; print NR }'
stdin:
a:b
.
stdout:
a-b
11
.

=== a newline in a -v value is a syntax error and the program does not run
cmd: $AWK -v "x=$(printf 'a\nb')" 'BEGIN { print "ran" }'; echo $?
stdout:
2
.
stderr:
awk: newline in string a
b... at source line 1
.

=== -v ARGC=1 keeps ARGC and no operand is read
args: -v ARGC=1 '{ print }' f
file f:
from file
.
stdin:
from stdin
.
stdout:
from stdin
.

=== a -v assignment to ARGV or ENVIRON is replaced by the array
args: -v ARGV=x -v ENVIRON=y 'BEGIN { print ARGV[1], length(ARGV), (ENVIRON["HOME"] == "/h") }' op
env HOME=/h
stdout:
op 2 1
.

=== -safe leaves ENVIRON unset
cmd: $AWK -safe 'BEGIN { print ENVIRON["X"] "|" }'; $AWK 'BEGIN { print ENVIRON["X"] "|" }'
env X=1
stdout:
|
1|
.

=== several -f files are read as one text, - is the standard input
args: -f p1 -f - -f empty -f p2
file p1:
BEGIN {
.!
file empty:
.!
file p2:
print "two" }
.
stdin:
print "one";
.
stdout:
one
two
.

=== a -f file that does not exist is reported when it is reached
args: -f nofile
status: 2
stderr:
awk: can't open file nofile
 source line number 1 source file nofile
.

=== a fault in the second -f file reports its line and name
args: -f p1 -f p2
file p1:
BEGIN { x = 1 }
.
file p2:

BEGIN { x = 1 / 0 }
.
status: 2
stderr~:
awk: division by zero
 source line number 2
.

=== ARGV is the command name and the operands
args: -v x=1 -- 'BEGIN { for (i = 0; i < ARGC; i++) printf "%s|", ARGV[i]; print ARGC }' - a=1 ''
stdout:
awk|-|a=1||4
.

=== syntax errors name the function and the -f file, the excerpt comes once
cmd: printf 'BEGIN { x = 1 }\n' > p1; printf '\nfunction f(a) {\n  a = 1 +\n}\n' > p2; $AWK -f p1 -f p2 2>&1 | grep -c 'context is'; $AWK -f p1 -f p2 2>&1 | head -1; $AWK 'function g(b) { return b * }' 2>&1 | head -1
stdout:
1
awk: syntax error at source line 4 in function f source file p2
awk: syntax error at source line 1 in function g
.

=== the exit status is the value given to exit
cmd: $AWK 'BEGIN { exit 3 }'; echo $?; $AWK '{ exit }' </dev/null; echo $?
stdout:
3
0
.

=== a fatal error while the command line is read is one line
args: -v 'x=1' -F
status: 2
stderr:
awk: no field separator
.

=== a fatal error in BEGIN names the source line only
args: -f prog
file prog:
BEGIN {
  x = 1
  y = x / 0
}
.
status: 2
stderr:
awk: division by zero
 source line number 3
.

=== a fatal error on a record names FNR and the file
args: 'FNR == 2 && FILENAME == "g" { x = 1 / 0 }' f g
file f:
1
2
3
.
file g:
a
b
.
status: 2
stderr:
awk: division by zero
 input record number 2, file g
 source line number 1
.

=== the standard input is named by no file
cmd: echo x | $AWK '{ x = 1 / 0 }' -; echo x | $AWK '{ x = 1 / 0 }'; echo $?
stdout:
2
.
stderr:
awk: division by zero
 input record number 1
 source line number 1
awk: division by zero
 input record number 1, file 
 source line number 1
.

=== output is flushed before a fatal message
cmd: $AWK 'BEGIN { printf "partial "; x = 1 / 0 }' 2>&1
status: 2
stdout:
partial awk: division by zero
 source line number 1
.

=== program data quoted in a message is cut after 100 bytes, never inside a character
cmd: x=$(printf '%0200d' 0 | tr 0 x); echo $x > f$x; $AWK "BEGIN { printf \"$x%d\" }"; $AWK "{ \$(-1) }" f$x; $AWK '{ if ($0 ~ ($0 "(")) print }' f$x; $AWK -y$x 'BEGIN { }'; $AWK "function $x() { } BEGIN { $x[1] }" 2>&1 | head -1; LC_ALL=C.UTF-8 $AWK 'BEGIN { r = "a"; for (i = 0; i < 60; i++) r = r "é"; printf r "%d" }'
status: 2
stdout:
awk: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx... is a function, not an array at source line 1
.
stderr:
awk: not enough args in printf(xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...)
 source line number 1
awk: trying to access out of range field -1
 input record number 1, file fxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...
 source line number 1
awk: illegal primary in regular expression xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx... at 
 input record number 1, file fxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...
 source line number 1
awk: unknown option -yxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx... ignored
awk: not enough args in printf(aééééééééééééééééééééééééééééééééééééééééééééééééé...)
 source line number 1
.

# The sanitizers' runtime reserves terabytes of address space and cannot
# start under ulimit -v, so there the case only stands in for the answer.
=== the interpreter's stack leaves room for data under a limit on address space
cmd: if ldd "$AWK" | grep -q libasan; then echo 150000000; else (ulimit -v 1300000; $AWK 'BEGIN { x = sprintf("%150000000s", ""); print length(x) }'); fi
stdout:
150000000
.

=== four syntax errors print three messages and fail with 2
cmd: $AWK 'BEGIN { x = 1 ++ ; y = 2 ++ ; z = 3 ++ ; w = 4 ++ }' 2>&1 >/dev/null | grep -c 'syntax error\|illegal statement'; $AWK 'BEGIN { x = 1 ++ ; y = 2 ++ ; z = 3 ++ ; w = 4 ++ }' 2>/dev/null; echo $?
stdout:
3
2
.

=== unbalanced braces are reported after a syntax error
cmd: for p in 'BEGIN { if (1) { print 1 }' 'BEGIN { {' 'BEGIN { print (1)) }' 'BEGIN { x[1 }'; do $AWK "$p" 2>&1 | grep -v '<<<' | grep '^	'; done
stdout:
	missing }
	2 missing }'s
	extra )
	missing ]
.

=== a long program text and bytes above 127 do not crash
cmd: s=$(head -c 100000 /dev/zero | tr '\0' 'x'); $AWK "BEGIN { $s = 1; print length(\"é\351\") }"
stdout:
3
.
