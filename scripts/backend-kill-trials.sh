#!/usr/bin/env bash
# Kill -9 trials for the backend server: `backend serve` runs on a database while `backend load
# --verify` plays against it; the server is killed with SIGKILL several times during the run and
# started again on the same port and database. The load must then find every write the server
# acknowledged, and the database must be intact (SQLite: PRAGMA integrity_check). Runs on a SQLite
# file, and on a throwaway PostgreSQL when scripts/pg-test-cluster.sh can start one.
#
#   scripts/backend-kill-trials.sh [kills] [seconds] [clients]
# The program is build/release/app/korvadine or another build folder's, or the one named by KORVADINE.
set -euo pipefail

kills=${1:-3}
seconds=${2:-20}
clients=${3:-16}
root=$(cd "$(dirname "$0")/.." && pwd)
korvadine=${KORVADINE:-}
if [[ -z "$korvadine" ]]; then
  for candidate in "$root"/build/release/app/korvadine "$root"/build/*/app/korvadine; do
    if [[ -x "$candidate" ]]; then korvadine=$candidate; break; fi
  done
fi
if [[ -z "$korvadine" || ! -x "$korvadine" ]]; then
  echo "backend-kill-trials: no korvadine program built (set KORVADINE)" >&2
  exit 2
fi
if ((kills < 1 || seconds < kills * 2 + 2)); then
  echo "backend-kill-trials: need at least one kill and two seconds per kill, plus two" >&2
  exit 2
fi

work=$(mktemp -d)
# The test cluster may run as another user, who must be let through to its folder.
chmod 711 "$work"
server=
pg_started=
cleanup() {
  if [[ -n "$server" ]]; then kill -9 "$server" 2>/dev/null || true; fi
  if [[ -n "$pg_started" ]]; then "$root/scripts/pg-test-cluster.sh" stop "$work/pg" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the server on $port and $db; waits until it serves. Fails when it does not start.
start_server() {
  "$korvadine" --data "$work/data" backend serve --port "$port" --db "$db" >>"$work/serve.log" 2>&1 &
  server=$!
  for ((i = 0; i < 200; i++)); do
    if ! kill -0 "$server" 2>/dev/null; then
      wait "$server" || true
      server=
      return 1
    fi
    if (($(grep -c '^backend serving' "$work/serve.log" || true) > started)); then
      started=$((started + 1))
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# One storage: the load with its kills, the check of what was acknowledged, the database's check.
# Prints one summary line; fails when a write is missing or the database is damaged.
trial() {
  local name=$1
  db=$2
  started=0
  : >"$work/serve.log"
  # A free port: the server refuses one in use, so another is tried.
  for ((attempt = 0; attempt < 20; attempt++)); do
    port=$((20000 + RANDOM % 20000))
    if start_server; then break; fi
    port=
  done
  if [[ -z "$port" ]]; then
    echo "$name: the server did not start: $(tail -n 3 "$work/serve.log")" >&2
    return 1
  fi
  "$korvadine" --data "$work/data" backend load --url "http://127.0.0.1:$port" --clients "$clients" \
    --duration "$seconds" --verify >"$work/load.out" 2>"$work/load.err" &
  local load=$!
  # Each kill falls at a random moment in its own slice of the run, leaving the last second or
  # two for the server to be back before the check.
  local slice=$(((seconds - 2) * 1000 / kills))
  local elapsed=0
  for ((k = 0; k < kills; k++)); do
    local at=$((k * slice + 500 + RANDOM % (slice - 1000)))
    sleep "$(printf '%d.%03d' $(((at - elapsed) / 1000)) $(((at - elapsed) % 1000)))"
    kill -9 "$server"
    wait "$server" 2>/dev/null || true
    server=
    sleep 0.3
    elapsed=$((at + 300))
    if ! start_server; then
      echo "$name: the server did not start again after kill $((k + 1)): $(tail -n 3 "$work/serve.log")" >&2
      wait "$load" || true
      return 1
    fi
  done
  local rc=0
  wait "$load" || rc=$?
  kill -TERM "$server"
  wait "$server" || true
  server=
  local verdict
  verdict=$(grep -E 'acknowledged writes missing' "$work/load.out" || true)
  local summary
  summary=$(grep -E '^all ' "$work/load.out" | awk '{print $2 " requests, " $3 "/s, p99 " $5 " ms, " $7 " errors"}')
  echo "$name: $kills kills, $((started - 1)) restarts; $summary"
  grep -E '^(errors |acknowledged writes:)' "$work/load.out" | sed "s/^/$name:   /" || true
  echo "$name: ${verdict:-no check made}"
  if ((rc != 0)) || [[ -z "$verdict" ]]; then
    sed "s/^/$name:   /" "$work/load.out" >&2
    return 1
  fi
  if [[ "$name" == sqlite ]]; then
    local integrity
    integrity=$(sqlite3 "$db" 'PRAGMA integrity_check;')
    echo "$name: PRAGMA integrity_check: $integrity"
    [[ "$integrity" == ok ]] || return 1
  fi
  return 0
}

failed=0
trial sqlite "$work/backend.sqlite" || failed=1

cluster="$root/scripts/pg-test-cluster.sh"
if [[ ! -x "$cluster" ]]; then
  echo "postgresql: skipped (no $cluster)"
else
  set +e
  url=$("$cluster" start "$work/pg")
  rc=$?
  set -e
  if ((rc == 0)) && [[ -n "$url" ]]; then
    pg_started=1
    trial postgresql "$url" || failed=1
    "$cluster" stop "$work/pg" >/dev/null || true
    pg_started=
  elif ((rc == 3)); then
    echo "postgresql: skipped (the test cluster cannot start here)"
  else
    echo "postgresql: the test cluster failed to start (exit $rc)" >&2
    failed=1
  fi
fi
exit "$failed"
