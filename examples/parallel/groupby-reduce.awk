# Group-by sum, reduce step: adds up the per-part sums and counts and prints
# "key sum count" lines, in no particular order (pipe them to sort).
BEGIN { FS = "," }
{ s[$1] += $2; n[$1] += $3 }
END { for (k in s) printf "%s %.2f %d\n", k, s[k], n[k] }
