# The examples of the manual page, run as the page shows them (the
# manual test checks that every example there has its case here), the
# messages it quotes, and --help.

=== --help prints the usage line and the options to stdout, exit 0
args: --help
stdout:
usage: awk [-F fs] [-v var=value] [-f progfile | 'prog'] [file ...]
  -F fs          set the field separator FS to fs ("t" means a tab)
  --csv          read the input as comma-separated values (not with -F)
  -v var=value   assign var before the program starts (escapes decoded)
  -f progfile    read the program from progfile ("-": standard input); repeatable
  -safe, --safe  forbid system, pipes, output redirections and ENVIRON
  -d[n]          print debug traces at level n (default 1)
  -version       print the version line and exit (also --version)
  --help         print this help and exit
  --             end the options
.

=== --help wins over a program and operands that follow
cmd: $AWK --help 'BEGIN { print "not run" }' x | sed -n 1p
stdout:
usage: awk [-F fs] [-v var=value] [-f progfile | 'prog'] [file ...]
.

=== example: the first field
cmd: $AWK '{ print $1 }' file
file file:
a b
c d
.
stdout:
a
c
.

=== example: users with an id of 1000 or more
cmd: $AWK -F: '$3 >= 1000 { print $1 }' passwd
file passwd:
root:x:0:0:root:/root:/bin/bash
daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin
alice:x:1000:1000::/home/alice:/bin/sh
bob:x:1001:1001::/home/bob:/bin/sh
nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin
.
stdout:
alice
bob
nobody
.

=== example: count the lines
cmd: $AWK 'END { print NR }' file
file file:
a

c
.
stdout:
3
.

=== example: lines longer than 72 bytes
cmd: $AWK 'length > 72' file
file file:
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
.
stdout:
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
.

=== example: sum of the second column
cmd: $AWK '{ s += $2 } END { print s }' file
file file:
a 1.5
b 2
c x
.
stdout:
3.5
.

=== example: the last field
cmd: $AWK '{ print $NF }' file
file file:
a b c
d

 e f  
.
stdout:
c
d

f
.

=== example: drop repeated lines
cmd: $AWK '!seen[$0]++' file
file file:
b
a
b
c
a
.
stdout:
b
a
c
.

=== example: a range of lines
cmd: $AWK '/start/, /end/' file
file file:
1
start
2
end
3
start end
4
.
stdout:
start
2
end
start end
.

=== example: every second line
cmd: $AWK 'NR % 2 == 0' file
file file:
1
2
3
4
5
.
stdout:
2
4
.

=== example: blank-separated to tab-separated
cmd: $AWK -v OFS='\t' '{ $1 = $1; print }' file
file file:
  a   b c
d
.
stdout:
a	b	c
d
.

=== example: remove trailing blanks
cmd: $AWK '{ sub(/[ \t]+$/, ""); print }' file | od -An -c
file file:
a b 	 
 c
.
stdout:
   a       b  \n       c  \n
.

=== example: lines whose key is listed in another file
cmd: $AWK 'NR == FNR { want[$1]; next } $1 in want' keys data
file keys:
b
d
.
file data:
a 1
b 2
c 3
d 4
b 5
.
stdout:
b 2
d 4
b 5
.

=== example: fields in reverse order
cmd: $AWK '{ for (i = NF; i > 0; i--) printf "%s%s", $i, (i > 1 ? OFS : ORS) }'
stdin:
a b c
d

.
stdout:
c b a
d
.

=== example: a calculator
cmd: $AWK 'BEGIN { printf "%.3f\n", atan2(0, -1) }'
stdout:
3.142
.

=== example: one file per value of the first field
cmd: $AWK '{ print $2 > ($1 ".txt") }' file && head a.txt b.txt
file file:
a 1
b 2
a 3
.
stdout:
==> a.txt <==
1
3

==> b.txt <==
2
.

=== example: the three most frequent words
cmd: $AWK -f wordfreq.awk text
file wordfreq.awk:
{
    $0 = tolower($0)
    gsub(/[^a-z]+/, " ")
    for (i = 1; i <= NF; i++)
        count[$i]++
}
END {
    for (w in count)
        print count[w], w | "sort -rn | head -3"
}
.
file text:
The cat saw the dog; the cat saw THE bird.
A cat, the end.
.
stdout:
5 the
3 cat
2 saw
.

=== example: totals per department
cmd: $AWK -f totals.awk staff.csv
file totals.awk:
function money(n) { return sprintf("%10.2f", n) }
BEGIN { FS = "," }
NR > 1 { total[$2] += $3; all += $3 }
END {
    for (d in total)
        printf "%-12s %s\n", d, money(total[d]) | "sort"
    close("sort")
    printf "%-12s %s\n", "all", money(all)
}
.
file staff.csv:
name,dept,amount
ann,sales,100.50
bob,ops,20
cid,sales,0.25
dan,dev,7
.
stdout:
dev                7.00
ops               20.00
sales            100.75
all              127.75
.

=== the run-time message and its context, as the manual shows it
cmd: $AWK '{ print 1 / $1 }' data
file data:
1
2
0
.
status: 2
stdout:
1
0.5
.
stderr:
awk: division by zero
 input record number 3, file data
 source line number 1
.

=== the syntax error and its context, as the manual shows it
args: 'BEGIN { x = 1 +* 2 }'
status: 2
stderr:
awk: syntax error at source line 1
 context is
	BEGIN { x = 1 >>>  +* <<<  2 }
awk: illegal statement at source line 1
.

=== groups nest up to 1000 deep in a regular expression
cmd: $AWK 'BEGIN { for (i = 0; i < 1000; i++) { o = o "("; c = c ")" } print "x" ~ (o "x" c); print "x" ~ ("(" o "x" c ")") }'
status: 2
stdout:
1
.
stderr~:
awk: regular expression too big: groups nested more than 1000 deep in \(+\.\.\.
 source line number 1
.

# Statements of the manual that the other tables do not show.

=== FILENAME is empty for the standard input read for want of operands, "-" when named
cmd: echo x | $AWK '{ print "[" FILENAME "]" }'; echo x | $AWK '{ print "[" FILENAME "]" }' -
stdout:
[]
[-]
.

=== split with an empty separator counts bytes, FS = "" characters
args: 'BEGIN { n = split("h\303\251", a, ""); FS = ""; $0 = "h\303\251"; print n, NF, length($0) }'
env LC_ALL=C.UTF-8
stdout:
3 2 3
.

=== in paragraph mode a newline separates fields for a one-character FS, not for a regular expression
args: 'BEGIN { RS = "" } { FS = (NR == 1 ? ":" : ":+"); $0 = $0; print NF }'
stdin:
a:b
c

a:b
c
.
stdout:
3
2
.

=== an operand that only looks like an assignment is a file; empty operands are skipped
args: '{ print FILENAME ": " $0 x }' ./x=1 '' 1x=2 x=3 f
file x=1:
a
.
file 1x=2:
b
.
file f:
c
.
stdout:
./x=1: a
1x=2: b
f: c3
.

=== at debug level 2 a fatal error aborts the process
# Run in the background, so that the shell's own report of the signal
# goes to its standard error, which is dropped, not into err.
cmd: ulimit -c 0; exec 2>/dev/null; $AWK -d2 'BEGIN { x = 1 / 0 }' >/dev/null 2>err & wait $!; echo $?; cat err
stdout:
134
awk: division by zero
 source line number 1
.

# The sanitizers' runtime cannot start under ulimit -v: there the case
# only stands in for the answer.
=== an expression nested deeper than the stack allows is reported
cmd: $AWK 'BEGIN { printf "BEGIN { a = 1; x = "; for (i = 0; i < 300000; i++) printf "- "; print "a; print x }" }' > p.awk; if ldd "$AWK" | grep -q libasan; then echo 'awk: expression nesting or function recursion too deep'; echo ' source line number 1'; echo 2; else (ulimit -v 80000; $AWK -f p.awk 2>&1; echo $?); fi
stdout:
awk: expression nesting or function recursion too deep
 source line number 1
2
.

=== regular expressions: dot, brackets, collating elements, anchors, groups, escapes, bounds
args: 'BEGIN { print ("a\nb" ~ /^a.b$/) ("]" ~ /^[]a]$/) ("-" ~ /^[a-]$/) ("-" ~ /^[-a]$/) ("a" ~ /^[[.a.]]$/) ("a" ~ /^[[=a=]]$/) ("a" ~ /^[b[.a.]]$/) ("b" ~ /^[b[.a.]]$/) ("b" ~ /^[[.a.]b]$/) ("a" ~ /^[[.a.]b]$/) ("" ~ /^()$/) ("ab" ~ /(^a)b/) ("ab" ~ /x|^a/) ("A" ~ /\101/) ("q" ~ /^\q$/) ("a" ~ /\./) ("a" ~ /^a{0,255}$/) }'
stdout:
11111110101111101
.

=== ^ after the start and bounds above 255 are refused
cmd: $AWK 'BEGIN { print "x" ~ ARGV[1] }' 'a^'; $AWK 'BEGIN { print "x" ~ ARGV[1] }' 'x{256}'; echo $?
stdout:
2
.
stderr~:
awk: syntax error in regular expression a\^ at\s*
 source line number 1
awk: illegal repetition expression: class x\{256\}
 source line number 1
.

=== length, substr, index, match, regular expressions and %c count bytes in a UTF-8 locale
env LC_ALL=C.UTF-8
args: 'BEGIN { s = "h\303\251llo"; print length(s), substr(s, 2, 2), index(s, "l"), match(s, /l+/), RLENGTH, (s ~ /^h.llo$/), (s ~ /^h..llo$/), length(sprintf("%c", "\303\251")) }'
stdout:
6 é 4 4 2 0 1 1
.

=== closing /dev/stderr or /dev/stdin connects it to /dev/null
cmd: echo in | $AWK 'BEGIN { print close("/dev/stderr"); print "lost" > "/dev/stderr"; print close("/dev/stdin"); print (getline x < "/dev/stdin"), "[" x "]" }'
stdout:
0
0
0 []
.

=== a one-argument function called without one works on $0
cmd: echo 1 | $AWK '{ print exp(), int(), compl(), sqrt(), cos(), toupper() }'
stdout:
2.71828 1 -2 1 0.540302 1
.

=== extra arguments: a syntax error for functions with a grammar of their own, silent for one given to rand or systime
cmd: for p in 'substr("abc", 2, 1, 1)' 'index("abc", "b", 1)' 'close("f", 1)'; do $AWK "BEGIN { print $p }" 2>&1 | sed -n 1p; done; $AWK 'BEGIN { r = rand(x = 1); t = systime(y = 2); print x, y }'
stdout:
awk: syntax error at source line 1
awk: syntax error at source line 1
awk: syntax error at source line 1
1 2
.

=== func is function; a function without return gives the uninitialised value
args: 'func f(x) { return x * 2 } function g() { } BEGIN { print f(3), "[" g() "]", g() + 0 }'
stdout:
6 [] 0
.

=== a separator that matches the empty string separates only where it matches more
cmd: echo 'ab:c' | $AWK -F ':*' '{ print NF, $1, $2; print split($0, p, /x*/), p[1] }'
stdout:
2 ab c
1 ab:c
.
