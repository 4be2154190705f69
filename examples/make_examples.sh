#!/usr/bin/env bash
# Remakes the bundled example listings: runs nec2c on every deck here and
# re-lays its listing in the original NEC-2 layout with tools/relay_listing.
# Usage: examples/make_examples.sh [build folder configured with -DANTVIEW_TOOLS=ON]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
relay="$build/tools/relay_listing"
[ -x "$relay" ] || { echo "no $relay: configure with -DANTVIEW_TOOLS=ON and build" >&2; exit 1; }
command -v nec2c >/dev/null || { echo "nec2c is not installed (Debian package nec2c)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for deck in "$here"/*.nec; do
    name="$(basename "$deck" .nec)"
    nec2c -i"$deck" -o"$work/$name.out"
    "$relay" "$work/$name.out" "$here/$name.out"
    echo "$name.out"
done
