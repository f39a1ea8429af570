# printf and sprintf: conversions, rewriting of items, odd items, bad formats.

=== integer conversions truncate toward zero; length modifiers are ignored
args: 'BEGIN { printf "%d %d %i|%ld %hd %lld %jd %zd|%x %o %X|%u\n", 3.99, -3.99, "12abc", 1, 2, 3, 4, 5, 255, 8, 255, -1 }'
stdout:
3 -3 12|1 2 3 4 5|ff 10 FF|18446744073709551615
.

=== flags, widths and precisions
args: 'BEGIN { printf "%5.2f|%-5d|%5.3d|%+d|% d|%05d|%#x|%#o|%-4s|%4s|%.2s|%.s|\n", 3.14159, 42, 7, 5, 5, 42, 255, 8, "ab", "ab", "abc", "abc" }'
stdout:
 3.14|42   |  007|+5| 5|00042|0xff|010|ab  |  ab|ab||
.

=== floating conversions
args: 'BEGIN { printf "%e %E %g %G %f %a %.60f\n", 1234.5, 1234.5, 0.0001, 1e-10, 2^53, 1, 1 }'
stdout:
1.234500e+03 1.234500E+03 0.0001 1E-10 9007199254740992.000000 0x1p+0 1.000000000000000000000000000000000000000000000000000000000000
.

=== %f rounds the exact binary value to nearest, ties to even
args: 'BEGIN { printf "%.2f %.2f %.0f %.0f %.0f %.2f %.1f|%8.3f|%-8.1f|\n", 0.125, 0.375, 2.5, 3.5, -0.4, 1.005, 0.05, 3.14159, -2.25; printf "%.1f %.0f %.0f %.3f %f %.17f %.2f\n", 1e20, 2^70, 2^71, 0.0005, 1/3, 0.1, -1e-30 }'
stdout:
0.12 0.38 2 4 -0 1.00 0.1|   3.142|-2.2    |
100000000000000000000.0 1180591620717411303424 2361183241434822606848 0.001 0.333333 0.10000000000000001 -0.00
.

=== plain %f items agree with the same items written another way
args: -f f.awk
file f.awk:
# "%.Nf" (plain: converted here) against "%0.Nf" (the same output, from
# the platform's formatter) for values of every kind and precisions 0-18.
BEGIN {
    srand(7)
    n = split("0 0.5 1.5 2.5 -2.5 0.125 0.375 1.005 2.675 1e-300 1e300 9007199254740993 4.35 -0.001 5e-324 1e22 0.045 131072.5 1.8e19 0.0000015 999999.9999995", fixed, " ")
    for (i = 1; i <= n + 3000; i++) {
        if (i <= n) v = fixed[i] + 0
        else if (i % 4 == 0) v = (rand() - 0.5) * 10 ^ int(rand() * 44 - 22)
        else if (i % 4 == 1) v = int(rand() * 100000) / 8 ^ int(rand() * 6)
        else if (i % 4 == 2) v = (int(rand() * 2000) - 1000 + 0.5) / 10 ^ int(rand() * 4)
        else v = (rand() - 0.5) * 2 ^ int(rand() * 140 - 70)
        for (p = 0; p <= 18; p++) {
            w = int(rand() * 30)
            a = sprintf("%." p "f|%-" w "." p "f|%" w "." p "f", v, v, v)
            t = sprintf("%0." p "f", v)
            b = sprintf("%s|%-0" w "." p "f|%" w "s", t, v, t)
            if (a != b) { bad++; if (bad < 5) print "differ:", v, p, a, b }
        }
    }
    print bad + 0
}
.
stdout:
0
.

=== %e rounds the exact binary value to nearest, ties to even
args: 'BEGIN { printf "%.0e %.2e %e %.3E %12.4e|%-12.2e|\n", 9.5, 9.995, 0, 123456, 18.7735, -0.000123; printf "%.3e %.2e %.1e %.0E %e\n", 1e100, 1e-300, 99.95, 2.5e-7, 2^60 }'
stdout:
1e+01 9.99e+00 0.000000e+00 1.235E+05   1.8773e+01|-1.23e-04   |
1.000e+100 1.00e-300 1.0e+02 2E-07 1.152922e+18
.

=== plain %e items agree with the same items written another way
args: -f e.awk
file e.awk:
# "%.Ne" (plain: converted here) against "%0.Ne" (the same output, from
# the platform's formatter) for values of every kind and precisions 0-18.
BEGIN {
    srand(11)
    N = 2000
    n = split("0 0.5 1.5 2.5 -2.5 0.125 9.99995 9.999949999 99999.5 1e-300 1e300 9007199254740993 4.35 -0.001 5e-324 1e22 0.045 131072.5 1.8e19 0.0000015 999999.9999995 1e-5 1e21 123456789 2.2250738585072014e-308 1.7976931348623157e308", fixed, " ")
    for (i = 1; i <= n + N; i++) {
        if (i <= n) v = fixed[i] + 0
        else if (i % 4 == 0) v = (rand() - 0.5) * 10 ^ int(rand() * 600 - 300)
        else if (i % 4 == 1) v = int(rand() * 100000) / 8 ^ int(rand() * 6)
        else if (i % 4 == 2) v = (int(rand() * 2000) - 1000 + 0.5) / 10 ^ int(rand() * 6)
        else v = (rand() - 0.5) * 2 ^ int(rand() * 2000 - 1000)
        for (p = 0; p <= 18; p++) {
            w = int(rand() * 30)
            a = sprintf("%." p "e|%-" w "." p "E|%" w "." p "e", v, v, v)
            t = sprintf("%0." p "e", v)
            b = sprintf("%s|%-0" w "." p "E|%" w "s", t, v, t)
            if (a != b) { bad++; if (bad < 8) print "differ:", v, p, a, b }
        }
    }
    print bad + 0
}
.
stdout:
0
.

=== star widths and precisions, negative star means left alignment
args: 'BEGIN { printf "%*d|%-*d|%.*f|%*d|%*s|\n", 4, 7, 3, 8, 2, 3.14159, -3, 1, "2", "x" }'
stdout:
   7|8  |3.14|1  | x|
.

=== a negative star precision is as if none were given
args: 'BEGIN { printf "%.*d|%.*s|%.*f|%5.*e|\n", -1, 5, -1, "abc", -2, 3.14159, -7, 10 }'
stdout:
5|abc|3.141590|1.000000e+01|
.

=== a huge precision of %s, given by a star or written, reserves nothing
args: 'BEGIN { printf "%.*s|%.*s|%-*.*s|%.*s|%.2147483653s|%4.99999999999s|\n", 2^31 + 5, "abc", 2^31 - 2, "abc", 5, 2, "xyz", 1e300, "de", "abc", "abc" }'
stdout:
abc|abc|xy   |de|abc| abc|
.

=== %c takes a number's low byte or a string's first byte
args: '{ printf "%c%c%c%c%c|%3c|%-3c|\n", 65, "ABC", 321, $1, $2, "x", "y" }'
stdin:
66 67
.
stdout:
AAABC|  x|y  |
.

=== %c of 0 writes one NUL byte, width ignored
cmd: $AWK 'BEGIN { printf "a%cb%5cc", 0, 0 }' | od -An -c | tr -s ' '
stdout:
 a \0 b \0 c
.

=== %c of the empty string writes only the padding before its NUL
args: 'BEGIN { printf "[%c][%3c][%-3c]\n", "", "", "" }'
stdout:
[][  ][]
.

=== sprintf ends at a NUL and gives a plain string
args: 'BEGIN { s = sprintf("x%cy", 0); t = sprintf("%d", 10); print s, length(s), length(sprintf("%c", 0)), (t < 9) }'
stdout:
x 1 0 1
.

=== %% and plain text; %s of numbers uses CONVFMT
args: 'BEGIN { CONVFMT = "%.2f"; printf "100%% of %s and %s\n", 3.14159, 10 }'
stdout:
100% of 3.14 and 10
.

=== an odd conversion letter is written literally with its argument
args: 'BEGIN { printf "%F|%5b|", 1, "two"; printf "\n" }'
stdout:
%F1|%5btwo|
.
stderr:
awk: weird printf conversion %F
 source line number 1
awk: weird printf conversion %5b
 source line number 1
.

=== %n and %p never reach the formatter
args: 'BEGIN { x = 5; printf "%n|%p|%hhn|%s\n", x, 2, 3, "ok"; print x }'
stdout:
%n5|%p2|%n3|ok
5
.
stderr:
awk: weird printf conversion %n
 source line number 1
awk: weird printf conversion %p
 source line number 1
awk: weird printf conversion %n
 source line number 1
.

=== an item cut off by the end of the format
args: 'BEGIN { printf "abc%", 5; printf "|%-3", "x"; printf "\n" }'
stdout:
abc%5|%-3x
.
stderr:
awk: weird printf conversion %
 source line number 1
awk: weird printf conversion %-3
 source line number 1
.

=== too few arguments is fatal
args: 'BEGIN { printf "%d %d", 1 }'
status: 2
stderr:
awk: not enough args in printf(%d %d)
 source line number 1
.

=== a star without an argument is fatal
args: 'BEGIN { printf "%*d", 1 }'
status: 2
stderr:
awk: not enough args in printf(%*d)
 source line number 1
.

=== a positional argument is fatal
args: 'BEGIN { printf "%1$d", 1 }'
status: 2
stderr:
awk: '$' not permitted in awk formats
 source line number 1
.

=== arguments no conversion used are still evaluated
args: 'function f() { print "called"; return 1 } BEGIN { printf "%d\n", 1, 2, f() }'
stdout:
called
1
.

=== long results and long items
args: 'BEGIN { s = sprintf("%100000s", "x"); t = sprintf("%s|%s", s, s); print length(s), length(t), substr(t, 100000, 3) "."; printf "%" sprintf("%300s", "") "d|\n", 5 }'
stdout:
100000 200001 x| .
 5|
.

=== a format changed by its own arguments is used as it was
args: 'BEGIN { f = "%s-%s\n"; printf f, (f = "changed"), "b" } { printf $0, (getline < "g"); print "|" $0 }'
file g:
%d%d%d
.
stdin:
%s+
.
stdout:
changed-b
1+|%d%d%d
.

=== NaN, infinities and values beyond 64 bits in integer conversions
args: 'BEGIN { n = "+nan" + 0; i = "+inf" + 0; printf "%d %d %d %d %d\n", n, i, -i, 1e30, -1e30; printf "%u %u %u %x %d\n", 1e30, -1e30, n, 2^64, 2^53 }'
stdout:
-9223372036854775808 9223372036854775807 -9223372036854775808 9223372036854775807 -9223372036854775808
18446744073709551615 9223372036854775808 9223372036854775808 ffffffffffffffff 9007199254740992
.

=== a NaN star width counts as 0
args: 'BEGIN { n = "+nan" + 0; printf "[%*d]\n", n, 7 }'
stdout:
[7]
.

=== a width that cannot be allocated is out of memory, not a crash
args: 'BEGIN { printf "%*d|", 1e30, 1 }'
status: 2
stderr:
awk: out of memory in format
 source line number 1
.

=== a literal width beyond the int range
args: 'BEGIN { printf "%99999999999d|", 1 }'
status: 2
stderr:
awk: out of memory in format2
 source line number 1
.

=== a precision beyond what can be allocated fails at once
args: 'BEGIN { printf "%.2147483646d|", 1 }'
status: 2
stderr:
awk: out of memory in format5
 source line number 1
.

=== printf to a redirection is flushed at once
args: 'BEGIN { printf "a%s\n", "b" > "f"; getline l < "f"; print l; printf "c" | "cat 1>&2"; close("cat 1>&2"); print "d" }'
stdout:
ab
d
.
stderr:
c
.!

=== printf to standard output with no write possible
cmd: $AWK 'BEGIN { for (i = 0; i < 100000; i++) printf "%d\n", i }' > /dev/full
status: 2
stderr:
awk: write error on stdout
 source line number 1
.
