#!/usr/bin/env bash
# Installs what is missing, builds the release program (the program alone: the
# tests and benchmarks are built by ./test.sh and by "cmake --build --preset
# release") and runs the main job:
# with no arguments and a display it opens the desktop window on a shipped
# sample configuration; without a display it converts that sample into its
# ".lsm" form; with arguments it runs the program with them.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset release >/dev/null
if [ ! -x build/release/src/qvtessaly ]; then
    echo "Building the program (build/release/src/qvtessaly): a first build takes about 5 to 15 minutes, depending on the machine."
else
    echo "Bringing the program (build/release/src/qvtessaly) up to date."
fi
cmake --build --preset release --target qvtessaly -- -j"$(nproc)"
program=build/release/src/qvtessaly
if [ "$#" -gt 0 ]; then
    exec "$program" "$@"
fi

job=build/release/main-job
sample=studio-torvane.zcf
mkdir -p "$job"
cp "data/samples/$sample" "$job/$sample"
rm -f "$job/${sample%.zcf}.lsm"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && grep -q '^QV_BUILD_UI:BOOL=ON' build/release/CMakeCache.txt 2>/dev/null; then
    echo "Opening $job/$sample in the desktop window."
    exec "$program" "$job/$sample"
fi
"$program" -version
code=0
"$program" -convert "$job/$sample" || code=$?
if [ "$code" -ne 0 ]; then
    echo "The convert run of $job/$sample ended with exit code $code." >&2
    exit "$code"
fi
echo
echo "Converted $job/$sample into $job/${sample%.zcf}.lsm; its first lines:"
head -n 12 "$job/${sample%.zcf}.lsm"
