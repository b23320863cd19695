#!/usr/bin/env bash
# Installs the built program into a fresh prefix, as the README shows, and runs
# it from there: the version banner, then a convert of a shipped sample that
# needs the installed hardware database, with the source tree out of reach.
# Usage: install_and_run.sh <build folder> <work folder>
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

program="$prefix/bin/qvtessaly"
for f in "$program" "$prefix/share/qvtessaly/QvTessaly.ini" \
         "$prefix/share/qvtessaly/samples/studio-torvane.zcf"; do
    [ -e "$f" ] || { echo "not installed: $f" >&2; exit 1; }
done

# Preferences and logs of these runs stay in the work folder; the run starts in
# an empty folder, so nothing is found beside it by chance.
export QVTESSALY_PREFERENCES="$work/QvTessaly.conf"
export XDG_STATE_HOME="$work/state"
run="$work/run"
mkdir -p "$run"
cp "$prefix/share/qvtessaly/samples/studio-torvane.zcf" "$run/"
cd "$run"
"$program" -version
"$program" -convert studio-torvane.zcf
[ -s studio-torvane.lsm ] || { echo "no .lsm written" >&2; exit 1; }
echo "installed program ran: $(wc -l < studio-torvane.lsm) lines of studio-torvane.lsm"
