# Group-by sum over comma-separated records, map step: for each key in
# field 3, the sum of field 6 and the number of records in this part. The
# sums are printed with 17 significant digits so that the reduce step adds
# the same numbers a single process would.
BEGIN { FS = "," }
{ s[$3] += $6; n[$3]++ }
END { for (k in s) printf "%s,%.17g,%d\n", k, s[k], n[k] }
