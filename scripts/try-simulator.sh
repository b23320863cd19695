#!/usr/bin/env bash
# Tries the device work of the program without hardware: serves the devices of
# the shipped sample studio-torvane.zcf on a simulated network, configures
# them from the sample, discovers the network into a new file and converts
# that file into its ".lsm" form.
# Usage: scripts/try-simulator.sh [build folder] [work folder]
# The build folder (default build/release) must hold the program and the
# simulator: cmake --build --preset release --target qvtessaly qv_devsim
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/release}" && pwd)
work=${2:-$build/try-simulator}
program=$build/src/qvtessaly
devsim=$build/tests/qv_devsim
for f in "$program" "$devsim"; do
    [ -x "$f" ] || { echo "missing $f: build it with cmake --build --preset release --target qvtessaly qv_devsim" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"

# 1. The simulated devices, on a free UDP port of 127.0.0.1; they answer to
#    the program's own UDP port, 5000.
"$devsim" "$top/tests/data/sim/sample-studio-torvane.sim" --udp 0 --reply-port 5000 --quiet \
    >"$work/devsim.out" 2>&1 &
devsim_pid=$!
trap 'kill $devsim_pid 2>/dev/null; wait $devsim_pid 2>/dev/null' EXIT
for _ in $(seq 1 100); do
    grep -q 'devices;' "$work/devsim.out" 2>/dev/null && break
    sleep 0.1
done
port=$(sed -n 's/^UDP 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/devsim.out")
[ -n "$port" ] || { echo "the simulator did not start:" >&2; cat "$work/devsim.out" >&2; exit 1; }
echo "simulated devices on UDP 127.0.0.1:$port"

# 2. Preferences of this try only: the UDP link to the simulator.
export QVTESSALY_PREFERENCES="$work/QvTessaly.conf"
export XDG_STATE_HOME="$work/state"
cat >"$QVTESSALY_PREFERENCES" <<CONF
[UserPreferences]
UseLastCommunicationLink=1
LastCommunicationLink=6

[CommunicationSettings\\UDP]
PortNumber=$port
IPAddress=127.0.0.1
CONF

# 3. Configure the devices from the sample, discover them back, convert.
cp "$top/data/samples/studio-torvane.zcf" "$work/"
"$program" -config "$work/studio-torvane.zcf"
echo "configured the devices from studio-torvane.zcf"
"$program" -disco "$work/discovered.zcf"
echo "discovered the network into discovered.zcf"
"$program" -convert "$work/discovered.zcf"
echo "converted discovered.zcf into discovered.lsm ($(wc -l <"$work/discovered.lsm") lines)"
echo "simulator try passed: $work"
