#!/usr/bin/env bash
# Installs what is missing (Debian packages only), builds, and then either
# opens an example listing ("example") or runs the whole test suite and a
# short fuzzing run of the listing reader ("test").
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config libsdl2-dev libfreetype-dev libpng-dev
          libgtest-dev googletest libbenchmark-dev xvfb xdotool x11-apps nec2c man-db
          dpkg-dev file clang libclang-rt-14-dev librsvg2-bin fonts-dejavu-core)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
}

mode="${1:-example}"
install_missing
case "$mode" in
    example)
        cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DANTVIEW_TESTS=OFF
        cmake --build build -j"$(nproc)"
        # The tour of examples/tour.keys on the example that trips every
        # check: a turned view, the currents at 21 MHz, then the junction and
        # the segment checks, each kept as a picture.
        listing=examples/guideline_faults.out
        picture=build/guideline_faults.png
        report=build/guideline_faults.err
        status=6
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
            status=0
            ./build/app/antview --script examples/tour.keys --screenshot "$picture" \
                "$listing" "$report" || status=$?
        fi
        if [ "$status" -eq 6 ]; then
            # No display (or one that cannot be opened): the same tour headless.
            status=0
            ./build/app/antview --headless --script examples/tour.keys --screenshot "$picture" \
                "$listing" "$report" </dev/null || status=$?
            echo "No display found: antview ran headless."
        fi
        [ "$status" -eq 0 ] || exit "$status"
        echo "Pictures of the screen: $PWD/build/guideline_faults-1.png (currents at 21 MHz)"
        echo "                        $PWD/build/guideline_faults-2.png (the junction checks)"
        echo "                        $PWD/$picture (the segment checks, at the end)"
        echo "Error report:           $PWD/$report"
        # The tour selects the junction tests and then the segment tests, which
        # writes the report of the batch check, whose last line is the summary
        # (unless more commands were typed in the window after the tour).
        check=$(mktemp)
        summary=$(./build/app/antview --check "$listing" "$check" | tail -n 1) || true
        if cmp -s "$check" "$report"; then
            echo "Report summary:         $summary"
        else
            echo "Summary of all checks:  $summary"
        fi
        rm -f "$check"
        exit "$status"
        ;;
    test)
        cmake -S . -B build-test -DANTVIEW_SANITIZE=ON -DANTVIEW_WERROR=ON -DANTVIEW_BENCH=ON -DANTVIEW_TOOLS=ON
        cmake --build build-test -j"$(nproc)"
        ctest --test-dir build-test --output-on-failure -j"$(nproc)"
        # The fuzz target of the listing reader, built with clang in a build
        # of its own and run over its seeds for a fixed number of inputs.
        CC=clang CXX=clang++ cmake -S . -B build-fuzz -DANTVIEW_FUZZ=ON -DANTVIEW_TESTS=OFF
        cmake --build build-fuzz -j"$(nproc)" --target fuzz_listing
        ctest --test-dir build-fuzz --output-on-failure
        ;;
    *)
        echo "usage: ./build.sh [example|test]" >&2
        exit 2
        ;;
esac
