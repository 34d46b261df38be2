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

# The icons, read back by an independent PNG reader and compared with the icon resources.
python3 - "$XDG_DATA_HOME/icons/hicolor/32x32" "$(dirname "$0")/../../../res/icons" <<'PY'
import struct, sys, zlib
folder, resources = sys.argv[1], sys.argv[2]
def png_pixels(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    at, idat, size = 8, b'', None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        assert struct.unpack('>I', data[at + 8 + length:at + 12 + length])[0] == zlib.crc32(kind + body)
        if kind == b'IHDR':
            size = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    width, height = size[0], size[1]
    assert size[2:] == (8, 6, 0, 0, 0)
    raw = zlib.decompress(idat)
    rows = [raw[r * (1 + 4 * width):(r + 1) * (1 + 4 * width)] for r in range(height)]
    assert all(row[0] == 0 for row in rows)
    return width, height, [row[1:] for row in rows]
def icon_pixels(path):
    data = open(path, 'rb').read()
    count = struct.unpack('<H', data[4:6])[0]
    entries = [struct.unpack('<BBBBHHII', data[6 + 16 * i:22 + 16 * i]) for i in range(count)]
    entry = max((e for e in entries if e[5] == 32), key=lambda e: e[0] or 256)
    image = data[entry[7]:entry[7] + entry[6]]
    header, width, height = struct.unpack('<Iii', image[:12])
    height //= 2
    pixels = image[header:header + width * height * 4]
    rows = []
    for r in range(height):
        row = pixels[(height - 1 - r) * width * 4:(height - r) * width * 4]
        rows.append(b''.join(bytes((row[i + 2], row[i + 1], row[i], row[i + 3])) for i in range(0, len(row), 4)))
    return width, height, rows
for png, ico in (('apps/kestrin-startgame.png', '127.ico'), ('mimetypes/kestrin-layout.png', '128.ico')):
    assert png_pixels(folder + '/' + png) == icon_pixels(resources + '/' + ico), png
PY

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
