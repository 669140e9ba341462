#!/usr/bin/env python3
"""Draws the splash clip: PNG frames under assets/Resources/Video/Splash and the clip file that lists them.

A gold ring opens on the felt, a die face grows in its middle and sparkles run around the ring, then the
picture fades out. Python stdlib only (zlib for the PNG data). Run: python3 tools/gen_splash.py
"""

import json
import math
import os
import struct
import zlib

W, H = 384, 216
FPS = 8
FRAMES = 24
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources", "Video")

FELT_IN = (30, 148, 87)
FELT_OUT = (8, 60, 34)
GOLD = (226, 178, 67)
GOLD_LIGHT = (255, 228, 154)
IVORY = (244, 239, 225)
INK = (21, 21, 21)


def png(path, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def cover(d):
    """Anti-aliased coverage from a signed distance in pixels."""
    return max(0.0, min(1.0, 0.5 - d))


def frame(k):
    t = k / (FRAMES - 1)
    cx, cy = W / 2, H / 2
    ring_r = 20 + 70 * min(1.0, t / 0.35)
    die = 60 * min(1.0, max(0.0, (t - 0.2) / 0.3))
    fade = min(1.0, (1.0 - t) / 0.2) if t > 0.8 else 1.0
    fade *= min(1.0, t / 0.1 + 0.2)
    pips = [(-0.25, -0.25), (0.25, -0.25), (0.0, 0.0), (-0.25, 0.25), (0.25, 0.25)]
    angle = t * 2 * math.pi
    sparks = [(cx + ring_r * math.cos(angle + i * math.pi / 2), cy + ring_r * math.sin(angle + i * math.pi / 2))
              for i in range(4)]
    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            px, py = x + 0.5, y + 0.5
            r = math.hypot(px - cx, py - cy)
            c = mix(FELT_IN, FELT_OUT, r / (W * 0.6))
            ring = abs(r - ring_r) - 3.0
            c = mix(c, GOLD, cover(ring))
            if die > 1:
                h = die / 2
                qx, qy = abs(px - cx) - (h - 10), abs(py - cy) - (h - 10)
                d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - 10
                c = mix(c, IVORY, cover(d))
                for ox, oy in pips:
                    dp = math.hypot(px - (cx + ox * die), py - (cy + oy * die)) - die * 0.09
                    c = mix(c, INK, cover(dp))
            for sx, sy in sparks:
                ds = math.hypot(px - sx, py - sy)
                c = mix(c, GOLD_LIGHT, max(0.0, 1.0 - ds / 9.0) ** 2)
            c = mix((0, 0, 0), c, fade)
            row += bytes(int(v) for v in c)
        rows.append(row)
    return rows


def main():
    folder = os.path.join(ROOT, "Splash")
    os.makedirs(folder, exist_ok=True)
    names = []
    for k in range(FRAMES):
        name = "frame_%02d" % k
        png(os.path.join(folder, name + ".png"), frame(k))
        names.append("Video/Splash/" + name)
    with open(os.path.join(ROOT, "Splash.json"), "w") as f:
        json.dump({"fps": FPS, "frames": names}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
