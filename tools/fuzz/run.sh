#!/bin/sh
# Fuzz one target, or all but shortcuts one after another, for a bounded
# time with AFL++ on the AddressSanitizer and UndefinedBehaviorSanitizer
# build, seeded from the end-to-end tables. Exits 1 when the fuzzer found a
# crash or a sanitizer report, or a hang in a target whose every input is
# bounded work.
#
# usage: tools/fuzz/run.sh program|regex|printf|fields|csv|shortcuts|all SECONDS [afl-fuzz option ...]
#
# The build goes to build-fuzz (or $AWK_FUZZ_BUILD), the findings of target T
# to build-fuzz/findings/T/default/{crashes,hangs}; extra options go to
# afl-fuzz (for example "-b 5" to pin the fuzzer to core 5).
set -e
cd "$(dirname "$0")/../.."

if [ $# -lt 2 ]; then
    echo "usage: $0 program|regex|printf|fields|csv|shortcuts|all SECONDS [afl-fuzz option ...]" >&2
    exit 2
fi
what=$1
secs=$2
shift 2
case $what in
# shortcuts stays out of all: see the README.
all) targets="program regex printf fields csv" ;;
program|regex|printf|fields|csv|shortcuts) targets=$what ;;
*) echo "$0: unknown target $what" >&2; exit 2 ;;
esac

build=${AWK_FUZZ_BUILD:-build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
    CC=afl-clang-fast CXX=afl-clang-fast++ cmake -S . -B "$build" -G Ninja \
        -DAWK_FUZZ=ON -DAWK_SANITIZE=ON -DAWK_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target awkfuzz
# Seeds of this run only, so that several runs (one per core) can share a build.
seeds=$(mktemp -d "${TMPDIR:-/tmp}/awkfuzz-seeds.XXXXXX")
trap 'rm -rf "$seeds"' EXIT
python3 tools/fuzz/seeds.py "$seeds" >/dev/null

# A sanitizer report aborts, which the fuzzer counts as a crash. Leaks are
# not reported: the interpreter keeps its parse tree to the end by design.
# One allocation above 128 MiB fails as in a process short of memory (the
# interpreter then reports "out of memory"), so that a generated program
# that doubles a string for ever, or a format with a width of a billion,
# ends at once instead of taking the machine's memory and the time limit.
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=128
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0:print_stacktrace=1
export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_FAST_CAL=1
# Without -b the fuzzer runs on whatever core is free: on a shared machine,
# binding to a core someone else is using only slows both down.
case " $* " in
*" -b"*) ;;
*) export AFL_NO_AFFINITY=1 ;;
esac
[ -t 1 ] || export AFL_NO_UI=1

# The number of findings in a crashes or hangs directory.
count() { ls "$1" 2>/dev/null | grep -vc README || true; }
# Whether the run of target $1 in $2 found something: a crash, or a hang
# where none is expected (generated programs may loop for ever).
found() {
    [ "$(count "$2/default/crashes")" -gt 0 ] && return 0
    case $1 in
    program|shortcuts) return 1 ;;
    esac
    [ "$(count "$2/default/hangs")" -gt 0 ]
}
# Moves the hangs of target $1 in $2 that end on replay within $3 seconds to
# $2/default/stalls: the machine stalled for a moment, the input is fine.
sifthangs() {
    for f in "$2"/default/hangs/id:*; do
        [ -e "$f" ] || continue
        rc=0
        timeout "$3" "$build/tools/fuzz/awkfuzz" "$1" "$f" >/dev/null 2>&1 </dev/null || rc=$?
        if [ "$rc" != 124 ]; then
            mkdir -p "$2/default/stalls"
            mv "$f" "$2/default/stalls/"
        fi
    done
}

status=0
for t in $targets; do
    out=$build/findings/$t
    if found "$t" "$out"; then
        echo "$0: $out holds earlier findings; look at them and remove the directory first" >&2
        exit 1
    fi
    # shortcuts takes programs too; each gets its own copy of the seeds.
    corpus=$seeds/$t
    [ "$t" = shortcuts ] && cp -r "$seeds/program" "$corpus"
    # A rerun goes on from what the last run of the target learnt.
    if [ -d "$out/default/queue" ]; then cp "$out/default/queue"/id:* "$corpus/"; fi
    rm -rf "$out"
    mkdir -p "$build/findings"
    # A short time limit for programs keeps the fuzzer busy with new inputs
    # rather than with loops. A format item whose width the reservation does
    # not see (as in "%#2147483640x") is padded in full by the C library
    # before the interpreter finds no room: about 4.5 s on an idle core.
    dict=""
    case $t in
    program) tmout=500 dict="-x $seeds/program.dict" ;;
    shortcuts) tmout=1000 dict="-x $seeds/program.dict" ;;
    printf) tmout=10000 ;;
    *) tmout=2000 ;;
    esac
    afl-fuzz -i "$corpus" -o "$out" -V "$secs" -t "$tmout" -m none $dict "$@" \
        -- "$build/tools/fuzz/awkfuzz" "$t" @@ >"$build/fuzz-$t.log" 2>&1 || {
        tail -20 "$build/fuzz-$t.log" >&2
        echo "$0: afl-fuzz failed on $t (log in $build/fuzz-$t.log)" >&2
        exit 1
    }
    # A hang counts only when it hangs again, given three times the limit.
    case $t in
    program|shortcuts) ;;
    *) sifthangs "$t" "$out" $((tmout * 3 / 1000)) ;;
    esac
    crashes=$(count "$out/default/crashes")
    hangs=$(count "$out/default/hangs")
    stalls=$(count "$out/default/stalls")
    execs=$(sed -n 's/^execs_done *: *//p' "$out/default/fuzzer_stats")
    echo "$t: $execs executions in ${secs}s, $crashes crashes, $hangs hangs" \
        "($stalls more did not recur)"
    if found "$t" "$out"; then
        echo "  findings in $out/default; replay one with: $build/tools/fuzz/awkfuzz $t FILE" >&2
        status=1
    fi
done
exit $status
