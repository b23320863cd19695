#!/usr/bin/env bash
# The automation objects over a private D-Bus session bus: starts the program
# with the automation switch (drawn off screen), opens a sample, compares it
# with itself, writes the error report, reads the document's properties and
# gets the errors of failing calls. Run under dbus-run-session.
# Usage: dbus_round_trip.sh <program> <sample.zcf> <work folder>
set -u
program=$1 sample=$2 work=$3
mkdir -p "$work"
report="$work/automation-errors.txt"
rm -f "$report"

QT_QPA_PLATFORM=offscreen "$program" -automation >"$work/automation.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
service="Tessaly.Application.p$pid"

fail() { echo "FAIL: $*"; echo "--- program output"; cat "$work/automation.log"; exit 1; }

for _ in $(seq 1 600); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
       org.freedesktop.DBus.NameHasOwner "string:$service" 2>/dev/null | grep -q 'boolean true'; then
    up=1; break
  fi
  kill -0 $pid 2>/dev/null || fail "the program ended before it served $service"
  sleep 0.1
done
[ "${up:-0}" = 1 ] || fail "no $service on the bus"

call() {
  dbus-send --session --reply-timeout=60000 --print-reply --dest="$service" "$@" 2>&1 |
    grep -v '^method return' | sed 's/^ *//'
}
expect() {
  local want=$1; shift
  local got
  got=$(call "$@")
  [ "$got" = "$want" ] || fail "$* answered '$got', not '$want'"
}

expect 'boolean true' /Document/AutoConfig Tessaly.AutoConfig.OpenFile "string:$sample"
# The sample against itself: bit 1 (identical) of the comparison flags.
flags=$(call /Document/AutoConfig Tessaly.AutoConfig.Compare "string:$sample")
case "$flags" in
  "int32 "*) (( (${flags#int32 } >> 1) & 1 )) || fail "Compare answered $flags" ;;
  *) fail "Compare answered '$flags'" ;;
esac
expect 'variant       object path "/Document/AutoConfig"' /Document \
  org.freedesktop.DBus.Properties.Get string:Tessaly.Document string:AutoConfig
expect 'variant       object path "/Document/AutoWindow"' /Document \
  org.freedesktop.DBus.Properties.Get string:Tessaly.Document string:AutoWindow
expect 'variant       object path "/Document/AutoBindable"' /Document \
  org.freedesktop.DBus.Properties.Get string:Tessaly.Document string:AutoBindable
expect 'variant       boolean false' /Document/AutoWindow \
  org.freedesktop.DBus.Properties.Get string:Tessaly.AutoWindow string:Visible

# A file that does not open: false, and its reason in the report.
expect 'boolean false' /Document/AutoConfig Tessaly.AutoConfig.OpenFile "string:$work/missing.zcf"
expect 'boolean true' /Document/AutoWindow Tessaly.AutoWindow.ReportErrors "string:$report"
grep -q '^Title: ' "$report" || fail "no report title in $report"
grep -q 'missing.zcf' "$report" || fail "the failed open is not in $report"
# A report that cannot be written answers false.
expect 'boolean false' /Document/AutoWindow Tessaly.AutoWindow.ReportErrors \
  "string:$work/no-such-folder/errors.txt"

# Failing calls answer D-Bus errors.
got=$(call /Document org.freedesktop.DBus.Properties.Set string:Tessaly.Document \
  string:AutoConfig variant:objpath:/Document)
case "$got" in *PropertyReadOnly*) ;; *) fail "writing AutoConfig answered '$got'" ;; esac
got=$(call /Document/AutoConfig Tessaly.AutoConfig.NoSuchMember)
case "$got" in Error*) ;; *) fail "an unknown member answered '$got'" ;; esac

# The program still serves after the errors.
expect 'boolean true' /Document/AutoConfig Tessaly.AutoConfig.ConfigureCurrentEnclosure string:x
echo "automation round trip passed"
