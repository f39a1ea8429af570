# Numeric, random, bit, time and system built-ins, and the argument
# conventions they share.

=== int truncates toward zero, reading a number prefix of a string
args: 'BEGIN { print int(-3.7), int(3.7), int("4.9x"), int(-0.5) }'
stdout:
-3 3 4 0
.

=== math functions
args: 'BEGIN { print sqrt(16), exp(0), log(1), sin(0), cos(0), atan2(0, -1), exp(1) }'
stdout:
4 1 0 0 1 3.14159 2.71828
.

=== math domain and range errors warn and give 1
args: 'BEGIN { print sqrt(-1); print log(0); print exp(1000) }'
stdout:
1
1
1
.
stderr:
awk: sqrt argument out of domain
 source line number 1
awk: log result out of range
 source line number 1
awk: exp result out of range
 source line number 1
.

=== srand returns the previous seed, the first time 1
args: 'BEGIN { print srand(5); print srand(2.5); print srand() }'
stdout:
1
5
2.5
.

=== without srand the sequence is that of seed 1, and a seed repeats its sequence
args: 'BEGIN { a = rand(); b = rand(); srand(1); print (a == rand() && b == rand()); srand(7); c = rand(); srand(7); print (c == rand()), (c >= 0 && c < 1), (a != c) }'
stdout:
1
1 1 1
.

=== every run gives the same sequence
cmd: $AWK 'BEGIN { print rand(), rand() }' > a; $AWK 'BEGIN { print rand(), rand() }' > b; cmp a b && echo same
stdout:
same
.

=== srand without argument or with $0 seeds from the clock
args: 'BEGIN { r = srand(); s = srand($0); t = systime(); u = srand(); print r, (s <= t && t - s <= 2), (u <= t && t - u <= 2) }'
stdout:
1 1 1
.

=== bit functions
args: 'BEGIN { print and(5, 3), or(5, 3), xor(5, 3), compl(0), lshift(1, 33), lshift(1, 31), rshift(-8, 1), rshift(-1, 31), lshift(3, -1) }'
stdout:
1 7 6 -1 2 -2147483648 -4 -1 -2147483648
.

# Out of the 32-bit range, values are truncated and wrapped modulo 2^32;
# NaN and the infinities count as 0.
=== bit functions wrap values outside 32 bits
args: 'BEGIN { n = "+nan" + 0; i = "-inf" + 0; print and(4294967296 + 5, 7), compl(2147483648), or(-4294967297, 0), and(n, 1), compl(i), lshift(1.9, 2.9), xor(2^63, 1) }'
stdout:
5 2147483647 -1 0 -1 4 1
.

=== two-argument functions called with one warn
args: 'BEGIN { print atan2(1); print and(1); print or(1); print xor(1); print lshift(1); print rshift(1) }'
stdout:
1
0
0
0
0
0
.
stderr:
awk: atan2 requires two arguments; returning 1.0
 source line number 1
awk: and requires two arguments; returning 0
 source line number 1
awk: or requires two arguments; returning 0
 source line number 1
awk: xor requires two arguments; returning 0
 source line number 1
awk: lshift requires two arguments; returning 0
 source line number 1
awk: rshift requires two arguments; returning 0
 source line number 1
.

=== surplus arguments warn once and are still evaluated
args: 'BEGIN { print sin(0, x = 5, y = 6); print x, y; print and(6, 3, z = 1), z }'
stdout:
0
5 6
2 1
.
stderr:
awk: warning: function has too many arguments
 source line number 1
awk: warning: function has too many arguments
 source line number 1
.

=== toupper, tolower and strftime ignore surplus arguments without evaluating them
args: 'BEGIN { print toupper("a", x = 1), tolower("B", y = 2), strftime("", 0, z = 3); print x "|" y "|" z }'
stdout:
A b 
||
.

=== system returns the exit status, 256 + signal when killed
args: 'BEGIN { print system("exit 3"); print system("true"); print system("kill -9 $$") }'
stdout:
3
0
265
.

=== system flushes the standard output first
args: 'BEGIN { printf "a\n"; system("echo b"); print "c" }'
stdout:
a
b
c
.

=== systime is the current time
cmd: t0=$(date +%s); $AWK -v t0="$t0" 'BEGIN { t = systime(); print (t >= t0 && t - t0 < 5) }'
stdout:
1
.

=== strftime with a time, a string time, the default format and an empty format
env TZ=UTC
args: 'BEGIN { print strftime("%Y", 0); print strftime("%Y-%m-%d %H:%M:%S", 86400 * 365); print strftime("%H", "3600"); print "[" strftime("", 0) "]"; print (strftime() ~ /^[A-Z][a-z][a-z] [A-Z][a-z][a-z] [0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] UTC [0-9][0-9][0-9][0-9]$/) }'
stdout:
1970
1971-01-01 00:00:00
01
[]
1
.

=== strftime grows its buffer for long results
env TZ=UTC
args: 'BEGIN { f = "%Y"; for (i = 0; i < 8; i++) f = f f; s = strftime(f, 0); print length(s), substr(s, 1, 8), substr(s, 1021) }'
stdout:
1024 19701970 1970
.

=== strftime of a time that cannot be converted is fatal
args: 'BEGIN { print strftime("%Y", 1e300) }'
status: 2
stderr:
awk: bad time 9223372036854775807
 source line number 1
.

=== mktime reads six or seven numbers, else gives -1
env TZ=UTC
args: 'BEGIN { print mktime("1970 01 01 00 00 00"); print mktime("1971 1 1 0 0 0 0"); print mktime("2000 13 1 0 0 0"); print mktime(" 1970 1 1 0 0 10 "); print mktime("2000 1 1"); print mktime(""); print mktime("1970,1,1,0,0,0") }'
stdout:
0
31536000
978307200
10
-1
-1
-1
.

# Fields beyond the int range are clamped to it.
=== mktime with huge fields does not overflow
env TZ=UTC
args: 'BEGIN { print (mktime("99999999999999999999 1 1 0 0 0") == mktime("2147485547 1 1 0 0 0")), (mktime("1970 1 1 0 0 -99999999999999999999") == mktime("1970 1 1 0 0 -2147483648")), mktime("-9223372036854775808 -9223372036854775808 1 0 0 0") }'
stdout:
1 1 -1
.

=== fflush of every stream, and of a name no stream has
args: 'BEGIN { print fflush(), fflush(""), fflush("/no/such/stream") }'
stdout:
0 0 -1
.

=== length of a number, of $0 without parentheses, of an array
stdin:
hello world
.
args: '{ print length, length(), length($0), length(12345), length(1/4); a[1]; a["x"]; print length(a) }'
stdout:
11 11 11 5 4
2
.
