Whole programs that combine several parts of the interpreter: reports,
field rewriting, getline loops, functions, ranges, several input files,
paragraph and regular-expression records, dynamic regular expressions,
string pipelines, value semantics, printf, exit codes and run-time
error messages with their context.

# ---- reports ----

=== report: totals per key in arrays, printf columns, sorted through a pipe
args: -f report.awk sales
file report.awk:
{ qty[$1] += $3; amt[$1] += $3 * $4; total += $3 * $4 }
END {
    for (r in qty)
        printf "%-6s %3d %8.2f %5.1f%%\n", r, qty[r], amt[r], 100 * amt[r] / total | "sort"
    close("sort")
    printf "%-6s %3s %8.2f\n", "total", "", total
}
.
file sales:
east apples 10 2.50
west pears 4 1.25
east pears 3 1.25
north apples 7 2.50
west apples 1 2.50
.
stdout:
east    13    28.75  53.5%
north    7    17.50  32.6%
west     5     7.50  14.0%
total         53.75
.

=== report: two-key counts through SUBSEP, keys split back apart
args: '{ n[$1, $2]++ } END { for (k in n) { split(k, p, SUBSEP); print p[1] "/" p[2], n[k] | "sort" } }'
stdin:
a x
b y
a x
a y
b y
a x
.
stdout:
a/x 3
a/y 1
b/y 2
.

=== report: word frequencies, lower-cased, punctuation stripped, top entries by count
args: -f wf.awk text
file wf.awk:
{
    $0 = tolower($0)
    gsub(/[^a-z ]/, "")
    for (i = 1; i <= NF; i++) freq[$i]++
}
END {
    for (w in freq) printf "%d %s\n", freq[w], w | "sort -k1,1nr -k2 | head -3"
}
.
file text:
The cat, the dog. THE end!
A dog; a cat? The cat.
.
stdout:
4 the
3 cat
2 a
.

# ---- fields and records rewritten ----

=== field rewriting: assignment to a field rebuilds $0 with OFS, NF follows
args: -F: 'BEGIN { OFS = "-" } { $2 = toupper($2); print; print NF }'
stdin:
a:b:c
x::
:y
.
stdout:
a-B-c
3
x--
3
-Y
2
.

=== $1 = $1 squeezes blanks; OFS assigned later rebuilds with the old OFS first
args: '{ $1 = $1; OFS = "-"; print; $1 = $1; print; OFS = " " }'
stdin:
  a   b	c  
.
stdout:
a b c
a-b-c
.

=== NF shrunk then a field beyond it assigned; $0 assigned then NF cut and text appended
args: '{ NF = 2; $5 = "e"; print; print NF; $0 = "x y z"; print NF; NF = 2; print; $0 = $0 " w"; print NF, $3 }'
stdin:
a b c d
.
stdout:
a b   e
5
3
x y
3 w
.

=== field beyond NF, then NF cut to 1; increment of $NF and of a field
args: '{ $3 = "c"; print NF; print; NF = 1; print; print $2 "|" } END { $0 = "1 2 3"; $NF++; $2++; print; print NF }'
stdin:
a
.
stdout:
3
a  c
a
|
1 3 4
3
.

=== FS change applies to the next record; END re-splits the last record with the FS in force
args: '{ print $1; FS = ":" } END { print $1 }'
stdin:
a:b c
d e:f
.
stdout:
a:b
d e
d e
.

=== FS change in the last record: END splits it again with the new separator
args: '{ print $1; FS = ":" } END { print $1 }'
stdin:
a:b c
.
stdout:
a:b
a
.

=== gsub on a field returns the count and rebuilds $0 with OFS
args: 'BEGIN { OFS = "," } { n = gsub(/o/, "0", $2); print n, $0 }'
stdin:
foo boo zoo
.
stdout:
2,foo,b00,zoo
.

# ---- getline ----

=== plain getline advances NR and $0; getline var advances NR only; getline at the end returns 0
args: 'NR == 2 { getline; print "plain:", $0, NR } NR == 4 { getline x; print "var:", x, $0, NR, NF } END { r = getline; print r, $0, NR }'
stdin:
1
2
3
4 four
5
.
stdout:
plain: 3 3
var: 5 4 four 5 2
0 4 four 5
.

=== lookup table read with getline < file in BEGIN, joined against the main input
args: -f join.awk data
file join.awk:
BEGIN {
    while ((getline line < "names") > 0) {
        split(line, f, "=")
        name[f[1]] = f[2]
    }
    close("names")
}
{ print ($1 in name ? name[$1] : "?" $1), $2 * 2 }
.
file names:
1=one
2=two
3=three
.
file data:
2 10
4 1.5
1 0.25
.
stdout:
two 20
?4 3
one 0.5
.

=== command | getline: lines of one command, NR untouched, close lets it run again
args: 'BEGIN { c = "echo x; echo y"; while ((c | getline l) > 0) n++; print n, l, NR; print close(c), close(c); c | getline l; print l }'
stdout:
2 y 0
0 -1
x
.

=== getline from a missing file returns -1 and leaves the variable alone
args: 'BEGIN { v = "keep"; r = (getline v < "nosuch"); print r, v; while ((getline v < "nosuch") > 0) n++; print n + 0 }'
stdout:
-1 keep
0
.

=== a file written, closed, read back, then truncated by a new > after close
args: 'BEGIN { for (i = 1; i <= 3; i++) print i * i > "sq"; close("sq"); while ((getline v < "sq") > 0) s += v; close("sq"); print s; print "new" > "sq"; close("sq"); getline v < "sq"; print v }'
stdout:
14
new
.

=== more than twenty output files open at once, each read back while still open
args: 'BEGIN { for (i = 1; i <= 25; i++) print i > ("o" i); for (i = 1; i <= 25; i++) { getline v < ("o" i); s += v } print s }'
stdout:
325
.

=== getline var < "-" reads standard input while the main input is a file
args: 'NR == 1 { getline x < "-"; print $0, x } NR == 2 { getline x < "-"; print $0, x }' f
file f:
f1
f2
.
stdin:
s1
s2
.
stdout:
f1 s1
f2 s2
.

=== getline into a field and into an array element: numeric strings compare as numbers
args: '{ getline $2 < "nums"; getline a["k"] < "nums"; print; print NF, ($2 < 10), (a["k"] < 10), (a["k"] == "1e1") }' 
file nums:
9
1e1
.
stdin:
p q r
.
stdout:
p 9 r
3 1 0 1
.

=== getline in BEGIN consumes the operands, performing assignments; the main loop then finds nothing
args: 'BEGIN { while ((getline line) > 0) n++; print n, NR, FILENAME, x, line } END { print "end", NR, "[" $0 "]" }' x=1 f1 f2
file f1:
a
b
.
file f2:
c
.
stdout:
3 3 f2 1 c
end 3 []
.

=== RS changed by a rule applies to the next record; getline from a file uses a regular-expression RS
args: 'NR == 1 { RS = ";" } { print NR "[" $0 "]" } END { RS = "[0-9]+"; while ((getline x < "g") > 0) printf "<%s>", x; print "" }'
file g:
p1q22r
.!
stdin:
a
b;c;d
.
stdout:
1[a]
2[b]
3[c]
4[d
]
<p><q><r>
.

# ---- functions ----

=== recursive quicksort on an array parameter; numeric-string fields sort by value
args: -f qs.awk
file qs.awk:
function qsort(A, lo, hi,   i, last, t) {
    if (lo >= hi)
        return
    last = lo
    for (i = lo + 1; i <= hi; i++)
        if (A[i] < A[lo]) {
            t = A[++last]; A[last] = A[i]; A[i] = t
        }
    t = A[lo]; A[lo] = A[last]; A[last] = t
    qsort(A, lo, last - 1)
    qsort(A, last + 1, hi)
}
{ a[NR] = $1 }
END {
    qsort(a, 1, NR)
    for (i = 1; i <= NR; i++)
        printf "%s%s", a[i], (i < NR ? " " : "\n")
}
.
stdin:
10
9
100
-3
2.5
0x10
.
stdout:
-3 2.5 9 10 0x10 100
.

=== an uninitialised variable passed to a function becomes the caller's array
args: 'function fill(arr, n,   i) { for (i = 1; i <= n; i++) arr[i] = i * i } BEGIN { fill(sq, 3); print length(sq), sq[3]; fill(sq, 5); print length(sq), sq[5] }'
stdout:
3 9
5 25
.

=== local arrays are fresh in every activation; deep recursion; large integral results
args: 'function walk(n,   seen) { seen[n] = 1; if (n > 0) walk(n - 1); return length(seen) } function d(n) { return n ? 1 + d(n - 1) : 0 } function fact(n) { return n <= 1 ? 1 : n * fact(n - 1) } BEGIN { print walk(5), d(500), fact(20) }'
stdout:
1 500 2432902008176640000
.

=== scalars by value, missing arguments are uninitialised locals, return without value
args: 'function f(a, b) { a = 5; return b } function g() { } BEGIN { x = 1; y = f(x); print x, length(y), (y == 0), (y == ""); z = g(); print z + 0, length(z) }'
stdout:
1 0 1 1
0 0
.

=== exit inside a function called from a rule: the rest is skipped, END runs, status kept
args: 'function stop(c) { exit c; print "not here" } $1 == "q" { stop(4) } { print } END { print "end", NR }'
stdin:
a
q
b
.
stdout:
a
end 2
.
status: 4

=== function library in one -f file, rules in another, operand assignment between files
args: -f lib.awk -f main.awk tag=A f1 tag=B f2
file lib.awk:
function label(s) { return tag ":" s }
.
file main.awk:
{ print label($0), FNR, NR }
.
file f1:
x
y
.
file f2:
z
.
stdout:
A:x 1 1
A:y 2 2
B:z 1 3
.

# ---- patterns ----

=== range patterns: a record matching both ends is a range of one; an open range runs to the end
args: '/start/,/end/ { print NR ": " $0 }'
stdin:
a
start
b
end
c
start end
d
start
e
.
stdout:
2: start
3: b
4: end
6: start end
8: start
9: e
.

=== two independent ranges, one with NR bounds, and a bare length pattern
args: 'NR == 2, NR == 3 { print "r1", $0 } /b/, /c/ { print "r2", $0 } length > 1'
stdin:
a
b
cc
d
.
stdout:
r1 b
r2 b
r1 cc
r2 cc
cc
.

=== dynamic regular expressions: from -v, from a field, with bounded repetition
args: -v 'pat=^[0-9]+$' '{ print ($1 ~ pat ? "num" : "str"), ($2 ~ $1), ($0 ~ "^a{2,3} ") }'
stdin:
123 x
a.c abc
aa a.c
aaaa aaaa
.
stdout:
num 0 0
str 1 0
str 0 1
str 1 0
.

# ---- several inputs ----

=== FILENAME, NR, FNR and operand assignments around and between files
args: 'BEGIN { print "[" FILENAME "]", x } { print FILENAME, NR, FNR, x } END { print x, NR, FILENAME }' x=1 f1 x=2 f2 x=3
file f1:
a
b
.
file f2:
c
.
stdout:
[] 
f1 1 1 1
f1 2 2 1
f2 3 1 2
3 3 f2
.

=== ARGV edited in BEGIN: an operand blanked, one appended
args: 'BEGIN { ARGV[1] = ""; ARGV[ARGC] = "f3"; ARGC++ } { print FILENAME ": " $0 }' f1 f2
file f1:
one
.
file f2:
two
.
file f3:
three
.
stdout:
f2: two
f3: three
.

=== nextfile skips the rest of a file; FNR restarts, NR goes on
args: 'FNR == 2 { nextfile } { print FILENAME, FNR, NR } END { print NR }' f1 f2
file f1:
a
b
c
.
file f2:
d
e
.
stdout:
f1 1 1
f2 1 3
4
.

# ---- record separators ----

=== paragraph mode with FS ":" splits at newlines too; blank runs and edges give no records
args: 'BEGIN { RS = ""; FS = ":" } { printf "%d|%s|%d\n", NR, $2, NF } END { print NR }'
stdin:


name: Alice
age: 30



name: Bob
age: 25


.
stdout:
1| Alice|4
2| Bob|4
2
.

=== paragraph mode with the default FS: newlines separate fields, $0 keeps them
args: 'BEGIN { RS = "" } { print NF ": " $1 "-" $NF; print length($0) }'
stdin:
a b
c

d
.
stdout:
3: a-c
5
1: d-d
1
.

=== regular-expression RS: empty records between adjacent separators, the last one needs none
args: 'BEGIN { RS = ";|\n" } { print NR ": [" $0 "]" }'
stdin:
a;b
c;;d
.
stdout:
1: [a]
2: [b]
3: [c]
4: []
5: [d]
.

# ---- string pipelines ----

=== match loop extracts every number; substr walks past each match
args: '{ s = $0; out = ""; while (match(s, /[0-9]+/)) { out = out "<" substr(s, RSTART, RLENGTH) ">"; s = substr(s, RSTART + RLENGTH) } print out, RSTART, RLENGTH }'
stdin:
ab12cd345e6
none
.
stdout:
<12><345><6> 0 -1
 0 -1
.

=== split on a regular expression, trim with sub/gsub, rejoin with sprintf
args: -f csv.awk
file csv.awk:
{
    n = split($0, f, /, */)
    out = ""
    for (i = 1; i <= n; i++) {
        gsub(/^ +| +$/, "", f[i])
        sub(/^"/, "", f[i]); sub(/"$/, "", f[i])
        out = out sprintf("%s[%s]", (i > 1 ? "," : ""), f[i])
    }
    print n, out
}
.
stdin:
"a b",  c ,d
x,,
.
stdout:
3 [a b],[c],[d]
3 [x],[],[]
.

=== replacement text: & for the match, \\& for a literal ampersand, empty matches
args: 'BEGIN { s = "hello"; gsub(/[aeiou]/, "<&>", s); print s; t = "foo"; sub(/o/, "\\&", t); print t; u = "abc"; print gsub(/x*/, "-", u), u; v = "abc"; gsub(/b*/, "-", v); print v; w = ""; print gsub(/x*/, "-", w), w }'
stdout:
h<e>ll<o>
f&o
4 -a-b-c-
-a-c-
1 -
.

=== gensub picks one match or all and leaves its target alone
args: '{ print gensub(/o/, "0", 2); print gensub(/o+/, "[&]", "g"); print $0 }'
stdin:
foo boo
.
stdout:
fo0 boo
f[oo] b[oo]
foo boo
.

=== substr clamps its start and length; numbers are converted with CONVFMT first
args: 'BEGIN { s = "hello"; print substr(s, 0, 2) "|" substr(s, -1, 3) "|" substr(s, 1.9) "|" substr(s, 2, 100) "|" substr(s, 10) "|" substr(12345, 2, 3) "|" substr(3.14159265, 1, 6) "|" index(1234, 3) }'
stdout:
he|hel|hello|ello||234|3.1415|3
.

=== split: separators of every kind, element types, and an emptied array
args: 'BEGIN { print split("a:b:", x, ":"), split("  a b  ", x), split("abc", x, ""), split("a.b", x, "."), split("a1b22c", x, /[0-9]+/); n = split("3 x", x); print n, (x[1] < 10), (x[2] < 10); print split("", x), length(x) }'
stdout:
3 2 3 2 3
2 1 0
0 0
.

=== for-in visits buckets in order, newest first in a bucket, also after the table grows
args: 'BEGIN { for (i = 1; i <= 10; i++) b[i]; for (k in b) printf "%s ", k; print ""; for (i = 1; i <= 120; i++) c[i]; for (k in c) if (n++ < 20) printf "%s ", k; print "" }'
stdout:
2 3 4 5 6 7 8 9 10 1 
22 23 24 25 26 27 28 29 90 91 92 93 94 95 96 97 98 99 100 101 
.

=== a scalar parameter subscripted by its own value becomes an array holding that key
args: 'function f(p,   k) { p[p] = 1; for (k in p) print "[" k "]", length(p) } BEGIN { f("some longer key text here") }'
stdout:
[some longer key text here] 1
.

=== delete with a subscript that is an element of the same array
args: 'BEGIN { a["x"] = "x"; a["y"] = 1; delete a[a["x"]]; for (k in a) print k; print length(a); b[1] = 1; delete b[b[1]]; print length(b) }'
stdout:
y
1
0
.

=== gsub whose replacement is computed by a function matching many dynamic patterns
args: -f tag.awk
file tag.awk:
function classify(w,   i) {
    for (i = 1; i <= np; i++)
        if (w ~ pat[i])
            return name[i]
    return "?"
}
BEGIN { for (i = 1; i <= 140; i++) { pat[i] = "^x" i "$"; name[i] = "n" i } np = 140 }
{ s = $2; n = gsub($1, classify($3), s); t = $2; m = sub($1, classify($3), t); print n, s, m, t }
.
stdin:
b abcb x139
.
stdout:
2 an139cn139 1 an139cb
.

# ---- values ----

=== uninitialised variables: 0 and "" at once, no element made by in, x++ yields 0
args: 'BEGIN { if (u == 0 && u == "") print "both"; print length(u), u + 0, "[" u "]"; if (!(u in arr)) print "no"; print length(arr); print x++, x }'
stdout:
both
0 0 []
no
0
0 1
.

=== comparisons of input fields: numeric strings by value, other text by bytes
args: '{ print (($1 < $2) ? "lt" : (($1 == $2) ? "eq" : "gt")), ($1 == 1), ($1 == "1.0") }'
stdin:
10 9
abc abd
1e2 100
 +5 5
0x1A 26
inf 1
010 10
1.0 x
.
stdout:
gt 0 0
lt 0 0
eq 0 0
eq 0 0
eq 0 0
gt 0 0
eq 0 0
lt 1 1
.

=== command-line values that look numeric are numbers too, and keep their text
args: -v n=010 '{ print (n == 10), n, (x == 3), x, (s < 10), s }' x=3.0 s=abc
stdin:
line
.
stdout:
1 010 1 3.0 0 abc
.

=== ENVIRON values are numeric strings when they look like numbers
cmd: N=42 S=4x $AWK 'BEGIN { print (ENVIRON["N"] < 100), (ENVIRON["S"] < 100), ENVIRON["N"] + 1 }'
stdout:
1 0 43
.

=== number output: OFMT for print, CONVFMT for concatenation and subscripts, integers whole
args: 'BEGIN { OFMT = "%.2f"; CONVFMT = "%.3f"; x = 3.14159; print x, x "", x + 0, 1e6, 2^31, -0, 1/4; a[0.1] = 1; for (k in a) print k; y = 0.1; print (y in a), ((0.1 "") in a), (12 in a), length(a) }'
stdout:
3.14 3.142 3.14 1000000 2147483648 0 0.25
0.100
1 1 0 1
.

=== conversions are cached per format: a new CONVFMT converts again; a field keeps its text
args: '{ x = 0.1; CONVFMT = "%.2f"; a = x ""; CONVFMT = "%.6g"; b = x ""; y = $1; print a, b, y, $1 + 0, (y == 1.5); $1 = $1 + 0; print }'
stdin:
1.50 z
.
stdout:
0.10 0.1 1.50 1.5 1
1.5 z
.

=== arithmetic mix: modulo signs, powers, left-to-right evaluation, comparisons as values
args: 'BEGIN { i = 5; j = i++ + i; print 7 % -3, -7 % 3, 7.5 % 2, 2^10, 2^-1, -2^2, 2^3^2, j, (1 < 2) + (2 < 1), 1/3, int(-3.7) }'
stdout:
1 -1 1.5 1024 0.5 -4 512 11 1 0.333333 -3
.

=== infinities and NaNs print with their sign; math domain errors warn and give 1
args: 'BEGIN { print 1e300 * 1e300, -1e300 * 1e300, 2^1024, int("+inf"), int("inf"), "-nan" + 0; print log(-1), exp(1000) }'
stdout:
+inf -inf +inf +inf 0 -nan
1 1
.
stderr:
awk: log argument out of domain
 source line number 1
awk: exp result out of range
 source line number 1
.

# ---- printf ----

=== printf: widths, flags, star arguments, integer and character conversions
args: 'BEGIN { printf "%5.2f|%-5d|%05d|%+d|% d|%x|%X|%o|%.3d|%*d|%-*d|%.*f|\n", 3.14159, 42, 42, 5, 5, 255, 255, 8, 7, 4, 7, -4, 7, 2, 3.14159; printf "%i %d %d %u %c%c%c %.2s|%10.3s|\n", 3.99, -3.99, "12abc", -1, 65, "hello", 321, "abcdef", "abcdef" }'
stdout:
 3.14|42   |00042|+5| 5|ff|FF|10|007|   7|7   |3.14|
3 -3 12 18446744073709551615 AhA ab|       abc|
.

=== printf %c of an input field that is a number prints the character, of a string its first byte
args: '{ printf "%c%c%c\n", $1, "65", $2 }'
stdin:
65 66x
.
stdout:
A66
.

=== sprintf builds a padded table row by row; length modifiers are ignored
args: '{ row = sprintf("%-4s|%6.1f|%ld", $1, $2, $3); print row, length(row) }'
stdin:
ab 3.14159 7
xyz -2 10
.
stdout:
ab  |   3.1|7 13
xyz |  -2.0|10 14
.

=== printf with too few arguments is fatal after the output so far, with the source line
args: 'BEGIN { print "before"; printf "%d %d", 1 }'
stdout:
before
.
stderr:
awk: not enough args in printf(%d %d)
 source line number 1
.
status: 2

=== output to a command and to /dev/stderr; system flushes standard output first
cmd: $AWK 'BEGIN { printf "a "; system("echo b"); print "c"; print "err" > "/dev/stderr"; print "x" | "cat"; r = close("cat"); print r, close("nothing") }' 2>&1
stdout:
a b
err
c
x
0 -1
.

# ---- exit codes ----

=== exit in BEGIN runs END; a bare exit in END keeps the status
args: 'BEGIN { exit 3 } { print "no" } END { print "end"; exit; print "no" }'
stdin:
a
.
stdout:
end
.
status: 3

=== exit with a computed status from a rule; status truncated toward zero
args: '$1 > 2 { exit $1 + 0.9 } END { print NR }'
stdin:
1
2
5
9
.
stdout:
3
.
status: 5

=== a newline in an operand assignment is reported, dropped, and turns the exit status to 2
cmd: $AWK '{ print x, NR, FILENAME }' "$(printf 'x=a\nb')" f
file f:
line
.
stdout:
ab 1 f
.
stderr:
awk: newline in string a
b... at source line 1
.
status: 2

# ---- run-time errors and their context ----

=== a fatal error in the second file names FNR and that file, then the source line
args: -f chk.awk f1 f2
file chk.awk:
# check the second file
FNR == 2 && FILENAME == "f2" {
    print $(-1)
}
{ print FILENAME, FNR }
.
file f1:
a
b
c
.
file f2:
d
e
.
stdout:
f1 1
f1 2
f1 3
f2 1
.
stderr:
awk: trying to access out of range field -1
 input record number 2, file f2
 source line number 3
.
status: 2

=== a fatal error in a function called from a rule reports the function body's line; END does not run
args: -f div.awk data
file div.awk:
function ratio(a, b) {
    return a / b
}
{ print ratio($1, $2) }
END { print "end" }
.
file data:
6 3
1 0
.
stdout:
2
.
stderr:
awk: division by zero
 input record number 2, file data
 source line number 2
.
status: 2

=== a fatal error on standard input given as "-" names the record but no file
args: '{ x = $1 / $2 }' -
stdin:
1 2
3 0
.
stderr:
awk: division by zero
 input record number 2
 source line number 1
.
status: 2

=== reading an array as a scalar and calling an undefined function are fatal
cmd: $AWK 'BEGIN { a[1]; print a }'; echo "rc=$?"; $AWK 'BEGIN { print "x"; foo() }'; echo "rc=$?"
stdout:
rc=2
x
rc=2
.
stderr:
awk: can't read value of a; it's an array name.
 source line number 1
awk: calling undefined function foo
 source line number 1
.

=== a warning for surplus arguments goes to stderr and the run goes on
args: 'function f(a) { return a } BEGIN { print f(1, 2); print "ok" }'
stdout:
1
ok
.
stderr:
awk: function f called with 2 args, uses only 1
 source line number 1
.
