#!/usr/bin/env bash
# run-fuzzer.sh FUZZER SEED-FOLDER SECONDS [OPTION...]: runs a fuzzer from its seeds for a bounded time,
# leaving the seeds as they are, and prints its speed and coverage. Fails on any crash or report.
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
status=0
"$fuzzer" -max_total_time="$seconds" -max_len=20000 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$work/" "$@" "$work/corpus" "$seeds" > "$work/log" 2>&1 || status=$?
grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec|^==[0-9]+==|ERROR|SUMMARY' \
  "$work/log" || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/log"
  for crash in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    [ -e "$crash" ] || continue
    echo "input that failed ($crash):"
    od -c "$crash" | head -n 20
    # A fuzzer may keep its allocation stacks short to stay fast; the one input is run with whole ones.
    echo "that input again, with whole allocation stacks:"
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_context_size=30:fast_unwind_on_malloc=0" \
      "$fuzzer" -timeout=10 "$@" "$crash" 2>&1 | tail -n 60 || true
  done
fi
exit "$status"
