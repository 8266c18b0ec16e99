#!/usr/bin/env bash
# Records what the korvadine program prints for a fixed set of runs, and compares two such records,
# so a change that must not alter play can show it did not. The runs: `korvadine match --json` for
# every mode, every map of it, levels 1, 10 and 40 and seeds 1-3 (each in a fresh --data folder),
# and `korvadine balance --levels 1,10,20,40 --seeds 20`, as JSON and as the table. The wall-clock
# field (wall_ms) is stripped; everything else must match byte for byte.
#
# Usage:
#   compare-outputs.sh save DIR [PROGRAM]       record PROGRAM's outputs in DIR
#   compare-outputs.sh check DIR [PROGRAM]      record PROGRAM's outputs and diff them with DIR
#   compare-outputs.sh programs OLD NEW         record both programs and diff them
# PROGRAM defaults to this tree's release program, built first in build/release.
# JOBS (default 8) runs that many matches at once; every run is pinned to CPUS (default 0-7).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-8}
cpus=${CPUS:-0-7}
levels=(1 10 40)
seeds=(1 2 3)

usage() {
  sed -n '8,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

build_release() {
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVADINE_TESTS=OFF >/dev/null
  cmake --build "$root/build/release" -j "${BUILD_JOBS:-6}" --target korvadine >/dev/null
  echo "$root/build/release/app/korvadine"
}

# Mode names and map counts as the program itself reports them ("Normal 1-4, Team 1-3, ...").
modes_and_maps() {
  local program=$1 ranges
  ranges=$("$program" match --help | tr '\n' ' ' | sed -n 's/.*--map [^:]*: \(.*\)$/\1/p')
  echo "$ranges" | tr ',' '\n' | sed -n 's/^ *\([A-Za-z]*\) 1\(-\([0-9]*\)\)\{0,1\}.*$/\1 \3/p' |
    awk '{ print $1, ($2 == "" ? 1 : $2) }'
}

# Drops the wall-clock field from the program's JSON and leaves every other byte as printed.
strip_wall() { sed -E 's/,"wall_ms":[-+.0-9eE]+//g; s/"wall_ms":[-+.0-9eE]+,?//g'; }

# One match: record_match PROGRAM OUT MODE MAP LEVEL SEED
record_match() {
  local program=$1 out=$2 mode=$3 map=$4 level=$5 seed=$6
  local data name
  data=$(mktemp -d)
  name="match-$mode-map$map-level$level-seed$seed"
  if taskset -c "$cpus" "$program" --data "$data" match --mode "$mode" --map "$map" --level "$level" \
    --seed "$seed" --json >"$out/$name.raw" 2>"$out/$name.err"; then
    strip_wall <"$out/$name.raw" >"$out/$name.json"
  else
    echo "exit $?" >"$out/$name.json"
    cat "$out/$name.raw" >>"$out/$name.json"
  fi
  rm -rf "$data" "$out/$name.raw"
  [ -s "$out/$name.err" ] || rm -f "$out/$name.err"
}
export -f record_match strip_wall

record() {
  local program out=$2
  program=$(realpath "$1")
  rm -rf "$out"
  mkdir -p "$out"
  "$program" --version >"$out/version.txt"
  local list=()
  while read -r mode maps; do
    for ((map = 1; map <= maps; map++)); do
      for level in "${levels[@]}"; do
        for seed in "${seeds[@]}"; do list+=("$mode $map $level $seed"); done
      done
    done
  done < <(modes_and_maps "$program")
  [ ${#list[@]} -gt 0 ] || {
    echo "compare-outputs: no modes read from $program match --help" >&2
    exit 1
  }
  echo "recording ${#list[@]} matches and the balance table of $program in $out" >&2
  # shellcheck disable=SC2016 # the inner shell expands them
  printf '%s\n' "${list[@]}" |
    cpus=$cpus xargs -P "$jobs" -L 1 bash -c 'record_match "$0" "$1" $2 $3 $4 $5' "$program" "$out"
  local data format flags
  for format in json table; do
    data=$(mktemp -d)
    flags=()
    [ "$format" = json ] && flags=(--json)
    # Its progress bar goes to standard error, which is not compared.
    taskset -c "$cpus" "$program" --data "$data" balance --levels 1,10,20,40 --seeds 20 --jobs "$jobs" \
      "${flags[@]}" 2>/dev/null | strip_wall >"$out/balance.$format"
    rm -rf "$data"
  done
}

compare() {
  local old=$1 new=$2
  if diff -r -x version.txt "$old" "$new"; then
    echo "same: $(find "$new" -type f ! -name version.txt | wc -l) outputs of $old and $new match" >&2
  else
    echo "DIFFERENT: $old and $new" >&2
    return 1
  fi
}

[ $# -ge 2 ] || usage
case $1 in
  save) record "${3:-$(build_release)}" "$2" ;;
  check)
    fresh=$(mktemp -d)
    record "${3:-$(build_release)}" "$fresh/outputs"
    compare "$2" "$fresh/outputs" || {
      echo "the new outputs stay in $fresh/outputs" >&2
      exit 1
    }
    rm -rf "$fresh"
    ;;
  programs)
    [ $# -eq 3 ] || usage
    fresh=$(mktemp -d)
    record "$2" "$fresh/old"
    record "$3" "$fresh/new"
    compare "$fresh/old" "$fresh/new" || {
      echo "both records stay in $fresh" >&2
      exit 1
    }
    rm -rf "$fresh"
    ;;
  *) usage ;;
esac
