#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster for the tests: Debian's initdb/pg_ctl in
# a private temporary folder, listening only on a Unix socket in that folder
# (no TCP port), run by an unprivileged user (postgres when we are root).
#   pg-cluster.sh start [PID]  makes and starts one; prints its folder; with
#                              PID, it is also stopped and removed once that
#                              process has ended, however it ended
#   pg-cluster.sh stop DIR     stops it and removes the folder
#   pg-cluster.sh restart DIR [SECONDS]
#                              stops it at once, as a crash would
#                              (immediate mode), waits, starts it again
#   pg-cluster.sh run CMD...   runs CMD with HV_TEST_PG_HOST set to a fresh
#                              cluster's folder; stopped and removed at the
#                              end, also when CMD fails or is interrupted
# HV_PG_DURABLE=1 at start keeps commits synchronous, so that a commit the
# server confirmed outlives an immediate stop (the restart tests).
# Connect as user "helvara" (trusted on the socket, which only the folder's
# owner and root can reach): postgresql:///DB?host=DIR&user=helvara; any
# other role connects with its password (scram-sha-256).
set -euo pipefail
PGBIN=${HV_PG_BIN:-/usr/lib/postgresql/15/bin}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd / && runuser -u postgres -- "$@")  # a folder it may not enter
  else
    "$@"
  fi
}

start() {
  [ -x "$PGBIN/initdb" ] || { echo "PostgreSQL 15 is not installed ($PGBIN)" >&2; exit 3; }
  local dir
  # In /tmp whatever TMPDIR says: the server's user must reach it, and a
  # socket path has at most 107 characters.
  dir=$(mktemp -d /tmp/hvpg.XXXXXX)
  chmod 700 "$dir"
  [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
  if ! as_owner "$PGBIN/initdb" -D "$dir/data" -U helvara --auth=trust --encoding=UTF8 \
      --locale=C >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2; rm -rf "$dir"; exit 1
  fi
  # The tests' own user is trusted; every other role (the staff and
  # administration roles of the role tests) proves its password.
  printf '%s\n' 'local all helvara trust' 'local all all scram-sha-256' >"$dir/data/pg_hba.conf"
  # Throw-away data: no flushing to disk (the system's cache outlives the
  # server's processes, so a crash of the server alone loses nothing).
  local sync=off
  [ -z "${HV_PG_DURABLE:-}" ] || sync=on
  if ! as_owner "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c synchronous_commit=$sync -c full_page_writes=off -c max_connections=200" \
      start >/dev/null; then
    cat "$dir/server.log" >&2; rm -rf "$dir"; exit 1
  fi
  if [ -n "${1:-}" ]; then
    # The watcher outlives this script, not the process it watches.
    setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; "$2" stop "$3"' \
      watcher "$1" "$(readlink -f "$0")" "$dir" </dev/null >/dev/null 2>&1 &
  fi
  echo "$dir"
}

stop() {
  local dir=$1
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  case "$dir" in */hvpg.*) ;; *) echo "not a test cluster: $dir" >&2; return 1 ;; esac
  as_owner "$PGBIN/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}

restart() {
  local dir=$1
  case "$dir" in */hvpg.*) ;; *) echo "not a test cluster: $dir" >&2; return 1 ;; esac
  as_owner "$PGBIN/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
  sleep "${2:-0}"
  # restart reuses the options it was started with (postmaster.opts).
  as_owner "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 restart >/dev/null 2>&1
}

case "${1:-}" in
  start) start "${2:-}" ;;
  stop) stop "${2:-}" ;;
  restart) restart "${2:-}" "${3:-0}" ;;
  run)
    shift
    dir=$(start)
    trap 'stop "$dir"' EXIT
    trap 'exit 130' INT TERM
    HV_TEST_PG_HOST="$dir" "$@"
    ;;
  *) echo "usage: $0 start | stop DIR | restart DIR [SECONDS] | run CMD..." >&2; exit 2 ;;
esac
