#!/bin/sh
# Whole-process cost of "tintlathe-cli recolour --adjust 20,0,0" on styles
# holding 1, 2, 4 and 8 PNG bitmaps of 2048 x 2048, in text (.style) and
# indexed (.fsf) form: peak memory against the file's size (target: below
# twice the file plus 100 MB, the same for any number of bitmaps) and CPU
# time (target: linear in the bitmaps). Beside it, in the same run, vips
# adding the same offset to the same PNGs, one process per PNG.
# Needs vips (apt-get install libvips-tools); without it the vips column is empty.
#   bench/recolour-vs-vips.sh [path/to/tintlathe-cli] [runs]
set -eu
cli=${1:-build/test/tools/cli/tintlathe-cli}
runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A UI-atlas-like picture: smooth gradients, flat panels, transparent gaps;
# each bitmap of a style is another copy under its own name.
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
hexed = png.hex().upper()
lines = "\r\n".join("          " + hexed[i:i + 64] for i in range(0, len(hexed), 64))
for count in (1, 2, 4, 8):
    images = "".join(
        f"  object TImage\r\n    StyleName = 'atlas{i}.png'\r\n"
        "    MultiResBitmap = <\r\n      item\r\n        PNG = {\r\n" + lines + "}\r\n      end>\r\n  end\r\n"
        for i in range(count))
    open(f"{sys.argv[1]}/in{count}.style", "w", newline="").write("object TStyleContainer\r\n" + images + "end\r\n")
    for i in range(count):
        open(f"{sys.argv[1]}/in{count}-{i}.png", "wb").write(png)
PY
for count in 1 2 4 8; do
    "$cli" convert "$work/in$count.style" "$work/in$count.fsf"
done
if command -v vips >/dev/null; then vips=vips; else vips=; echo "vips not found: apt-get install libvips-tools"; fi

python3 - "$cli" "$work" "$runs" "$vips" <<'PY'
import os, statistics, subprocess, sys
cli, work, runs, vips = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
MB = 1024 * 1024

def measure(commands):
    """Whole-process cost of running commands one after another: the
    median over the runs of CPU seconds, wall seconds, and the largest
    peak resident memory (MB) of any of them."""
    samples = []
    for _ in range(runs):
        cpu, peak = 0.0, 0
        start = os.times().elapsed
        for command in commands:
            process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
            _, status, usage = os.wait4(process.pid, 0)
            if status:
                sys.exit(f"failed: {' '.join(command)}")
            cpu += usage.ru_utime + usage.ru_stime
            peak = max(peak, usage.ru_maxrss * 1024)
        samples.append((cpu, os.times().elapsed - start, peak))
    return tuple(statistics.median(s[i] for s in samples) for i in range(3))

print(f"{'bitmaps':>7} {'form':>6} {'file MB':>8} {'peak MB':>8} {'target':>7} {'CPU s':>6} {'wall s':>6}"
      f" | {'vips CPU s':>10} {'wall s':>6} {'peak MB':>8}")
for count in (1, 2, 4, 8):
    pngs = [f"{work}/in{count}-{i}.png" for i in range(count)]
    v = measure([[vips, "linear", p, p + ".out.png", "1 1 1 1", "20 0 0 0", "--uchar"] for p in pngs]) if vips else None
    for form in ("style", "fsf"):
        source = f"{work}/in{count}.{form}"
        size = os.path.getsize(source)
        cpu, wall, peak = measure([[cli, "recolour", source, f"{work}/out.{form}", "--adjust", "20,0,0"]])
        target = 2 * size + 100 * MB
        vips_text = f"{v[0]:10.2f} {v[1]:6.2f} {v[2] / MB:8.1f}" if v else ""
        print(f"{count:7d} {form:>6} {size / MB:8.1f} {peak / MB:8.1f} {target / MB:7.0f} {cpu:6.2f} {wall:6.2f}"
              f"{' ' if peak < target else '!'}| {vips_text}")
PY
