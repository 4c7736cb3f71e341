#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a fixed time on a
# copy of its committed seed corpus. A crash or sanitizer report fails.
#   fuzz/laufen.sh [seconds per target, default 25] [target ...]
# Each target's speed is printed; below 1000 inputs a second it finds
# little, and the line says so.
set -euo pipefail
cd "$(dirname "$0")/.."
sekunden=${1:-25}
shift || true
nur=" $* "
ordner=${FUZZ_BUILD_DIR:-build-fuzz}
CXX=clang++ CC=clang cmake -S . -B "$ordner" -G Ninja -DTASTOLIN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ -n "$*" ]; then
    cmake --build "$ordner" --parallel "$(nproc)" --target $(printf 'fuzz_%s ' "$@")
else
    cmake --build "$ordner" --parallel "$(nproc)" --target fuzz_alle
fi

export QT_QPA_PLATFORM=offscreen TASTOLIN_KLANG=still
# The readers write through the one writer, which syncs every file: in
# memory that costs nothing, on a disk it would be most of each input.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
arbeit=$(mktemp -d)
trap 'rm -rf "$arbeit"' EXIT
fehler=0
for korpus in fuzz/korpus/*/; do
    ziel=$(basename "$korpus")
    if [ "$nur" != "  " ] && [[ "$nur" != *" $ziel "* ]]; then continue; fi
    mkdir -p "$arbeit/$ziel"
    cp "$korpus"* "$arbeit/$ziel/"
    if "$ordner/bin/fuzz_$ziel" -max_total_time="$sekunden" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$arbeit/$ziel-" -print_final_stats=1 "$arbeit/$ziel" >"$arbeit/$ziel.log" 2>&1; then
        laeufe=$(sed -n 's/^stat::number_of_executed_units: *//p' "$arbeit/$ziel.log")
        rate=$(( ${laeufe:-0} / sekunden ))
        langsam=""
        [ "$rate" -lt 1000 ] && langsam=" (langsam: unter 1000/s)"
        echo "fuzz_$ziel: ${laeufe:-?} Eingaben in ${sekunden} s, ${rate}/s${langsam}, kein Fehler"
    else
        echo "fuzz_$ziel: FEHLER" >&2
        tail -60 "$arbeit/$ziel.log" >&2
        ls "$arbeit/$ziel-"* 2>/dev/null | while read -r f; do echo "Eingabe: $f"; base64 "$f" | head -20; done >&2
        fehler=1
    fi
done
exit $fehler
