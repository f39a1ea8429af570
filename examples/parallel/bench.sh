#!/bin/sh
# Speed of the map/reduce pairs under GNU parallel with 1, 2, 4 and 8 jobs,
# against one process running the same job in one pass, on the full
# benchmark data. Every command is pinned to the same eight cores.
#
#   examples/parallel/bench.sh [AWK [DATADIR [CORES]]]
#
# AWK defaults to build/awk, DATADIR to bench/data (text.txt and data.csv
# as bench/gen-data.py makes them), CORES to 3-10. Needs hyperfine and
# parallel, python3; prints one markdown table per job, with the speed-up
# over the one-process run.
set -e
here=$(cd "$(dirname "$0")" && pwd)
awk=$(realpath "${1:-build/awk}")
data=$(realpath "${2:-bench/data}")
cores=${3:-3-10}
pin="taskset -c $cores"

run() { # name, file, one-pass program, map, reduce
    name=$1 file=$2 onepass=$3 map=$4 reduce=$5
    set -- -n "one process" "$pin $awk '$onepass' $file >/dev/null"
    for j in 1 2 4 8; do
        set -- "$@" -n "parallel -j $j" \
            "$pin parallel --pipepart -a $file --block -1 -j $j $awk -f $here/$map | $pin $awk -f $here/$reduce >/dev/null"
    done
    hyperfine --warmup 1 --runs 10 --style none --export-json "$tmp" "$@"
    python3 - "$name" "$tmp" <<'PY'
import json, sys
rows = json.load(open(sys.argv[2]))["results"]
base = rows[0]["mean"]
print("\n%s\n\n| run | mean (s) | σ (s) | speed-up |\n|---|---|---|---|" % sys.argv[1])
for r in rows:
    print("| %s | %.3f | %.3f | %.2f× |" % (r["command"], r["mean"], r["stddev"], base / r["mean"]))
PY
}
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

run "word count, $(basename "$data")/text.txt" "$data/text.txt" \
    '{ for (i = 1; i <= NF; i++) c[$i]++ } END { for (w in c) print c[w], w }' \
    wordcount-map.awk wordcount-reduce.awk
run "group-by sum, $(basename "$data")/data.csv" "$data/data.csv" \
    'BEGIN { FS = "," } { s[$3] += $6; n[$3]++ } END { for (k in s) printf "%s %.2f %d\n", k, s[k], n[k] }' \
    groupby-map.awk groupby-reduce.awk
