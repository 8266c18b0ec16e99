#!/usr/bin/env bash
# Runs a command with KORVADINE_TEST_PG set to a throwaway PostgreSQL cluster's URL, and stops
# and removes the cluster after it, whatever the command's outcome.
#
#   scripts/pg-test-run.sh COMMAND [ARG...]
# Exits with the command's status, or 77 (a skip, for ctest) with the reason on stderr when no
# cluster can be started here.
set -uo pipefail

[[ $# -ge 1 ]] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
# Directly under the temporary folder: the cluster's unprivileged owner must reach it, and the
# socket's path must stay short.
dir=$(mktemp -u -d "${TMPDIR:-/tmp}/korvadine-pg.XXXXXX")
trap '"$here/pg-test-cluster.sh" stop "$dir"' EXIT
url=$("$here/pg-test-cluster.sh" start "$dir")
started=$?
if [[ $started -eq 3 ]]; then
  echo "pg-test-run: PostgreSQL tests skipped: no cluster could be started here (see above)" >&2
  exit 77
elif [[ $started -ne 0 ]]; then
  exit "$started"
fi
KORVADINE_TEST_PG=$url "$@"
