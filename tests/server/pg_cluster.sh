#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests, set up with server/setup.
#
#   pg_cluster.sh start <dir> <socket-dir> <port> [<loopback-address>]
#   pg_cluster.sh stop  <dir> <socket-dir>
#
# start removes what an earlier run left, makes a new cluster in <dir> and
# starts it listening on a Unix socket in <socket-dir>, with trust for the
# local superuser postgres and scram-sha-256 for every other login, and,
# when an address of 127.0.0.0/8 is given, on TCP at that address too (the
# logins but postgres, from loopback, with scram-sha-256: so that the
# server sees a client's address; each build's cluster has an address of
# its own, and they share the port); then it creates the database tsyquery with the app login tsy_app,
# password "tsy_app_test", and the web pages' login tsy_web, password
# "tsy_web_test", each with room for the tests that run side by side. stop stops the server and removes both folders.
# Run as root, the server runs as the OS user postgres; otherwise as the
# user running the tests.
set -euo pipefail

action="${1:?start or stop}"
dir="${2:?the cluster folder}"
sockdir="${3:?the socket folder}"
port="${4:-55432}"
loopback="${5:-}"
if [ -n "$loopback" ] && ! [[ "$loopback" =~ ^127\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}$ ]]; then
  echo "pg_cluster.sh: the TCP address must be one of 127.0.0.0/8" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"

bindir="$(pg_config --bindir 2>/dev/null || true)"
if [ ! -x "$bindir/initdb" ]; then
  bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
fi
if [ ! -x "$bindir/initdb" ]; then
  echo "pg_cluster.sh: no PostgreSQL server found (scripts/install-deps installs it)" >&2
  exit 1
fi

as_server=()
if [ "$(id -u)" -eq 0 ]; then
  as_server=(runuser -u postgres --)
fi

# The data folder: inside <dir> when the server's user can reach it, in the
# socket folder (which it owns) otherwise.
data_of() {
  if [ -f "$dir/data.location" ]; then cat "$dir/data.location"; fi
}

stop_cluster() {
  local data
  data="$(data_of)"
  if [ -n "$data" ] && [ -f "$data/postmaster.pid" ]; then
    "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -m immediate -w -t 60 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir" "$sockdir"
}

case "$action" in
  stop)
    stop_cluster
    ;;
  start)
    stop_cluster
    mkdir -p "$dir" "$sockdir"
    chmod 700 "$sockdir"
    data="$dir/data"
    if ((${#as_server[@]})); then
      chown postgres: "$dir" "$sockdir"
      if ! "${as_server[@]}" test -w "$dir"; then
        data="$sockdir/data"
      fi
    fi
    echo "$data" > "$dir/data.location"

    "${as_server[@]}" "$bindir/initdb" --pgdata "$data" --username postgres --encoding UTF8 \
      --locale C --no-sync --auth-local trust --auth-host reject >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    "${as_server[@]}" tee "$data/pg_hba.conf" >/dev/null <<'HBA'
local all postgres trust
local all all scram-sha-256
host all postgres 0.0.0.0/0 reject
host all all 127.0.0.0/8 scram-sha-256
HBA
    "${as_server[@]}" tee -a "$data/postgresql.conf" >/dev/null <<CONF
listen_addresses = '$loopback'
unix_socket_directories = '$sockdir'
port = $port
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 220
CONF
    "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 start >/dev/null \
      || { cat "$data/server.log" >&2; exit 1; }
    TSY_APP_PASSWORD=tsy_app_test TSY_WEB_PASSWORD=tsy_web_test "$here/../../server/setup" \
      --host "$sockdir" --port "$port" --user postgres --db tsyquery --app-connections 150 --web-connections 30
    ;;
  *)
    echo "pg_cluster.sh: start or stop" >&2
    exit 2
    ;;
esac
