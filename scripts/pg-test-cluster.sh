#!/usr/bin/env bash
# A throwaway PostgreSQL for tests: a private cluster in a folder of its own, reached only through
# a Unix socket in that folder (no TCP), with one database for the caller.
#
#   scripts/pg-test-cluster.sh start DIR   creates DIR, starts the cluster, prints its URL
#   scripts/pg-test-cluster.sh stop DIR    stops the cluster and removes DIR
#
# start prints one line, a URL libpq and libpqxx accept (postgresql://USER@/DB?host=DIR), and
# exits 3 with the reason on stderr when no cluster can be started. PostgreSQL refuses to run as
# root, so under root the cluster runs as an unprivileged user (PG_TEST_USER, default nobody) that
# owns DIR; every folder above DIR must let that user through (one straight under /tmp does).
# PG_BIN names the folder of initdb and pg_ctl when they are not found by themselves.
set -uo pipefail

readonly kRole=korvadine
readonly kDatabase=korvadine

usage() {
  echo "usage: $0 start DIR | stop DIR" >&2
  exit 2
}

cannot_start() {
  echo "pg-test-cluster: cannot start a cluster in $dir: $*" >&2
  exit 3
}

find_bin() {
  if [[ -n "${PG_BIN:-}" ]]; then
    echo "$PG_BIN"
    return
  fi
  local newest=""
  for candidate in /usr/lib/postgresql/*/bin; do
    [[ -x "$candidate/initdb" && -x "$candidate/pg_ctl" ]] && newest=$candidate
  done
  if [[ -z "$newest" ]] && command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
    newest=$(dirname "$(command -v initdb)")
  fi
  echo "$newest"
}

# Runs a command as the cluster's owner: ourselves, or the unprivileged user under root.
as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

[[ $# -eq 2 ]] || usage
command=$1
dir=$2
owner=${PG_TEST_USER:-nobody}

case "$command" in
  start)
    bin=$(find_bin)
    [[ -n "$bin" && -x "$bin/initdb" && -x "$bin/pg_ctl" ]] ||
      cannot_start "no initdb and pg_ctl (install postgresql, or name their folder in PG_BIN)"
    if [[ $(id -u) -eq 0 ]]; then
      id -u "$owner" >/dev/null 2>&1 || cannot_start "no user $owner to run it as (set PG_TEST_USER)"
      command -v runuser >/dev/null || cannot_start "no runuser to run it as $owner"
    fi
    [[ -e "$dir" && -n "$(ls -A "$dir" 2>/dev/null)" ]] && cannot_start "$dir exists and is not empty"
    mkdir -p "$dir" || cannot_start "cannot create the folder"
    dir=$(cd "$dir" && pwd)
    # The socket's path must fit a sockaddr_un (107 bytes).
    ((${#dir} + 20 < 107)) || cannot_start "the folder's path is too long for a Unix socket"
    if [[ $(id -u) -eq 0 ]]; then
      chown "$owner" "$dir" || cannot_start "cannot hand the folder to $owner"
      # The owner must be able to reach its folder through every parent.
      as_owner test -w "$dir" || cannot_start "$owner cannot write to the folder (a parent is closed to it)"
    fi
    if ! as_owner "$bin/initdb" -D "$dir/data" -U "$kRole" --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1; then
      cannot_start "initdb failed: $(tail -n 3 "$dir/initdb.log" | tr '\n' ' ')"
    fi
    # Only the socket in the folder: no TCP listener that another cluster or test could meet.
    if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c max_connections=200" start \
      >"$dir/pg_ctl.log" 2>&1; then
      cannot_start "pg_ctl start failed: $(tail -n 3 "$dir/server.log" 2>/dev/null | tr '\n' ' ')"
    fi
    if ! as_owner "$bin/psql" -h "$dir" -U "$kRole" -d postgres -v ON_ERROR_STOP=1 -qAt \
      -c "CREATE DATABASE $kDatabase" >"$dir/createdb.log" 2>&1; then
      as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1
      cannot_start "cannot create the database: $(cat "$dir/createdb.log")"
    fi
    echo "postgresql://$kRole@/$kDatabase?host=$dir"
    ;;
  stop)
    if [[ -f "$dir/data/postmaster.pid" ]]; then
      bin=$(find_bin)
      if [[ -n "$bin" ]]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null 2>&1 ||
          as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1
      fi
    fi
    # Only a folder this script made: a cluster's data, or nothing at all.
    if [[ -d "$dir" && (-d "$dir/data" || -z "$(ls -A "$dir")") ]]; then
      rm -rf "$dir"
    elif [[ -e "$dir" ]]; then
      echo "pg-test-cluster: $dir holds no test cluster; left as it is" >&2
      exit 1
    fi
    ;;
  *) usage ;;
esac
