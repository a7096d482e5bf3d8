#!/usr/bin/python3
"""Writes the seed corpus of the picture fuzz target: tiny images of each
kind the header readers know, made from scratch (no external tools)."""
import os
import struct
import zlib

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)


def write(name, data):
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)


def png(w, h):
    raw = b"".join(b"\x00" + bytes([200, 30, 30, 255]) * w for _ in range(h))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def bmp(w, h):
    row = (bytes([0, 0, 255]) * w + b"\x00" * ((4 - (3 * w) % 4) % 4))
    pixels = row * h
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def gif():
    return (b"GIF89a" + struct.pack("<HH", 2, 2) + bytes([0x80, 0, 0]) + bytes([0, 0, 0, 255, 255, 255])
            + bytes([0x2C]) + struct.pack("<HHHH", 0, 0, 2, 2) + b"\x00" + bytes([2, 2, 0x4C, 0x01, 0]) + b"\x3B")


def jpeg_header(frame):
    return (b"\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xD0"
            + bytes([0xFF, frame, 0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x10, 0x03]) + b"\x00" * 12 + b"\xFF\xD9")


def tiff():
    entries = [(256, 3, 1, 2), (257, 3, 1, 2), (258, 3, 1, 8), (262, 3, 1, 1), (273, 4, 1, 8 + 2 + 12 * 6 + 4),
               (279, 4, 1, 4)]
    ifd = struct.pack("<H", len(entries)) + b"".join(struct.pack("<HHII", *e) for e in entries) + b"\x00" * 4
    return b"II*\x00" + struct.pack("<I", 8) + ifd + bytes([0, 128, 200, 255])


def ico():
    image = bmp(2, 2)[14:]
    entry = struct.pack("<BBBBHHII", 2, 2, 0, 0, 1, 24, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


write("tiny.png", png(3, 2))
write("tiny.bmp", bmp(3, 2))
write("tiny.gif", gif())
write("progressive.jpg", jpeg_header(0xC2))
write("lossless.jpg", jpeg_header(0xC3))
write("tiny.tif", tiff())
write("tiny.ico", ico())
write("garbage.bin", b"\xFF\xD8\xFF\x00\x00\x01" + b"GIF" + b"\x00" * 10)
