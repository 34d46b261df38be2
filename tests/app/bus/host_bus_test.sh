#!/usr/bin/env bash
# The host object on a real bus: the server registers itself into temporary folders, the
# desktop sees the association, then the tests run as the hall inside a private bus session.
# Usage: host_bus_test.sh SERVER TESTS
set -euo pipefail
server=$1
tests=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
export XDG_DATA_HOME=$work/data
export XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/run
export XDG_DATA_DIRS=$XDG_DATA_HOME:/usr/share
export JUNQI_REGISTRY_FILE=$work/registry
export JUNQI_HOST_SERVER=$server
export QT_QPA_PLATFORM=offscreen
export GIO_USE_VFS=local
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$server" -RegServer
grep -qx "Exec=$server -Embedding" "$XDG_DATA_HOME/dbus-1/services/Kestrin.StartGame.service"

# The desktop's view of the files the registration wrote.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
  # Not empty: an empty file is plain text whatever its name.
  printf '\001record' >"$work/game.jqr"
  printf '\001layout' >"$work/layout.jqrd"
  # Whole outputs first: grep -q ending a pipe early would fail it under pipefail.
  record=$(gio info -a standard::content-type "$work/game.jqr")
  layout=$(gio info -a standard::content-type "$work/layout.jqrd")
  grep -q "standard::content-type: application/x-kestrin-record" <<<"$record"
  grep -q "standard::content-type: application/x-kestrin-layout" <<<"$layout"
  for type in application/x-kestrin-record application/x-kestrin-layout; do
    handlers=$(gio mime "$type")
    grep -q "Kestrin.StartGame.desktop" <<<"$handlers"
  done
fi

exec timeout 150 dbus-run-session -- "$tests"
