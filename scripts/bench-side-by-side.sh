#!/usr/bin/env bash
# bench-side-by-side.sh [BASE [BENCH...]]: the release benchmarks of BASE (default: the
# parent of the first commit not on origin/main, else HEAD~1) and of the working tree, run
# alternately on one core, twice each, with the lines that state a goal or a ratio printed
# side by side. Run from the project's root. BASE is built in a git worktree under
# ${TMPDIR:-/tmp}; nothing in the checkout changes but its own build/release.
# BENCH defaults to: bench_zcf_open bench_zcf_save bench_desktop_open bench_facility_device_work
# CORE: the core to pin to (default 1). JOBS: the build's parallel jobs (default: the
# number of cores). FILTER: a --benchmark_filter for each program (default: every
# benchmark; the save and desktop programs print their figures only after theirs).
set -euo pipefail
cd "$(git rev-parse --show-toplevel)"
base=${1:-}
if [ -z "$base" ]; then
  first=$(git rev-list --reverse origin/main..HEAD 2>/dev/null | head -n1 || true)
  if [ -n "$first" ]; then base=$(git rev-parse "$first~1"); else base=$(git rev-parse HEAD~1); fi
fi
shift || true
benches=("$@"); [ ${#benches[@]} -gt 0 ] || benches=(bench_zcf_open bench_zcf_save bench_desktop_open bench_facility_device_work)
core=${CORE:-1}
sha=$(git rev-parse --short "$base")
wt=${TMPDIR:-/tmp}/qv-bench-base-$sha
[ -d "$wt" ] || git worktree add --detach "$wt" "$base" >/dev/null
echo "base $sha in $wt; this tree: $(git rev-parse --short HEAD)$(git diff --quiet || echo ' + uncommitted')"
for tree in "$wt" .; do
  (cd "$tree" && cmake --preset release >/dev/null && cmake --build --preset release --target "${benches[@]}" -- -j"${JOBS:-$(nproc)}" >/dev/null) \
    || { echo "build failed in $tree"; exit 1; }
done
out=$(mktemp -d)
for b in "${benches[@]}"; do
  for round in 1 2; do
    for side in base this; do
      dir=$wt; [ "$side" = this ] && dir=.
      (cd "$dir/build/release/bench" && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$out" taskset -c "$core" "./$b" ${FILTER:+--benchmark_filter="$FILTER"}) \
        > "$out/$b.$side.$round" 2>&1 || true
    done
  done
  echo "== $b"
  for round in 1 2; do
    echo "-- round $round: base | this"
    paste -d'|' <(grep -E 'goal|ratio|x10|->' "$out/$b.base.$round" | cut -c1-90) \
                <(grep -E 'goal|ratio|x10|->' "$out/$b.this.$round" | cut -c1-90) | sed 's/|/  |  /'
  done
done
rm -rf "$out"
echo "(git worktree remove $wt when done)"
