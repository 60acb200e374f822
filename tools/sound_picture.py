#!/usr/bin/env python3
"""Draws a recording of the game's sound as a spectrogram PNG, to look at what the mix does.

Input: raw 16-bit little-endian stereo PCM at 44.1 kHz, as SDL's disk audio driver writes it:

    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/run.raw SDL_VIDEODRIVER=offscreen \
        build-rel/oncoming --scene universal4 --mode 1 --car 0 --autopilot --seconds 12
    tools/sound_picture.py /tmp/run.raw /tmp/run.png [--seconds 12]

The picture: time runs left to right, frequency bottom (40 Hz) to top (16 kHz) on a log scale,
loudness from dark blue to yellow (-90 to 0 dB of full scale). Under it a strip of the left+right
peak level per column, drawn red where a sample sits at full scale (clipping). The script prints
the peak, the number of full-scale samples and the loudness of each second.
Standard library only (the FFT is a plain radix-2 one), so it runs wherever the generators run.
"""
import argparse
import array
import cmath
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import rgba_png  # noqa: E402

RATE = 44100
FFT = 2048
ROWS = 240
STRIP = 40
LOW_HZ, HIGH_HZ = 40.0, 16000.0
FLOOR_DB = -90.0


def fft(x):
    """In-place iterative radix-2 FFT of a list of complex numbers (length a power of two)."""
    n = len(x)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            x[i], x[j] = x[j], x[i]
    size = 2
    while size <= n:
        w = cmath.exp(-2j * math.pi / size)
        half = size // 2
        twiddles = [w ** k for k in range(half)]
        for start in range(0, n, size):
            for k in range(half):
                a = x[start + k]
                b = x[start + k + half] * twiddles[k]
                x[start + k] = a + b
                x[start + k + half] = a - b
        size *= 2
    return x


def colour(t):
    """Dark blue -> purple -> orange -> yellow for t in 0..1."""
    stops = [(0.0, (8, 8, 40)), (0.35, (90, 20, 120)), (0.7, (230, 90, 30)), (1.0, (255, 240, 120))]
    t = min(max(t, 0.0), 1.0)
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0)
            return tuple(int(c0[i] + (c1[i] - c0[i]) * f) for i in range(3))
    return stops[-1][1]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("raw")
    ap.add_argument("png")
    ap.add_argument("--seconds", type=float, default=0.0, help="draw only the first S seconds")
    ap.add_argument("--columns", type=int, default=600)
    args = ap.parse_args()

    pcm = array.array("h")
    with open(args.raw, "rb") as f:
        pcm.frombytes(f.read())
    if sys.byteorder != "little":
        pcm.byteswap()
    frames = len(pcm) // 2
    if args.seconds > 0:
        frames = min(frames, int(args.seconds * RATE))
    if frames < FFT:
        sys.exit("too short: %d frames" % frames)
    mono = [(pcm[2 * i] + pcm[2 * i + 1]) * 0.5 / 32768.0 for i in range(frames)]

    full = sum(1 for i in range(2 * frames) if abs(pcm[i]) >= 32767)
    peak = max(abs(pcm[i]) for i in range(2 * frames))
    print("%s: %.2f s, peak %d (%.2f dBFS), %d samples at full scale" %
          (args.raw, frames / RATE, peak, 20 * math.log10(max(peak, 1) / 32768.0), full))
    for s in range(int(frames / RATE)):
        chunk = mono[s * RATE:(s + 1) * RATE]
        rms = math.sqrt(sum(v * v for v in chunk) / len(chunk))
        print("  second %2d: rms %6.1f dBFS" % (s, 20 * math.log10(max(rms, 1e-9))))

    window = [0.5 - 0.5 * math.cos(2 * math.pi * i / (FFT - 1)) for i in range(FFT)]
    columns = args.columns
    hop = (frames - FFT) / max(columns - 1, 1)
    bin_hz = RATE / FFT
    # The bins each picture row covers, log-spaced.
    rows = []
    for r in range(ROWS):
        f0 = LOW_HZ * (HIGH_HZ / LOW_HZ) ** (r / ROWS)
        f1 = LOW_HZ * (HIGH_HZ / LOW_HZ) ** ((r + 1) / ROWS)
        b0 = max(1, int(f0 / bin_hz))
        b1 = max(b0 + 1, int(math.ceil(f1 / bin_hz)))
        rows.append((b0, min(b1, FFT // 2)))

    height = ROWS + STRIP
    pixels = [[(0, 0, 0)] * columns for _ in range(height)]
    norm = 2.0 / sum(window)
    for c in range(columns):
        start = int(c * hop)
        bins = fft([complex(mono[start + i] * window[i], 0.0) for i in range(FFT)])
        mags = [abs(v) * norm for v in bins[:FFT // 2]]
        for r, (b0, b1) in enumerate(rows):
            m = max(mags[b0:b1])
            db = 20 * math.log10(max(m, 1e-9))
            pixels[ROWS - 1 - r][c] = colour((db - FLOOR_DB) / -FLOOR_DB)
        # Peak strip: the loudest sample of this column's stretch.
        end = min(frames, int((c + 1) * hop) + FFT)
        lo = int(c * hop)
        seg_peak = max(max(abs(pcm[2 * i]), abs(pcm[2 * i + 1])) for i in range(lo, end))
        clipped = seg_peak >= 32767
        bar = int(STRIP * seg_peak / 32768.0)
        for y in range(STRIP):
            on = (STRIP - 1 - y) < bar
            pixels[ROWS + y][c] = ((230, 30, 30) if clipped else (120, 200, 120)) if on else (20, 20, 20)
    # One white tick a second along the top of the strip.
    for s in range(int(frames / RATE) + 1):
        c = int(s * RATE / hop) if hop > 0 else 0
        if 0 <= c < columns:
            for y in range(6):
                pixels[ROWS + y][c] = (255, 255, 255)

    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for (r, g, b) in row:
            raw += bytes((r, g, b, 255))
    with open(args.png, "wb") as f:
        f.write(rgba_png(columns, height, bytes(raw)))
    print("wrote", args.png)


if __name__ == "__main__":
    main()
