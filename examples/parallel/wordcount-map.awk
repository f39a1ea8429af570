# Word count, map step: the count of each word in this part of the input,
# one "word count" line per distinct word.
{ for (i = 1; i <= NF; i++) c[$i]++ }
END { for (w in c) print w, c[w] }
