#!/bin/sh
# Whole-process time of "tintlathe-cli recolour --adjust 20,0,0" on a style
# holding one 2048 x 2048 PNG bitmap, beside vips adding the same offset to
# that PNG alone. Needs hyperfine and vips (apt-get install hyperfine libvips-tools).
#   bench/recolour-vs-vips.sh [path/to/tintlathe-cli] [runs]
set -eu
cli=${1:-build/test/tools/cli/tintlathe-cli}
runs=${2:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A UI-atlas-like picture: smooth gradients, flat panels, transparent gaps.
python3 - "$work" <<'PY'
import struct, sys, zlib
side = 2048
rows = bytearray()
for y in range(side):
    rows.append(0)
    for x in range(side):
        if (x // 256 + y // 256) % 5 == 0:
            rows += b"\0\0\0\0"
        elif (x // 64) % 3 == 0:
            rows += bytes((40, 90, 160, 255))
        else:
            rows += bytes((x % 256, y % 256, (x ^ y) % 256, 128 + (x + y) % 128))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
open(sys.argv[1] + "/in.png", "wb").write(png)
hexed = png.hex().upper()
lines = "\r\n".join("          " + hexed[i:i + 64] for i in range(0, len(hexed), 64))
style = ("object TStyleContainer\r\n  object TImage\r\n    StyleName = 'atlas.png'\r\n"
         "    MultiResBitmap = <\r\n      item\r\n        PNG = {\r\n" + lines + "}\r\n      end>\r\n  end\r\nend\r\n")
open(sys.argv[1] + "/in.style", "w", newline="").write(style)
PY
"$cli" convert "$work/in.style" "$work/in.fsf"
ls -l "$work"/in.png "$work"/in.style "$work"/in.fsf

hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    -n "tintlathe-cli recolour (.style)" "'$cli' recolour '$work/in.style' '$work/out.style' --adjust 20,0,0" \
    -n "tintlathe-cli recolour (.fsf)" "'$cli' recolour '$work/in.fsf' '$work/out.fsf' --adjust 20,0,0" \
    -n "vips linear (PNG alone)" "vips linear '$work/in.png' '$work/out.png' '1 1 1 1' '20 0 0 0' --uchar"

python3 - "$work/times.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f"{r['command']:34s} median {r['median'] * 1000:8.1f} ms  (min {r['min'] * 1000:.1f}, max {r['max'] * 1000:.1f})")
PY
