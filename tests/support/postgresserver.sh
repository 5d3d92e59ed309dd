#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts, stops or kills the PostgreSQL server the archive's tests run against: a data folder
# of its own, a port on the loopback only, a user with a password that only a password file
# (PGPASSFILE) holds. The server refuses to run as root, so root runs it as the system's
# "postgres" user. Without PostgreSQL the state says why, and the suites skip saying so.
#
#   postgresserver.sh start STATE   makes and starts a server; STATE/server.env says where it is
#   postgresserver.sh crash STATE   stops it at once, as a power cut or a kill would
#   postgresserver.sh resume STATE  starts the crashed server again on its port
#   postgresserver.sh stop STATE    stops it and removes its data, and the servers below STATE
set -euo pipefail

action=$1
state=$2

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)

as_server() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

value() { sed -n "s/^$1=//p" "$state/server.env"; }

start_on() {
  local data=$1 port=$2
  as_server "$bin/pg_ctl" -D "$data/db" -l "$data/server.log" -w -t 30 \
    -o "-p $port -k $data -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=60" start >/dev/null
}

case $action in
start)
  # A run stopped before its cleanup left its server running: it goes first.
  if [ -f "$state/server.env" ]; then
    "$0" stop "$state" || true
  fi
  rm -rf "$state"
  mkdir -p "$state"
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "no PostgreSQL server here (Debian: postgresql)" > "$state/skip"
    exit 0
  fi
  if [ "$(id -u)" = 0 ] && ! id postgres >/dev/null 2>&1; then
    echo "PostgreSQL refuses root, and there is no user postgres to run it as" > "$state/skip"
    exit 0
  fi
  data=$(mktemp -d /tmp/kavelo-postgres.XXXXXX)
  chmod 700 "$data"
  [ "$(id -u)" = 0 ] && chown postgres: "$data"
  password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
  # initdb reads the password from a file only the server's user can read, removed at once.
  (umask 077; printf '%s\n' "$password" > "$data/pw")
  [ "$(id -u)" = 0 ] && chown postgres: "$data/pw"
  as_server "$bin/initdb" -D "$data/db" -U kavelo --pwfile="$data/pw" --auth=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$data/initdb.log" 2>&1 \
    || { cat "$data/initdb.log" >&2; exit 1; }
  rm -f "$data/pw"
  for attempt in $(seq 1 20); do
    port=$((20000 + RANDOM % 30000))
    if start_on "$data" "$port" 2>/dev/null; then
      break
    fi
    port=
  done
  if [ -z "$port" ]; then
    cat "$data/server.log" >&2
    exit 1
  fi
  (umask 077; printf '127.0.0.1:%s:*:kavelo:%s\n' "$port" "$password" > "$state/pgpass")
  printf 'host=127.0.0.1\nport=%s\nuser=kavelo\npassfile=%s\ndata=%s\n' \
    "$port" "$state/pgpass" "$data" > "$state/server.env"
  ;;
crash)
  as_server "$bin/pg_ctl" -D "$(value data)/db" -m immediate stop >/dev/null
  ;;
resume)
  start_on "$(value data)" "$(value port)"
  ;;
stop)
  # The servers the cases started of their own live below this one's state: a case that
  # crashed left its own running.
  for own in "$state"/own-*/; do
    [ -d "$own" ] && "$0" stop "${own%/}"
  done
  [ -f "$state/server.env" ] || exit 0
  data=$(value data)
  as_server "$bin/pg_ctl" -D "$data/db" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$data" "$state"
  ;;
*)
  echo "usage: $0 start|crash|resume|stop STATE" >&2
  exit 2
  ;;
esac
