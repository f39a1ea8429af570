Idioms that real scripts use every day: each case is the small form of a
program that must run unchanged.

=== a / inside a bracket expression does not end a literal (dirname)
args: '{ d = $0; sub(/\/[^/]*$/, "", d); n = gsub(/[/]/, "|"); print d, n, $0 }'
stdin:
/usr/lib/libc.so
a/b
plain
.
stdout:
/usr/lib 3 |usr|lib|libc.so
a 1 a|b
plain 0 plain
.

=== the brackets of a literal are read as the expression reads them
cmd: for p in '/[]/]/' '/[^]/]x/' '/[[:alpha:]/]/' '/[[./.]]/' '/[[.a.]/]/' '/[\]/]/' '/[a\/]/' '/a[/]b|[^/]/'; do $AWK -d "BEGIN { x ~ $p }" </dev/null | sed -n 's/^reparse //p'; done
stdout:
<[]/]>
<[^]/]x>
<[[:alpha:]/]>
<[[./.]]>
<[[.a.]/]>
<[\]/]>
<[a\/]>
<a[/]b|[^/]>
.

=== an unknown class name is plain text, so its ] closes the brackets
cmd: $AWK 'BEGIN { x ~ /[[:nosuch:]/]/ }' 2>&1 | head -1; $AWK 'BEGIN { x ~ /a[/ }' 2>&1 | head -1
stdout:
awk: extra ] at source line 1
awk: non-terminated regular expression a[/ }... at source line 1
.

=== \s \S \w \W outside brackets; inside brackets \s is s
args: '/^\s*#/ { next } { gsub(/\s+/, " "); w = $0; n = gsub(/\w+/, "W", w); t = $0; gsub(/\W/, ".", t); u = $0; gsub(/\S/, "x", u); print n, w, t, u, ("s" ~ /[\s]/), (" " ~ /[\s]/), ("a_1" ~ "^\\w+$"), match("ab \t\ncd", /\s{3}/) }'
stdin:
  # comment
	foo  bar_1-baz
.
stdout:
3  W W-W .foo.bar_1.baz  xxx xxxxxxxxx 1 0 1 3
.

=== split at one byte: a newline separates pieces only in paragraph mode
args: 'BEGIN { n = split("a:b\nc:d", x, ":"); print n, x[2]; FS = ":"; n = split("p\nq:r", y); print n, y[1]; RS = ""; n = split("a:b\nc:d", x, ":"); print n, x[2]; n = split("p\nq:r", y); print n, y[1] }'
stdout:
3 b
c
2 p
q
4 b
3 p
.

=== getline's target is evaluated once whether or not a line is read
args: 'BEGIN { while ((getline ARGV[++ARGC] < "list") > 0) ; print ARGC, "[" ARGV[ARGC] "]" } { print FILENAME ": " $0 } END { n = 0; while ((getline a[n++] < "nosuch") > 0) ; print n, length(a); "echo x" | getline b[k++]; "echo x" | getline b[k++]; print k, b[0], "[" b[1] "]"; while ((getline c[++m]) > 0) ; print m }'
file list:
f1
f2
.
file f1:
one
.
file f2:
two
.
stdout:
4 []
f1: one
f2: two
1 1
2 x []
1
.

=== substr with a huge length takes the rest of the string; the start is clamped first
args: 'BEGIN { s = "hello"; print substr(s, 2, 2^32), substr(s, 2, 2^53), substr(s, -2^32, 2^32 + 3), substr(s, 0, 1e300) "|" substr(s, 2^32, 2) "|" }'
stdout:
ello ello hello hello||
.

=== % is the exact remainder, with the sign of the dividend
args: 'BEGIN { print 1e16 % 3, 1e17 % -3, -1e17 % 3, 2^60 % 7, 7.5 % 2, -7.5 % 2, -7 % 2, -4 % 2, 5 % 1e300; x = 1e16; x %= 7; print x }'
stdout:
1 1 -1 1 1.5 -1.5 -1 0 5
4
.

=== OFMT and CONVFMT holding an integer conversion convert as printf does
args: 'BEGIN { OFMT = "%d"; print 3.7, -3.7, 12; CONVFMT = "%d"; x = 12.7 ""; a[2.5] = "k"; print x, (2 in a); OFMT = "%05x"; print 255.5; OFMT = "%c"; print 65.5; OFMT = "%ld"; print 9.9; OFMT = "%.2lf"; print 3.14159; OFMT = "%s"; print 0.1 + 0.2 }'
stdout:
3 -3 12
12 1
000ff
A
9
3.14
0.3
.

=== a redirection's destination may be a concatenation: >, >> and |
cmd: printf 'k1 a\nk2 b\nk1 c\n' | $AWK '{ print $2 > $1 ".txt"; print $2 >> "all-" $1; printf "%s\n", $2 | "sort -r > " $1 ".s"; n = 2; print $2 > "n" n - 1 }' && cat k1.txt k2.txt all-k1 k1.s k2.s n1
stdout:
a
c
b
a
c
c
a
b
a
b
c
.

=== comparisons in print and printf lists need no parentheses; > stays the redirection
cmd: echo x | $AWK 'END { print NR == 1 ? "yes" : "no"; print NR != 2, NR < 2, NR <= 1, NR >= 2, $0 ~ "x", NR in a, NR == 1 NR; printf "%d %d\n", NR == 1, NR > "gt"; print NR == 1 > "eq" }' && cat gt eq
stdout:
yes
1 1 1 0 1 0 0
1 1
1
.
