#!/bin/sh
# The speed figures of a Release build on a long frequency sweep:
#
#  1. the start-up (a headless antview that quits at once) against a line
#     count (wc -l) of the same file, in turn, several rounds, warm cache:
#     each round's times and the median ratio;
#  2. "cu" at the last frequency, and the first redraw with every junction
#     test selected, with and without a junction heading, each as a share of
#     the start-up scan that precedes it (bench_listing, on the same sweeps);
#  3. the redraw of 10,000 segments with everything on (bench_redraw): the
#     median time and the allocations per redraw;
#  4. the peak memory of antview on the source listing and on the sweep.
#
# The sweep (about 450 MB, in /tmp, removed at the end) is the source
# listing's head and its first FREQUENCY block again and again, each copy
# with a frequency of its own; the second sweep lacks the junction heading.
#
#   bench/scan_ratio.sh [build directory] [source listing]
#
# The build directory defaults to build-rel (cmake -DCMAKE_BUILD_TYPE=Release
# -DANTVIEW_BENCH=ON). Environment: SIZE_MB (default 450), ROUNDS (default
# 9), KEEP=1 keeps the sweeps and prints their paths.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-rel}
source_listing=${2:-$here/../../shared/listings/airplane.out}
size_mb=${SIZE_MB:-450}
rounds=${ROUNDS:-9}
antview=$build/app/antview

if [ ! -x "$antview" ]; then
    echo "scan_ratio: no antview at $antview (build the Release tree first)" >&2
    exit 2
fi
if [ ! -r "$source_listing" ]; then
    echo "scan_ratio: cannot read the source listing $source_listing" >&2
    exit 2
fi

work=$(mktemp -d /tmp/antview_scan_ratio.XXXXXX)
big=$work/sweep.out
big_no_junctions=$work/sweep_no_junctions.out
cleanup() {
    if [ "${KEEP:-0}" = 1 ]; then
        echo "kept: $big $big_no_junctions"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT INT TERM

# The head of the listing up to its first FREQUENCY heading, then that
# block (up to the next FREQUENCY heading) again and again, its frequency
# line rewritten to 5, 5.5, 6, ... MHz so that every block is found apart.
awk -v target=$((size_mb * 1000000)) '
    function trimmed(s) { sub(/^[ \t]+/, "", s); sub(/[ \t\r]+$/, "", s); return s }
    {
        heading = trimmed($0) == "- - - - - - FREQUENCY - - - - - -"
        if (heading) blocks++
        if (blocks == 0) { head = head $0 "\n"; next }
        if (blocks > 1) exit
        if (!seen_freq && $0 ~ /^ *FREQUENCY= /) {
            seen_freq = 1
            freq_prefix = substr($0, 1, index($0, "FREQUENCY=") - 1)
            before = block
            block = ""
            next
        }
        block = block $0 "\n"
    }
    END {
        if (!seen_freq) { print "no FREQUENCY block with a FREQUENCY= line" > "/dev/stderr"; exit 1 }
        printf "%s", head
        size = length(head)
        for (k = 0; size < target; k++) {
            line = sprintf("%sFREQUENCY= %.4E MHZ\n", freq_prefix, 5.0 + 0.5 * k)
            printf "%s%s%s", before, line, block
            size += length(before) + length(line) + length(block)
        }
        printf "%d\n", k > "/dev/stderr"
    }
' "$source_listing" > "$big" 2> "$work/blocks"
blocks=$(cat "$work/blocks")
bytes=$(wc -c < "$big")
echo "sweep: $bytes bytes, $blocks FREQUENCY blocks, from $(basename "$source_listing")"

now_ns() { date +%s%N; }

# Nanoseconds that a command takes, its output dropped.
time_run() {
    t0=$(now_ns)
    "$@" > /dev/null 2>&1 < /dev/null || true
    t1=$(now_ns)
    echo $((t1 - t0))
}

seconds() { awk -v n="$1" 'BEGIN { printf "%.3f", n / 1e9 }'; }

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

cat "$big" > /dev/null
wc -l < "$big" > /dev/null

ratios=""
i=1
while [ "$i" -le "$rounds" ]; do
    # Alternate which runs first, so that neither always meets a warmer cache.
    if [ $((i % 2)) -eq 1 ]; then
        wc_ns=$(time_run wc -l "$big")
        av_ns=$(time_run "$antview" --headless "$big")
    else
        av_ns=$(time_run "$antview" --headless "$big")
        wc_ns=$(time_run wc -l "$big")
    fi
    ratio=$(awk -v a="$av_ns" -v w="$wc_ns" 'BEGIN { printf "%.2f", a / w }')
    echo "round $i: wc -l $(seconds "$wc_ns") s, antview $(seconds "$av_ns") s, ratio $ratio"
    ratios="$ratios $ratio"
    i=$((i + 1))
done
scan_ratio=$(echo "$ratios" | median)

# The same sweep without its junction heading line.
awk '!done && /- MULTIPLE WIRE JUNCTIONS -/ { done = 1; next } { print }' "$big" > "$big_no_junctions"

# A counter of one benchmark (the console output's name=value, its SI
# suffix turned into a plain number).
counter() {
    awk -v name="$1" -v key="$2=" '
        $1 ~ name { for (f = 2; f <= NF; f++) if (index($f, key) == 1) {
            v = substr($f, length(key) + 1); unit = substr(v, length(v))
            scale = unit == "u" ? 1e-6 : unit == "m" ? 1e-3 : unit == "k" ? 1e3 : 1
            if (scale != 1) v = substr(v, 1, length(v) - 1)
            printf "%.4f\n", v * scale
        } }'
}

after_scan=""
if [ -x "$build/bench/bench_listing" ]; then
    after_scan=$(ANTVIEW_BENCH_SWEEP="$big" ANTVIEW_BENCH_SWEEP_NO_JUNCTIONS="$big_no_junctions" \
        "$build/bench/bench_listing" --benchmark_filter='CuLast|FirstJunction' 2>/dev/null)
fi
redraw=""
if [ -x "$build/bench/bench_redraw" ]; then
    redraw=$("$build/bench/bench_redraw" --benchmark_filter=Cage --benchmark_repetitions=9 \
        --benchmark_report_aggregates_only=true 2>/dev/null)
fi

peak_kb() {
    /usr/bin/time -f '%M' "$antview" --headless "$1" 2>&1 >/dev/null < /dev/null | tail -1
}

echo
echo "1. start-up scan / wc -l (median of $rounds rounds):          $scan_ratio"
if [ -n "$after_scan" ]; then
    echo "2. cu at the last frequency / scan:                          $(echo "$after_scan" | counter CuLast over_scan)"
    echo "   first redraw, all junction tests / scan (junction table): $(echo "$after_scan" | counter _Table over_scan)"
    echo "   first redraw, all junction tests / scan (no heading):     $(echo "$after_scan" | counter _NoHeading over_scan)"
fi
if [ -n "$redraw" ]; then
    echo "$redraw" | awk '/_median/ { printf "3. redraw of 10,000 segments, everything on: median %s %s (CPU %s %s)\n", $2, $3, $4, $5 }'
    echo "   allocations per redraw: $(echo "$redraw" | counter _median allocs_per_redraw)"
fi
if [ -x /usr/bin/time ]; then
    echo "4. peak memory: $(peak_kb "$source_listing") kB on $(basename "$source_listing"), $(peak_kb "$big") kB on the sweep"
fi
