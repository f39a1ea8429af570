# Word count, reduce step: adds up the per-part counts of the map step and
# prints "count word" lines, in no particular order (pipe them to sort).
{ c[$1] += $2 }
END { for (w in c) print c[w], w }
