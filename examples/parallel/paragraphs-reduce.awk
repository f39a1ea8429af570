# Paragraph and word count, reduce step: adds up the parts' counts.
{ n += $1; w += $2 }
END { print n + 0, w + 0 }
