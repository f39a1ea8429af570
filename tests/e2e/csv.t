Comma-separated input (--csv): records and fields with quotes, $0 and its
rebuilding, split, every getline form, FS and RS having no say, an
unterminated quote, long fields, and the conflict with -F.

# ---- fields ----

=== quoted commas, doubled quotes, empty fields at both ends, plain quotes
args: --csv '{ printf "%d:", NF; for (i = 1; i <= NF; i++) printf " [%s]", $i; print "" }' f
file f:
a,"b,c",d
"say ""hi""",x
,mid,
""
,
ab"c,d"e,"x"
"ab"cd,"a,""b"",c"
.
stdout:
3: [a] [b,c] [d]
2: [say "hi"] [x]
3: [] [mid] []
1: []
2: [] []
3: [ab"c] [d"e] [x]
2: [abcd] [a,"b",c]
.

=== quoted newlines stay in the record; NR counts records, not lines
args: --csv '{ gsub(/\n/, "|"); print NR, NF, $0 }' f
file f:
1,"two
lines",x
2,"a ""q""
b
c",
3,end
.
stdout:
1 3 1,"two|lines",x
2 3 2,"a ""q""|b|c",
3 2 3,end
.

=== CR before the record's newline is dropped, inside quotes it is kept
cmd: printf 'a,b\r\n"c\r\nd",e\r\nlast\r' | $AWK --csv '{ gsub(/\r/, "<CR>"); gsub(/\n/, "<LF>"); print NF, $0, $1 }'
stdout:
2 a,b a
2 "c<CR><LF>d",e c<CR><LF>d
1 last<CR> last<CR>
.

=== an empty line is a record with no fields
args: --csv '{ print NR, NF, length($0) }'
stdin:
a

"",b
.
stdout:
1 1 1
2 0 0
3 2 4
.

=== quoted numbers are numbers; fields compare as with any FS
args: --csv '$2 > 10 { s += $2 } END { print s, ($1 == 1) }' f
file f:
1,"12"
2,"9"
3," 20 "
.
stdout:
32 0
.

# ---- $0 and rebuilding ----

=== $0 keeps the quotes; assigning a field rebuilds it with OFS
args: --csv 'BEGIN { OFS = "|" } { print; print NF, $2; $1 = $1; print; $5 = "e"; print; NF = 2; print }'
stdin:
a,"b,c",""""
.
stdout:
a,"b,c",""""
3|b,c
a|b,c|"
a|b,c|"||e
a|b,c
.

=== assigning $0 splits the new text as CSV
args: --csv 'BEGIN { $0 = "x,\"y,z\""; print NF, $2; $0 = "\"open,"; print NF, $1 }'
stdout:
2 y,z
1 open,
.

=== FS and RS have no say under --csv; OFS and output are unchanged
args: --csv -v FS=: 'BEGIN { RS = ";"; OFS = "-" } { FS = " "; print NF, $1, $2 } END { print NR }'
stdin:
a:b;c,"d e"
f g,h
.
stdout:
2-a:b;c-d e
2-f g-h
2
.

# ---- split ----

=== split without a separator splits one CSV record; with one, as always
args: --csv 'BEGIN { s = "a,\"b,c\",\"\"\"\""; n = split(s, x); print n, x[1], x[2], x[3]; n = split(s, y, ","); print n, y[2]; print split("", z), length(z); n = split("p\nq,r", w); print n, w[1] }'
stdout:
3 a b,c "
4 "b
0 0
2 p
q
.

=== split agrees with the fields on long quoted values
args: --csv '{ n = split($0, a); for (i = 1; i <= n; i++) if (a[i] != $i) print "differs:", NR, i, a[i]; print n, NF, $2 }'
stdin:
"aaaaaaaaaaaaaaaaaaaaaa",bbbbbbbbbbbbbbbbbbbbbbbbbbbb,"cc""cccccccccccccccccccccc""cc"
x,"a ""quoted"" value, with commas, that runs on",yyyyyyyyyyyyyyyyyyyyyyy,"z"
.
stdout:
3 3 bbbbbbbbbbbbbbbbbbbbbbbbbbbb
4 4 a "quoted" value, with commas, that runs on
.

# ---- getline ----

=== every getline form reads CSV records
cmd: $AWK --csv 'BEGIN { c = "cat f" } NR == 1 { getline; print "getline:", NF, $2; getline v; print "var:", v; getline < "f"; print "<file:", NF, $2; getline w < "f"; print "var<file:", w; c | getline; print "cmd|:", NF, $2; c | getline u; print "cmd|var:", u }' f | tr '\n' '/'; echo
file f:
1,"a
b"
2,"c,d"
3,e
.
stdout:
getline: 2 c,d/var: 3,e/<file: 2 a/b/var<file: 2,"c,d"/cmd|: 2 a/b/cmd|var: 2,"c,d"/
.

# ---- bad input ----

=== an unterminated quote ends at the end of the file, with a warning
args: --csv '{ print FNR, NF, $2 } END { while ((getline x < "g") > 0) print "g:", x; print "done" }' f f2
file f:
a,b
.
file f2:
c,d
e,"never
closed
.
file g:
"also open
.
stdout:
1 2 b
1 2 d
2 2 never
closed

g: "also open

done
.
stderr:
awk: unterminated quoted field in input record 2 of f2
 input record number 1, file f2
 source line number 1
awk: unterminated quoted field in input record 1 of g
 input record number 2, file f2
 source line number 1
.

=== on the standard input the warning names it
args: --csv '{ print NF }'
stdin:
"x
.!
stderr:
awk: unterminated quoted field in input record 1 of standard input
 source line number 1
.
stdout:
1
.

=== a field of megabytes with commas, quotes and newlines is one field
cmd: python3 -c 'import sys; sys.stdout.write("a,\"" + "x,\"\"y\nz" * 600000 + "\",b\n")' | $AWK --csv '{ print NR, NF, length($0), length($2), $3; print gsub(/"/, "", $2), gsub(/\n/, "", $2) }'
stdout:
1 3 4200006 3600000 b
600000 600000
.

=== a doubled quote and a closing quote at the ends of the reader's 64 KiB reads
cmd: python3 -c 'r1 = "\"" + "a" * 65534 + "\"\"b\",x\n"; r2 = "\"" + "c" * (131071 - len(r1) - 1) + "\"\n"; open("f", "w").write(r1 + r2 + "last\n")'; $AWK --csv '{ print NR, NF, length($1), $2 }' f
stdout:
1 2 65536 x
2 1 65528 
3 1 4 
.

=== -F cannot be given with --csv, in either order
cmd: $AWK -F, --csv 1; echo $?; $AWK --csv -F: 'BEGIN { print "x" }'; echo $?; $AWK --csv -F ',' 1 </dev/null; echo $?
stdout:
2
2
2
.
stderr:
awk: -F cannot be used with --csv
awk: -F cannot be used with --csv
awk: -F cannot be used with --csv
.
