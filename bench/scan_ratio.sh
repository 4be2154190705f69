#!/bin/sh
# Start-up scan of a long frequency sweep against a line count of the same
# file: a listing of about 450 MB is made in /tmp from a shared listing by
# repeating its first FREQUENCY block (each copy with a frequency of its
# own), the file is read once to warm the cache, and then `wc -l` and a
# headless antview that quits at once run in turn, several rounds. Prints
# each round's times and the median ratio antview / wc -l, and the peak
# memory of antview on the source listing and on the big one.
#
#   bench/scan_ratio.sh [antview binary] [source listing]
#
# Environment: SIZE_MB (default 450), ROUNDS (default 9), KEEP=1 keeps the
# generated listing and prints its path.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
antview=${1:-$here/../build-rel/app/antview}
source_listing=${2:-$here/../../shared/listings/airplane.out}
size_mb=${SIZE_MB:-450}
rounds=${ROUNDS:-9}

if [ ! -x "$antview" ]; then
    echo "scan_ratio: no antview binary at $antview (build the Release tree first)" >&2
    exit 2
fi
if [ ! -r "$source_listing" ]; then
    echo "scan_ratio: cannot read the source listing $source_listing" >&2
    exit 2
fi

work=$(mktemp -d /tmp/antview_scan_ratio.XXXXXX)
big=$work/sweep.out
cleanup() {
    if [ "${KEEP:-0}" = 1 ]; then
        echo "kept: $big"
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
last_freq=$(awk -v k="$blocks" 'BEGIN { printf "%.4f", 5.0 + 0.5 * (k - 1) }')
echo "listing: $bytes bytes, $blocks FREQUENCY blocks (last at $last_freq MHz), from $(basename "$source_listing")"

now_ns() { date +%s%N; }

# Seconds (with nanoseconds) that a command takes, its output dropped.
time_run() {
    t0=$(now_ns)
    "$@" > /dev/null 2>&1 < /dev/null || true
    t1=$(now_ns)
    echo $((t1 - t0))
}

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
    printf 'round %d: wc -l %.3f s, antview %.3f s, ratio %s\n' "$i" \
        "$(awk -v n="$wc_ns" 'BEGIN { print n / 1e9 }')" "$(awk -v n="$av_ns" 'BEGIN { print n / 1e9 }')" "$ratio"
    ratios="$ratios $ratio"
    i=$((i + 1))
done
median=$(echo "$ratios" | tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "scan ratio (antview start-up / wc -l, median of $rounds): $median"

peak_kb() {
    /usr/bin/time -f '%M' "$antview" --headless "$1" 2>&1 >/dev/null < /dev/null | tail -1
}
if [ -x /usr/bin/time ]; then
    echo "peak memory: $(peak_kb "$source_listing") kB on $(basename "$source_listing"), $(peak_kb "$big") kB on the big listing"
fi
