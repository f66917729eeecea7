#!/usr/bin/env bash
# Remakes docs/screenshot.png: the built executable (default build-app/rungwerk) in a virtual X
# server of the window's size, with an empty home, captured once its page has been drawn.
set -euo pipefail
cd "$(dirname "$0")/.."
executable=$(realpath "${1:-build-app/rungwerk}")
work=$(mktemp -d)
pids=()
# WebKit's session starts a document portal, which mounts itself under the cache folder.
trap 'kill "${pids[@]}" 2>/dev/null; wait; fusermount -u "$work/home/cache/doc" 2>/dev/null;
      rm -rf "$work" || true' EXIT

# Xvfb keeps its screen as an XWD file in -fbdir, which is read without any capture tool.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1200x800x24 -fbdir "$work" -nolisten tcp &
pids+=($!)
until [[ -e /tmp/.X11-unix/X${display#:} ]]; do kill -0 "${pids[0]}"; sleep 0.1; done

mkdir "$work/home"
HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache \
  XDG_CONFIG_HOME=$work/home/config DISPLAY=$display NO_AT_BRIDGE=1 dbus-run-session -- \
  "$executable" &
pids+=($!)

# Captured once the page has been drawn and the picture has stopped changing.
python3 - "$work/Xvfb_screen0" docs/screenshot.png <<'PY'
import struct, sys, time, zlib

def read(path):
    data = open(path, "rb").read()
    header_size, _, _, depth, width, height = struct.unpack(">6I", data[:24])
    bytes_per_line = struct.unpack(">I", data[48:52])[0]
    ncolors = struct.unpack(">I", data[76:80])[0]
    start = header_size + ncolors * 12
    rows = [data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
            for y in range(height)]
    return width, height, rows

def rgb(rows, width):
    # 24-bit TrueColor, 32 bits a pixel, little-endian: B, G, R, unused.
    return [b"".join(bytes((row[4 * x + 2], row[4 * x + 1], row[4 * x])) for x in range(width))
            for row in rows]

def drawn(rows, width):
    # An empty window is one colour; the drawn frame, toolbar and diagram have a few hundred.
    colours = {row[i:i + 3] for row in rows[::10] for i in range(0, 4 * width, 4)}
    return len(colours) > 100

previous = None
deadline = time.time() + 120
while True:
    width, height, rows = read(sys.argv[1])
    if drawn(rows, width) and rows == previous:
        break
    if time.time() > deadline:
        sys.exit("the window was not drawn within two minutes")
    previous = rows
    time.sleep(1)

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

raw = b"".join(b"\0" + row for row in rgb(rows, width))
with open(sys.argv[2], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
print(sys.argv[2])
PY
