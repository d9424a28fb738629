#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster for the tests: Debian's initdb/pg_ctl in
# a private temporary folder, listening only on a Unix socket in that folder
# (no TCP port), run by an unprivileged user (postgres when we are root).
#   pg-cluster.sh start [PID]  makes and starts one; prints its folder; with
#                              PID, it is also stopped and removed once that
#                              process has ended, however it ended
#   pg-cluster.sh stop DIR     stops it and removes the folder
#   pg-cluster.sh run CMD...   runs CMD with HV_TEST_PG_HOST set to a fresh
#                              cluster's folder; stopped and removed at the
#                              end, also when CMD fails or is interrupted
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
  # Throw-away data: no flushing to disk.
  if ! as_owner "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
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

case "${1:-}" in
  start) start "${2:-}" ;;
  stop) stop "${2:-}" ;;
  run)
    shift
    dir=$(start)
    trap 'stop "$dir"' EXIT
    trap 'exit 130' INT TERM
    HV_TEST_PG_HOST="$dir" "$@"
    ;;
  *) echo "usage: $0 start | stop DIR | run CMD..." >&2; exit 2 ;;
esac
