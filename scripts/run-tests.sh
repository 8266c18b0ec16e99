#!/usr/bin/env bash
# Runs a build tree's tests in parallel and prints one line per test program (the part of each
# test's name before its first "."), every failure's output in full, and a closing count.
# Usage: run-tests.sh BUILD_TREE [JOBS]. The whole ctest log stays in BUILD_TREE/Testing/run.log.
set -uo pipefail
tree=$1
jobs=${2:-$(nproc)}
log="$tree/Testing/run.log"
mkdir -p "$tree/Testing"
echo "running the tests of $tree ($jobs at a time)"
start=$(date +%s)
(cd "$tree" && ctest -j "$jobs" --output-on-failure --timeout 900) >"$log" 2>&1
rc=$?
seconds=$(($(date +%s) - start))

awk -v seconds="$seconds" -v logfile="$log" '
  function flush() { if (current != "") failures[current] = body; current = ""; body = "" }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    flush()
    line = $0
    sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", line)
    name = line; sub(/ .*/, "", name)
    group = name; sub(/\..*/, "", group)
    if (!(group in passed)) { order[++groups] = group; passed[group] = 0; failed[group] = 0; skipped[group] = 0; time[group] = 0 }
    if (match(line, /[0-9.]+ sec$/)) time[group] += substr(line, RSTART, RLENGTH - 4) + 0
    if (line ~ / Passed +[0-9.]+ sec$/) { passed[group]++; total_passed++ }
    else if (line ~ /\*\*\*Skipped +[0-9.]+ sec$/) { skipped[group]++; total_skipped++ }
    else { failed[group]++; total_failed++; current = name; body = $0 "\n" }
    next
  }
  /^ +Start +[0-9]+: / || /^[0-9]+% tests passed/ || /^Total Test time/ { flush(); next }
  { if (current != "") body = body $0 "\n" }
  END {
    flush()
    for (i = 1; i <= groups; i++) {
      g = order[i]
      printf "  %-18s %5d passed %4d failed %4d skipped %8.1f s\n", g, passed[g], failed[g], skipped[g], time[g] | "sort"
    }
    close("sort")
    for (name in failures) printf "\n---- %s\n%s", name, failures[name]
    if (total_passed + total_failed + total_skipped == 0) { print "no test ran; see " logfile; exit 1 }
    printf "(%d s; the whole log: %s)\n", seconds, logfile
    printf "tests: %d passed, %d failed, %d skipped\n", total_passed, total_failed, total_skipped
  }' "$log" || rc=1

if [ "$rc" -ne 0 ] && ! grep -q "tests passed" "$log"; then
  tail -n 40 "$log"
fi
exit "$rc"
