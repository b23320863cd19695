#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build (or the ones named) for a given
# time each, one target per core at a time, and prints for each target the
# executions, executions per second (of wall time, and of the processor time
# it had), coverage (edges and features), corpus size, peak memory and
# crashes.
#
#   fuzz/run_all.sh [-t seconds] [-c cores] [-b build folder] [-o output folder] [target...]
#
#   -t  seconds per target (default 60)
#   -c  the cores to run on, as taskset takes them: "2,3" or "2-3" (default 2,3)
#   -b  the fuzz build (default build/fuzz, made by `cmake --build --preset fuzz`)
#   -o  where the logs, the corpora the run adds to and the crash inputs go
#       (default build/fuzz/runs/<date and time>); the seed corpora stay as
#       they are
#
# Each target runs on one core; with two cores two targets run at once.
# FUZZ_ARGS adds libFuzzer options to every run (for example -max_len=1024:
# the seeds are whole files of up to 12 KB, and an input costs about its
# length). Unless ASAN_OPTIONS is set, AddressSanitizer keeps 16 MB of freed
# memory in quarantine instead of 256 MB and does not fill new blocks: most
# of an input's time otherwise goes to page faults on ever new memory and to
# the fill, while a use after free is still caught within the last 16 MB
# freed.
# fuzz_zcf_scanner runs on inputs of at most 1 KB (-max_len=1024): its code
# is reached token by token, long tokens across its 1-64 byte stream blocks
# included, and an input costs its length; the readers of whole files keep
# their whole seeds. FUZZ_ARGS comes last and may set another limit.
# The exit status is 1 when a target crashed (or did not start), else 0.

set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
seconds=60
cores=2,3
build="$source_dir/build/fuzz"
out=""

while getopts "t:c:b:o:h" option; do
    case $option in
        t) seconds=$OPTARG ;;
        c) cores=$OPTARG ;;
        b) build=$OPTARG ;;
        o) out=$OPTARG ;;
        *) sed -n '2,/^$/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

[[ -d $build ]] || { echo "no fuzz build at $build: cmake --preset fuzz && cmake --build --preset fuzz" >&2; exit 2; }
build=$(cd "$build" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:max_malloc_fill_size=0}
[[ -n $out ]] || out="$build/runs/$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$out"

# The cores one by one: "2-4,6" gives 2 3 4 6.
core_list=()
IFS=, read -ra parts <<< "$cores"
for part in "${parts[@]}"; do
    if [[ $part == *-* ]]; then
        for ((c = ${part%-*}; c <= ${part#*-}; c++)); do core_list+=("$c"); done
    else
        core_list+=("$part")
    fi
done

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    while IFS= read -r file; do targets+=("$(basename "$file")"); done < <(
        find "$build" -maxdepth 3 -type f -name 'fuzz_*' -perm -u+x | sort)
fi
[[ ${#targets[@]} -gt 0 ]] || { echo "no fuzz targets in $build" >&2; exit 2; }

binary_of() { find "$build" -maxdepth 3 -type f -name "$1" -perm -u+x | head -n1; }

run_one() {
    local target=$1 core=$2
    local binary corpus dict=()
    binary=$(binary_of "$target")
    if [[ -z $binary ]]; then
        echo "no such target" > "$out/$target.log"
        return
    fi
    corpus="$out/corpus/$target"
    mkdir -p "$corpus" "$out/crashes/$target"
    [[ $target == fuzz_zcf_* && -f $here/zcf.dict ]] && dict=(-dict="$here/zcf.dict")
    local own=()
    [[ $target == fuzz_zcf_scanner ]] && own=(-max_len=1024)
    # The seed corpus is read, the run's own folder takes what is found.
    # shellcheck disable=SC2086
    # The processor time it had as well: on a busy machine the executions
    # per second of processor time tell the target's own speed.
    /usr/bin/time -f "%U %S" -o "$out/$target.cpu" \
        taskset -c "$core" "$binary" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$out/crashes/$target/" "${dict[@]}" "${own[@]}" ${FUZZ_ARGS:-} \
        "$corpus" "$build/corpus/$target" > "$out/$target.log" 2>&1 || echo "exit $?" >> "$out/$target.log"
}

# One queue of targets per core.
declare -a queues
for i in "${!targets[@]}"; do
    slot=$((i % ${#core_list[@]}))
    queues[slot]="${queues[slot]:-} ${targets[i]}"
done
echo "running ${#targets[@]} targets for ${seconds} s each on cores ${core_list[*]}; logs in $out" >&2
for slot in "${!queues[@]}"; do
    (
        for target in ${queues[$slot]}; do run_one "$target" "${core_list[$slot]}"; done
    ) &
done
wait

status=0
printf '%-20s %12s %10s %10s %8s %8s %7s %8s %8s\n' target executions "exec/s" "exec/cpu-s" \
    edges features corpus "rss MB" crashes
for target in "${targets[@]}"; do
    log="$out/$target.log"
    stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -n1; }
    executions=$(stat number_of_executed_units)
    rate=$(stat average_exec_per_sec)
    rss=$(stat peak_rss_mb)
    last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n1 || true)
    edges=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$last")
    features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$last")
    corpus_size=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<< "$last")
    crashes=$(find "$out/crashes/$target" -type f 2> /dev/null | wc -l)
    per_cpu=""
    if [[ -n $executions && -s $out/$target.cpu ]]; then
        per_cpu=$(awk -v n="$executions" 'NR == 1 && $1 + $2 > 0 { printf "%.0f", n / ($1 + $2) }' \
            "$out/$target.cpu")
    fi
    if [[ -z $executions ]] || grep -q '^exit ' "$log"; then status=1; fi
    [[ $crashes -eq 0 ]] || status=1
    printf '%-20s %12s %10s %10s %8s %8s %7s %8s %8s\n' "$target" "${executions:--}" "${rate:--}" \
        "${per_cpu:--}" "${edges:--}" "${features:--}" "${corpus_size:--}" "${rss:--}" "$crashes"
done
exit $status
