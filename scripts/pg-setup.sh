#!/usr/bin/env bash
# Sets up a PostgreSQL server for the help desk, once, as a user who may
# connect to it as a superuser (on Debian: sudo -u postgres scripts/pg-setup.sh):
#   - the group roles helvara_admin (may write the users list and create,
#     alter and drop roles) and helvara_staff (the desk's work, nothing on
#     the users list or on roles);
#   - the call database and the knowledge base (helvara9-newdb), with the
#     rights of both groups on them;
#   - the first administration role, a member of helvara_admin, whose password
#     is asked for twice, or read as one line from standard input when that is
#     not a terminal. It is never on a command line or in the server's log.
# Usage: pg-setup.sh [-h HOST] [-p PORT] [-U SUPERUSER] [-c CALLDB] [-k KBDB]
#                    [-a ADMINNAME] [-n NEWDB-PROGRAM]
# Defaults: libpq's own (PGHOST, PGPORT, PGUSER), databases "helvara" and
# "helvara_kb", administration name KORBAN, helvara9-newdb from PATH or
# beside this script's build folder. Running it again adds what is missing
# and sets the administration role's password anew; existing databases are
# kept.
set -euo pipefail

host=${PGHOST:-} port=${PGPORT:-} superuser=${PGUSER:-}
calls=helvara kb=helvara_kb admin=KORBAN newdb=
while getopts "h:p:U:c:k:a:n:" opt; do
  case $opt in
    h) host=$OPTARG ;;
    p) port=$OPTARG ;;
    U) superuser=$OPTARG ;;
    c) calls=$OPTARG ;;
    k) kb=$OPTARG ;;
    a) admin=$OPTARG ;;
    n) newdb=$OPTARG ;;
    *) sed -n '2,19p' "$0" >&2; exit 2 ;;
  esac
done

if [ -z "$newdb" ]; then
  newdb=$(command -v helvara9-newdb || true)
  here=$(dirname "$(readlink -f "$0")")
  [ -n "$newdb" ] || [ ! -x "$here/../build/helvara9-newdb" ] || newdb=$here/../build/helvara9-newdb
fi
[ -n "$newdb" ] && [ -x "$newdb" ] || { echo "pg-setup.sh: helvara9-newdb not found (-n PROGRAM)" >&2; exit 2; }

# The program logs in with the name and password in upper case.
export LC_ALL=C.UTF-8
admin=${admin^^}
case $admin in
  ''|*[!A-Z0-9\ ._@\'-]*)
    echo "pg-setup.sh: the administration name may hold only letters, digits, blanks and . _ - @ '" >&2
    exit 2 ;;
esac

if [ -t 0 ]; then
  read -rsp "Password for the administration account $admin: " pw; echo >&2
  read -rsp "The same again: " pw2; echo >&2
  [ "$pw" = "$pw2" ] || { echo "pg-setup.sh: the passwords differ" >&2; exit 1; }
else
  IFS= read -r pw || true
fi
[ -n "$pw" ] || { echo "pg-setup.sh: the administration password may not be empty" >&2; exit 1; }
pw=${pw^^}

# Names that go into a URI and a \connect as they are.
for name in "$calls" "$kb"; do
  case $name in ''|*[!a-z0-9_]*) echo "pg-setup.sh: database names are of a-z, 0-9 and _" >&2; exit 2 ;; esac
done
[ "$calls" != "$kb" ] || { echo "pg-setup.sh: the two databases need two names" >&2; exit 2; }
for value in "$host" "$port" "$superuser"; do
  case $value in *[\&\#\?=%\ ]*) echo "pg-setup.sh: '$value' cannot go into a URI" >&2; exit 2 ;; esac
done

args=()
[ -z "$host" ] || args+=(-h "$host")
[ -z "$port" ] || args+=(-p "$port")
[ -z "$superuser" ] || args+=(-U "$superuser")
psql_run() { psql "${args[@]}" -X -q -v ON_ERROR_STOP=1 "$@"; }

uri() {  # a database's URI for helvara9-newdb, as the superuser
  local q="" sep="?"
  [ -z "$host" ] || { q+="${sep}host=$host"; sep="&"; }
  [ -z "$port" ] || { q+="${sep}port=$port"; sep="&"; }
  [ -z "$superuser" ] || q+="${sep}user=$superuser"
  printf 'postgresql:///%s%s' "$1" "$q"
}

count=$(psql_run -d postgres -tA -c \
  "SELECT count(*) FROM pg_database WHERE datname IN ('$calls', '$kb')")
case $count in
  0)
    # Its settings file is of no use to the user running this.
    settings=$(mktemp -d)
    trap 'rm -rf "$settings"' EXIT
    HOME=$settings XDG_CONFIG_HOME=$settings "$newdb" "$(uri "$calls")" "$(uri "$kb")" >/dev/null
    ;;
  2) ;;
  *) echo "pg-setup.sh: only one of $calls and $kb exists; make or drop the other first" >&2; exit 1 ;;
esac

# A value for psql's \set: in single quotes, with ' and \ escaped.
psql_value() { printf "'%s'" "$(printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e "s/'/''/g")"; }

grant_sql() {
  cat <<'SQL'
REVOKE ALL ON DATABASE :"db" FROM PUBLIC;
GRANT CONNECT, TEMPORARY ON DATABASE :"db" TO helvara_staff;
REVOKE ALL ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO helvara_staff;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO helvara_staff;
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO helvara_staff;
ALTER DEFAULT PRIVILEGES IN SCHEMA public
  GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO helvara_staff;
ALTER DEFAULT PRIVILEGES IN SCHEMA public
  GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO helvara_staff;
-- The users list and the desk's shared settings are the administrators'.
SELECT format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON %I FROM helvara_staff', c.relname),
       format('GRANT INSERT, UPDATE, DELETE ON %I TO helvara_admin', c.relname)
  FROM pg_class c
 WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'r'
   AND c.relname IN ('Users', 'SharedSettings') \gexec
SQL
}

# Everything on standard input, the password too: never on a command line.
{
  printf '\\set admin %s\n\\set pw %s\n' "$(psql_value "$admin")" "$(psql_value "$pw")"
  cat <<'SQL'
-- Not even a failing statement goes to the server's log with the password.
SET log_statement = 'none';
SET log_min_error_statement = 'panic';
SET log_min_duration_statement = -1;
-- One setup at a time: roles belong to the whole server.
SELECT pg_advisory_lock(4856393059);
SELECT 'CREATE ROLE helvara_staff NOLOGIN'
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'helvara_staff') \gexec
SELECT 'CREATE ROLE helvara_admin NOLOGIN'
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'helvara_admin') \gexec
GRANT helvara_staff TO helvara_admin;
SELECT format('CREATE ROLE %I LOGIN', :'admin')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'admin') \gexec
-- CREATEROLE is the role's own: membership does not pass it on.
SELECT format('ALTER ROLE %I LOGIN CREATEROLE PASSWORD %L', :'admin', :'pw') \gexec
SELECT format('GRANT helvara_admin TO %I', :'admin') \gexec
SQL
  for db in "$calls" "$kb"; do
    printf '\\connect %s\n\\set db %s\n' "$db" "$db"
    grant_sql
  done
} | psql_run -d postgres >/dev/null
echo "Set up $calls and $kb; the administration account is $admin."
