# The front end: how program text is cut into tokens, how the grammar groups
# them, the context rules checked while compiling, and what malformed text
# reports. Token-level cases read the -d trace ("lex NAME" per token).

=== tokens: longest operators, numbers cut by strtod, $ forms, calls
cmd: for p in 'BEGIN{a**=2}' 'BEGIN{a**2}' 'BEGIN{a/=2}' 'BEGIN{1.5.3}' 'BEGIN{1e}' '{$NF}' '{$x}' '{$ x}' '{$1}' 'function f(i){$i}' '{$length x}' '{$length(x)}' 'BEGIN{f (x)}' 'BEGIN{f(x)}' '{ print }' 'a!~b||c!=d&&e'; do $AWK -d "$p" </dev/null 2>/dev/null | sed -n 's/^lex //p' | tr '\n' ' '; echo; done
stdout:
XBEGIN token 123 VAR ASGNOP NUMBER token 59 token 125 token 0 
XBEGIN token 123 VAR POWER NUMBER token 59 token 125 token 0 
XBEGIN token 123 VAR token 47 ASGNOP NUMBER token 59 token 125 token 0 
XBEGIN token 123 NUMBER NUMBER token 59 token 125 token 0 
XBEGIN token 123 NUMBER VAR token 59 token 125 token 0 
token 123 INDIRECT token 40 VARNF token 41 token 59 token 125 token 0 
token 123 IVAR token 59 token 125 token 0 
token 123 INDIRECT VAR token 59 token 125 token 0 
token 123 INDIRECT NUMBER token 59 token 125 token 0 
FUNC CALL token 40 VAR token 41 token 123 INDIRECT ARG token 59 token 125 token 0 
token 123 IVAR VAR token 59 token 125 token 0 
token 123 INDIRECT BLTIN token 40 VAR token 41 token 59 token 125 token 0 
XBEGIN token 123 VAR token 40 VAR token 41 token 59 token 125 token 0 
XBEGIN token 123 CALL token 40 VAR token 41 token 59 token 125 token 0 
token 123 PRINT token 59 token 125 token 0 
VAR MATCHOP VAR BOR VAR NE VAR AND VAR token 0 
.

=== operators joined and split the way the lexer reads them
args: 'BEGIN { a = 2; a **= 3; b = 9; b /= 3; c = 2; c ^= 2; print a, b, c, 2 ** 3, 1.5.3, 1e, 1e999, 1e999 + 0, .5 }'
stdout:
8 3 4 8 1.50.3 1 1e999 0 0.5
.

=== what the lexer reads ahead is not limited: 100000 terms of 1+1+... without blanks, a long name after $
cmd: $AWK 'BEGIN { printf "BEGIN { print 1"; for (i = 1; i < 100000; i++) printf "+1"; print ", 1e+1+1e-1+1.5e1.5 }" }' > p.awk; $AWK -f p.awk; n=$(printf '%0300d' 0 | tr 0 n); $AWK "function $n() { return 2 } BEGIN { \$0 = \"a b\"; print \$$n() }"
stdout:
100000 25.10.5
b
.

=== long literals cost linear time and memory: 100000 adjacent literals, a 1 MB literal grown by doubling
cmd: $AWK 'BEGIN { printf "BEGIN { s = \"a\""; for (i = 1; i < 100000; i++) printf " \"ab\""; print "; t = \"x\" \"y\"; print length(s), substr(s, 1, 5), t, (t == \"xy\") }" }' > p.awk; $AWK -f p.awk; $AWK 'BEGIN { printf "BEGIN { s = \""; for (i = 0; i < 100000; i++) printf "0123456789"; print "\"; print length(s) }" }' > q.awk; $AWK -f q.awk; $AWK -d -f q.awk | grep -c '^adjbuf string'
stdout:
199999 aabab xy 1
1000000
11
.

=== $name binds as one unit, $ followed by a blank or a parameter does not
args: '{ x = 1; $x++; print; print x; $ x++; print; print x } function f(i) { $i++; return i } END { $0 = "5 7"; print f(1), $0 }'
stdin:
5 7
.
stdout:
6 7
1
6 7
2
2 5 7
.

=== $NF reads as $(NF); $ binds tighter than arithmetic
args: '{ $NF++; print; print $1+1, $1^2, -$1, $NF-1 }'
stdin:
3 4
.
stdout:
3 5
4 9 -3 4
.

=== string escapes
cmd: $AWK -f p.awk | od -An -c | tr -s ' \n' '  '
file p.awk:
BEGIN { printf "%s|%s|%s|%s|%s|%s|%s|", "\x41B", "\101", "\q", "\/", "\"\\", "\xz", "\1234"
        printf "a\
b|\t|\7|\x4g|\777\n" }
.
stdout:
 A B | A | q | / | " \ | z | S 4 | a b | \t | \a | 004 g | 377 \n 
.!

=== the same literal written twice is one constant; a string literal is not a variable
args: 'BEGIN { x = "abc"; y = "abc"; print (x == y), (1.5 == 1.50), "1" + "1" }'
stdout:
1 1 2
.

=== comments, continuation lines and carriage returns are not tokens
cmd: printf 'BEGIN { x = 1 # note ; x = 2\r\n  y = x \\\n + 1\r\n print x, y }\n' > p.awk; $AWK -f p.awk
stdout:
1 2
.

=== regular-expression literals: escapes kept, a / inside brackets does not end them
cmd: $AWK 'BEGIN { s = "a/b"; print (s ~ /a\/b/), (s ~ /^a.b$/), ("x" ~ /[[:alpha:]]/) }'; $AWK 'BEGIN { print "/" ~ /[/]/ }' 2>/dev/null; echo $?
stdout:
1 1 1
1
0
.

=== a slash divides after an operand and starts a regex elsewhere
args: '/a/ && /b/ { n++ } $1 ~ /^c/ { m++ } END { a = 12; b = 3; c = 2; print a / b / c, n, m; a /= 2; print a }'
stdin:
ab
ba
cd
.
stdout:
2 2 1
6
.

=== precedence and grouping
args: 'BEGIN { a = "x"; print 1 " " 2+3; print a -1; print 2^3^2, -2^2, !1^0; print 1 - 1 - 1, 2 * 3 % 4; b = c = 4; print b c; print 1 ? 2 ? "p" : "q" : "r"; print (1 < 2 "0"), ((1 < 2) < 3); k = 1; z[1]; x = k in z == 1; print x }'
stdout:
1 5
-1
512 -4 0
-1 2
44
p
1 1
1
.

=== comparisons do not chain, in print either, where they need no parentheses
cmd: for p in 'BEGIN { x = 1 < 2 < 3 }' 'BEGIN { print a == b }' 'BEGIN { print a == b == c }' 'BEGIN { x = a ~ b ~ c }' 'BEGIN { x = a == b | getline }' 'BEGIN { if (x) print "a" else print "b" }'; do $AWK "$p" 2>&1 | head -1; done
stdout:
awk: syntax error at source line 1
1
awk: syntax error at source line 1
awk: syntax error at source line 1
awk: syntax error at source line 1
awk: syntax error at source line 1
.

=== print redirections and their destinations
args: 'BEGIN { print "a", "b" > "o" ".txt"; close("o.txt"); while ((getline line < "o" ".txt") > 0) print "got", line; print (2 > 1); x = "o2"; print "c" > x; close(x); getline y < x; print y; if (1) print "t"; else print "e" }'
stdout:
got a b
1
c
t
.

=== getline forms and where getline sits among the operators
args: 'BEGIN { while ("echo a; echo b" | getline > 0) n++; print n, $0; "echo q r" | getline v; print v; print NR } { getline; print "after", $0; getline w; print w }'
stdin:
1
2
3
.
stdout:
2 b
q r
0
after 2
3
.

=== length with and without parentheses; built-ins without parentheses
args: '{ x = "zz"; print length, length(), length x, length($0 x) }'
stdin:
abc
.
stdout:
3 3 3zz 5
.

=== in, for-in and the three-clause for that starts with (k in a)
args: 'BEGIN { a["x"]; n = 0; for (k in a) n++; print n, k; for ((k in a); n < 3; n++) ; print n; print ("x", "y") in a, ("x" in a) }'
stdout:
1 x
3
0 1
.

=== newlines are allowed after { && || , do else and the closing )
args: -f p.awk
file p.awk:
BEGIN {
  if (1 &&
      1 ||
      0)
    print "a",
          "b"
  else
    print "c"
  do
    n++
  while (n < 3)
  for (i = 0; i < 2; i++)
    m++
  print n, m
}
.
stdout:
a b
3 2
.

=== items need no separator; BEGIN and END actions run in program order
args: 'BEGIN{printf "1"}END{printf "3"}BEGIN{printf "2"}END{print "4"}'
stdout:
1234
.

=== empty program texts and a text of terminators compile and do nothing
cmd: $AWK '' </dev/null; echo $?; printf '\n;\n;;\n' > p.awk; $AWK -f p.awk </dev/null; echo $?; $AWK 'BEGIN{}END{}' </dev/null; echo $?
stdout:
0
0
0
.

=== a bare pattern prints the record; an assignment at the top level is a pattern
args: '/b/; x = $2; NR == 1, NR == 2 { print "r", $0 }'
stdin:
a 0
b 1
c
.
stdout:
r a 0
b 1
b 1
r b 1
.

=== fifty range patterns are accepted, the fifty-first is not
cmd: for n in 50 51; do $AWK "BEGIN { for (i = 0; i < $n; i++) printf \"NR==0,NR==0;\"; print \"END { print NR }\" }" </dev/null > p.awk; echo x | $AWK -f p.awk 2>&1 | head -1; done
stdout:
1
awk: limited to 50 pat,pat statements at source line 1 source file p.awk
.

=== adjacent string literals are joined into one constant
args: 'BEGIN { x = "ab" "cd"; print x, length("a" "b" "c") }'
stdout:
abcd 3
.

=== an unterminated string at the end of the text gives up
args: 'BEGIN { print "abc'
status: 2
stderr:
awk: non-terminated string abc... at source line 1
 context is
	BEGIN { print >>>  "abc <<< 
awk: giving up
 source line number 1
.

=== a string broken by a newline is reported and continues on the next line
args: -f p.awk
file p.awk:
BEGIN { print "ab
cd" }
.
status: 2
stderr:
awk: non-terminated string ab... at source line 1 source file p.awk
 context is
	BEGIN { print "ab >>> 
 <<< 
.

=== a regular expression broken by a newline or left open
cmd: $AWK -f p.awk 2>&1 | head -1; $AWK '$0 ~ /abc' 2>&1 | head -1
file p.awk:
BEGIN { x = /ab
c/ }
.
stdout:
awk: newline in regular expression ab... at source line 1 source file p.awk
awk: non-terminated regular expression abc... at source line 1
.

=== $ at the end of the text, and closers without openers
cmd: $AWK '{ print $' 2>&1 | head -1; $AWK 'BEGIN { } }' 2>&1 | head -1; $AWK 'BEGIN { x = 1] }' 2>&1 | head -1; $AWK 'BEGIN { x = 1) }' 2>&1 | head -1
stdout:
awk: unexpected end of input after $ at source line 1
awk: extra } at source line 1
awk: extra ] at source line 1
awk: extra ) at source line 1
.

=== an error in a statement is recovered at the next statement
args: 'BEGIN { x = 1 +* 2 }'
status: 2
stderr:
awk: syntax error at source line 1
 context is
	BEGIN { x = 1 >>>  +* <<<  2 }
awk: illegal statement at source line 1
.

=== an error between items bails out after the balance report
args: 'BEGIN { x = 1 } ( {'
status: 2
stderr:
awk: syntax error at source line 1
 context is
	BEGIN { x = 1 } ( >>>  { <<< 
	missing }
	missing )
awk: bailing out at source line 1
.

=== characters the grammar does not know are syntax errors
cmd: for p in 'BEGIN { x = 1 . 2 }' 'BEGIN { x = 1 & 2 }' 'BEGIN { x = 1 \ 2 }' "$(printf 'BEGIN { x = 1 \f }')" "$(printf 'BEGIN { \351x = 1 }')"; do $AWK "$p" 2>&1 | head -1; done
stdout:
awk: syntax error at source line 1
awk: syntax error at source line 1
awk: syntax error at source line 1
awk: syntax error at source line 1
awk: syntax error at source line 1
.

=== break, continue, next and nextfile in the wrong place
cmd: for p in 'BEGIN { break }' 'BEGIN { continue }' 'function f() { while (1) break; break }' 'function f() { next }' 'function f() { nextfile }' 'BEGIN { do break; while (1); for (i = 0; i < 2; i++) continue; for (k in a) break }'; do $AWK "$p" 2>err; echo $?; head -1 err; done
stdout:
2
awk: break illegal outside of loops at source line 1
2
awk: continue illegal outside of loops at source line 1
2
awk: break illegal outside of loops at source line 1 in function f
2
awk: next is illegal inside a function at source line 1 in function f
2
awk: nextfile is illegal inside a function at source line 1 in function f
0
.

=== return outside a function and a nested function definition
cmd: $AWK 'BEGIN { return }' 2>&1 | head -1; $AWK 'function f() { function g() { } }' 2>&1 | head -1
stdout:
awk: return not in function at source line 1
awk: illegal nested function at source line 1 in function f
.

=== -safe forbids commands and output files while compiling
cmd: for p in 'BEGIN { print > "f" }' 'BEGIN { print >> "f" }' 'BEGIN { print | "cat" }' 'BEGIN { printf "x" | "cat" }' 'BEGIN { "date" | getline d }' 'BEGIN { "date" | getline }' 'BEGIN { system("date") }'; do $AWK -safe "$p" 2>&1 | head -1; done; $AWK -safe 'BEGIN { getline x < "/dev/null"; print "ok" }'
stdout:
awk: print > is unsafe at source line 1
awk: print >> is unsafe at source line 1
awk: print | is unsafe at source line 1
awk: print | is unsafe at source line 1
awk: cmd | getline is unsafe at source line 1
awk: cmd | getline is unsafe at source line 1
awk: system is unsafe at source line 1
ok
.

=== function definitions: parameters, duplicates and clashes with arrays
cmd: for p in 'function f(a, a) { }' 'function a(a) { }' 'function f() { } function f() { }' 'BEGIN { x[1] } function x() { }' 'function f() { } BEGIN { split("a", f) }'; do $AWK "$p" 2>&1 | head -1; done
stdout:
awk: duplicate argument a at source line 1 in function f
awk: `a' is both function name and argument name at source line 1
awk: you can't define function f more than once at source line 1
awk: x is an array, not a function at source line 1
awk: f is a function, not an array at source line 1
.

=== -d shows each function as it is defined
cmd: $AWK -d 'function f(a, b, c) { return a } function g() { } BEGIN { }' | grep '^defining'
stdout:
defining func f (3 args)
defining func g (0 args)
.

=== calls: a name directly before ( is a call, a parameter before ( calls the global function
args: 'function f(x) { return x + 1 } function g(f) { return f(f) } BEGIN { f1 = "a"; print f(1), g(2), f1 (2) }'
stdout:
2 3 a2
.

=== 100000 levels of nesting compile and run; far deeper overflows the parser stack with a message, not a crash
cmd: for t in 'print |(|)|1' 'print |-(|)|1' 'print |1+(|)|1' 'print |!(|)|1' 'print |f(|)|1' '|{|}|print 1'; do $AWK -v "t=$t" -v n=100000 'BEGIN { split(t, w, "|"); printf "function f(x) { return x } BEGIN { %s", w[1]; for (i = 0; i < n; i++) printf "%s", w[2]; printf "%s", w[4]; for (i = 0; i < n; i++) printf "%s", w[3]; print " }" }' > p.awk; $AWK -f p.awk; done; $AWK 'BEGIN { printf "BEGIN { x = "; for (i = 0; i < 1000000; i++) printf "("; printf "1"; for (i = 0; i < 1000000; i++) printf ")"; print " }" }' > p.awk; $AWK -f p.awk 2>err; echo $?; head -1 err
stdout:
1
1
100001
1
1
1
2
awk: memory exhausted at source line 1 source file p.awk
.

=== a long string literal, a million semicolons and a NUL byte compile
cmd: $AWK 'BEGIN { printf "BEGIN { s = \""; for (i = 0; i < 100000; i++) printf "0123456789"; print "\"; print length(s) }" }' > p1.awk; $AWK -f p1.awk; $AWK 'BEGIN { for (i = 0; i < 1000; i++) { for (j = 0; j < 1000; j++) printf ";"; print "" } print "BEGIN { print \"ok\" }" }' > p2.awk; $AWK -f p2.awk; printf 'BEGIN { print "before" }\0BEGIN { print "after" }\n' > p3.awk; $AWK -f p3.awk
stdout:
1000000
ok
before
.
