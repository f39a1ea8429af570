# Paragraph and word count in paragraph mode, map step. A part must not
# begin inside a paragraph: split the input only at blank lines
# (parallel --recend '\n\n'), or a paragraph cut in two counts twice.
BEGIN { RS = "" }
{ n++; w += NF }
END { print n + 0, w + 0 }
