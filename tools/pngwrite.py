"""The PNG encoder the texture generators share: 8-bit RGBA, one zlib stream at level 9.

Kept to the standard library and to one fixed encoding so the committed pictures come out
byte-identical on every machine that runs a generator.
"""
import struct
import zlib


def rgba_png(width, height, raw):
    """The PNG file for `raw`: `height` rows, each a filter byte (0, none) then `width` RGBA pixels."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
