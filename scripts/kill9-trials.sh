#!/usr/bin/env bash
# Kill -9 trials for the preference store: a helper writes a frame of values at a time, printing
# each frame once its commit returned; it is killed at a random moment, the store is reopened,
# and no acknowledged frame may be lost or found half written. The store carries over from trial
# to trial, so each one also starts on what the last kill left behind.
#
#   scripts/kill9-trials.sh [trials] [writes-per-frame]
# The helper is korvadine_prefs_kill9, found in a build folder or named by KILL9_HELPER.
set -euo pipefail

trials=${1:-300}
writes=${2:-8}
root=$(cd "$(dirname "$0")/.." && pwd)
helper=${KILL9_HELPER:-}
if [[ -z "$helper" ]]; then
  for candidate in "$root"/build/release/tools/korvadine_prefs_kill9 "$root"/build/*/tools/korvadine_prefs_kill9; do
    if [[ -x "$candidate" ]]; then helper=$candidate; break; fi
  done
fi
if [[ -z "$helper" || ! -x "$helper" ]]; then
  echo "kill9-trials: no korvadine_prefs_kill9 helper built (set KILL9_HELPER)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/content"
floor=0        # the newest frame known committed: acknowledged, or seen by a check
acknowledged=0 # frames acknowledged over all trials
lost=0
torn=0
for ((t = 1; t <= trials; t++)); do
  "$helper" write "$work/data" "$work/content" "$writes" >"$work/out" 2>"$work/err" &
  pid=$!
  # Anywhere from start-up (opening, lock, recovery) to a few hundred frames in.
  sleep "$(printf '0.%03d' $((RANDOM % 250)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [[ -s "$work/err" ]]; then
    echo "trial $t: the writer failed: $(cat "$work/err")" >&2
    exit 2
  fi
  last=$(grep -E '^committed [0-9]+$' "$work/out" | tail -n 1 | cut -d' ' -f2 || true)
  if [[ -n "$last" ]]; then
    acknowledged=$((acknowledged + $(grep -cE '^committed [0-9]+$' "$work/out")))
    ((last > floor)) && floor=$last
  fi
  set +e
  result=$("$helper" check "$work/data" "$writes" "$floor")
  rc=$?
  set -e
  case $rc in
    0) seen=${result#ok }; ((seen > floor)) && floor=$seen ;;
    1) lost=$((lost + 1)); echo "trial $t: $result" >&2 ;;
    2) torn=$((torn + 1)); echo "trial $t: $result" >&2 ;;
    *) echo "trial $t: the check failed: $result" >&2; exit 2 ;;
  esac
done
echo "kill9-trials: $trials trials, $acknowledged frames of $((writes + 2)) writes acknowledged, newest frame $floor; $lost lost, $torn torn"
[[ $lost -eq 0 && $torn -eq 0 ]]
