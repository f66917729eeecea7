#!/usr/bin/env python3
"""Draws Rungwerk's icon (two power rails joined by a rung through a contact) at the sizes the
bundle lists, as PNG, ICO and ICNS, plus the raw 32 x 32 RGBA pixels compiled into the host.

Run from the repository root; the outputs in icons/ are committed."""
import struct
import zlib

BACKGROUND = (30, 41, 59, 255)
RAIL = (148, 163, 184, 255)
POWER = (34, 197, 94, 255)


def pixel(x: float, y: float) -> tuple:
    """Colour at a point of the unit square (0..1 both ways)."""
    corner = 0.18
    cx = min(max(x, corner), 1 - corner)
    cy = min(max(y, corner), 1 - corner)
    if (x - cx) ** 2 + (y - cy) ** 2 > corner ** 2:
        return BACKGROUND  # rounded corners stay opaque: the window icon must be fully opaque
    if 0.16 <= x <= 0.24 or 0.76 <= x <= 0.84:
        return RAIL if 0.14 <= y <= 0.86 else BACKGROUND
    on_rung = 0.46 <= y <= 0.54
    contact_bar = (0.40 <= x <= 0.45 or 0.55 <= x <= 0.60) and 0.32 <= y <= 0.68
    if contact_bar or (on_rung and 0.24 < x < 0.76 and not 0.45 < x < 0.55):
        return POWER
    return BACKGROUND


def rgba(size: int) -> bytes:
    return bytes(
        channel
        for row in range(size)
        for column in range(size)
        for channel in pixel((column + 0.5) / size, (row + 0.5) / size)
    )


def png(size: int) -> bytes:
    raw = rgba(size)
    rows = b"".join(b"\0" + raw[r * size * 4:(r + 1) * size * 4] for r in range(size))

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def ico(sizes) -> bytes:
    images = [png(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def icns() -> bytes:
    entries = b"".join(kind + struct.pack(">I", 8 + len(data)) + data
                       for kind, data in ((b"icp5", png(32)), (b"ic07", png(128)), (b"ic08", png(256))))
    return b"icns" + struct.pack(">I", 8 + len(entries)) + entries


if __name__ == "__main__":
    outputs = {
        "icons/32x32.png": png(32),
        "icons/128x128.png": png(128),
        "icons/128x128@2x.png": png(256),
        "icons/icon.ico": ico([32, 128, 256]),
        "icons/icon.icns": icns(),
        "icons/32x32.rgba": rgba(32),
    }
    for path, data in outputs.items():
        with open(path, "wb") as f:
            f.write(data)
