# A filter needs no reduce step: each record is kept or dropped on its own,
# so the parts can be filtered independently. Run it with parallel -k to get
# the kept records in input order.
BEGIN { FS = "," }
$5 > 4000 && $7 < 0
