Regular expressions: patterns and the match operators, dynamic expressions
and their cache, the dialect (anchors, classes, escapes, repetitions), the
locating uses (match, sub, gsub, split, FS, RS) and malformed expressions.

# ---- patterns and operators ----

=== a regular-expression pattern prints matching records
cmd: echo abc | $AWK '/b+/'
stdout:
abc
.

=== a string on the right of ~ is a regular expression
args: '$0 ~ "^a.c$"'
stdin:
abc
abcd
axc
.
stdout:
abc
axc
.

=== !~ selects the records whose field does not match
args: '$1 !~ /x/'
stdin:
x 1
y 2
ax 3
z 4
.
stdout:
y 2
z 4
.

=== dynamic expressions from variables and fields
args: -F: '$2 ~ $1 { print NR ": " $2 }'
stdin:
^[0-9]+$:123
^[0-9]+$:12a
a|b:xbx
(ab)+c:ababc
.
stdout:
1: 123
3: xbx
4: ababc
.

=== many distinct dynamic expressions in turn stay correct past the cache size
args: 'BEGIN { for (k = 0; k < 3; k++) for (i = 0; i < 300; i++) if ((i "") ~ ("^" i "$") && !("x" i ~ ("^" i))) n++; print n }'
stdout:
900
.

# ---- the dialect ----

=== anchors, the end marker and dot
args: '{ printf "%d%d%d%d%d%d\n", $0 ~ /^a/, $0 ~ /a$/, $0 ~ /^$/, $0 ~ /a./, $0 ~ /x|^b/, $0 ~ /a$b/ }'
stdin:
ab
ba

bab
.
stdout:
100100
010010
001000
000110
.

=== bracket expressions, named classes, ranges and negation
args: '{ printf "%s:", $0; printf " %d %d %d %d %d %d", $0 ~ /^[[:digit:]]+$/, $0 ~ /^[[:alpha:]_][[:alnum:]_]*$/, $0 ~ /[]x]/, $0 ~ /^[^a-c]+$/, $0 ~ /[z-a]/, $0 ~ /[[.-.]]/; print "" }'
stdin:
123
_id9
a]b
xyz
q-r
.
stdout:
123: 1 0 0 1 0 0
_id9: 0 1 0 1 0 0
a]b: 0 0 1 0 0 0
xyz: 0 1 1 1 0 0
q-r: 0 0 0 1 0 1
.

=== escapes in literals and in dynamic strings
args: 'BEGIN { printf "%d %d %d %d %d %d\n", "a.b" ~ /a\.b/, "axb" ~ /a\.b/, "a/b" ~ /a\/b/, "a\tb" ~ /a\tb/, "a.b" ~ "a\\.b", "A" ~ /\x41/ }'
stdout:
1 0 1 1 1 1
.

=== bounded repetitions
args: '{ printf "%s", $1; for (i = 2; i <= NF; i++) printf " %d", $1 ~ ("^(" $i ")$"); print "" }'
stdin:
aaa a{3} a{2,4} a{4,} a{0}aaa ab{0}aaa (a){1}{3}
aaaa a{2}{3} a{3,} a{0,1}aaa b*a{2}a*
x{ x{ x\{ {x
.
stdout:
aaa 1 1 0 1 0 1
aaaa 1 1 1 1
x{ 1 1 0
.

=== bytes above 127 are ordinary characters
cmd: printf 'caf\303\251\n' | $AWK '{ print match($0, /\303\251/), RLENGTH, ($0 ~ /[\251]$/) }'
stdout:
4 2 1
.

# ---- locating matches ----

=== match() sets RSTART and RLENGTH from the leftmost-longest match
args: 'BEGIN { s = "abbbc"; print match(s, /b+/), RSTART, RLENGTH; print match(s, /x*/), RLENGTH; print match(s, /$/), RLENGTH; print match(s, /z/), RSTART, RLENGTH; print match("xabcabcy", /(abc)+/), RLENGTH }'
stdout:
2 2 3
1 0
6 0
0 0 -1
2 6
.

=== gsub with an anchored expression and with empty matches
args: 'BEGIN { s = "aaa"; gsub(/^a/, "X", s); print s; t = "abc"; gsub(/x*/, "-", t); print t; u = "hello the other thing"; print gsub(/the/, "THE", u), u; v = "a1b22c333"; print gsub(/[0-9]+/, "#", v), v }'
stdout:
Xaa
-a-b-c-
2 hello THE oTHEr thing
3 a#b#c#
.

=== split and FS with regular expressions
args: -F '[,;]+' '{ n = split($0, a, /[0-9]+/); print NF, $2, n, a[1], a[n] }'
stdin:
x1,;y22;z
.
stdout:
3 y22 3 x ;z
.

=== a regular-expression RS gives back what it read beyond each separator
args: 'BEGIN { RS = "ab+" } { printf "[%s]", $0 } END { print ""; print NR }'
stdin:
1ab2abbb3aab
.
stdout:
[1][2][3a][
]
4
.

=== an RS of newlines with getline from a file
args: 'BEGIN { RS = "\n\n+"; while ((getline r < "f") > 0) printf "<%s>", r; print "" }'
file f:
a


b
c
.
stdout:
<a><b
c
>
.

# ---- automata that need many states ----

=== a pathological expression over a long text stays exact
args: 'BEGIN { for (i = 1; i < 3000; i++) for (n = i; n > 0; n = int(n / 2)) s = s substr("ab", n % 2 + 1, 1); re = "(a|b)*a(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)"; for (k = length(s) - 12; substr(s, k, 1) != "a"; k--) {} print match(s, re), (RLENGTH == k + 12), (length(s) > 20000) }'
stdout:
1 1 1
.

# ---- malformed expressions ----

=== a malformed literal is fatal while the program is compiled
args: 'BEGIN { if ("x" ~ /(a/) print 1 }'
status: 2
stderr~:
awk: syntax error in regular expression \(a at.*
 source line number 1
 context is
.*
.

=== a malformed dynamic expression is fatal at run time
args: '{ r = $0; if ("x" ~ r) print }'
stdin:
a{3,2}
.
status: 2
stderr~:
awk: illegal repetition expression: class a\{3,2\}
 input record number 1, file.*
 source line number 1
.

=== the messages of malformed expressions
args: 'BEGIN { r = ARGV[1]; ARGV[1] = ""; print "x" ~ r }' '[[:alpha:]'
status: 2
stderr~:
awk: nonterminated character class \[\[:alpha:\]
 source line number 1
.

=== a repetition too large for its text
args: 'BEGIN { print "x" ~ ARGV[1] }' '((a{200}){200}){200}'
status: 2
stderr~:
awk: regular expression too big: out of space in rewriterep\.\.\.
 source line number 1
.

=== a repetition with no atom before it
args: 'BEGIN { print "x" ~ ARGV[1] }' 'a|{2}'
status: 2
stderr~:
awk: illegal repetition expression: class a\|\{2\}
 source line number 1
.

=== a backslash that ends a dynamic expression
args: 'BEGIN { print "a\\" ~ ARGV[1] }' 'a\'
status: 2
stderr~:
awk: syntax error in regular expression a\\ at \\
 source line number 1
.

=== more distinct dynamic expressions than the cache holds, each used again
args: 'BEGIN { for (r = 1; r <= 2; r++) for (i = 1; i <= 300; i++) { p = "^x" i "y$"; if (("x" i "y") ~ p && !(("x" i "yy") ~ p) && ("ax" i "y" !~ p)) n++ } print n; print ("a.c" ~ "a[.]c"), ("abc" ~ "a[.]c"), ("ab" ~ "[^a]"), ("aa" ~ "[^a]") }'
stdout:
600
1 0 1 0
.
