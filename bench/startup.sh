#!/usr/bin/env bash
# Start-up and memory beside the floor program (bench/floor):
#   exec to the first presented frame: the game from its first scene against oncoming_floor,
#     run alternately N times each (N=7 unless set), both printing the moment of their first
#     presented frame on CLOCK_MONOTONIC, which this script reads just before it starts them;
#   peak resident memory of a windowed run: a 10-second race (autopilot) against the floor
#     drawing for as many frames.
# Prints "name median min max" lines (milliseconds, megabytes). Needs build-rel (bench/run.sh
# builds it); the GL flags (--gles) given here go to both programs.
#
#   bench/startup.sh [--gles]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build-rel}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

python3 - "$BUILD" "${N:-7}" "$@" <<'PY'
import os, re, shutil, statistics, subprocess, sys, tempfile, time

build, runs, flags = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
game, floor = os.path.join(build, "oncoming"), os.path.join(build, "oncoming_floor")
line = re.compile(r"first frame presented at monotonic ([0-9.]+) s")

def first_frame(cmd):
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    seen = None
    for text in p.stdout:
        m = line.search(text)
        if m and seen is None:
            seen = float(m.group(1)) - start
    p.wait()
    if seen is None:
        sys.exit(f"startup: no first-frame line from {cmd[0]} (exit {p.returncode})")
    return seen * 1000

def peak_mb(cmd):
    out = subprocess.run(["/usr/bin/time", "-v"] + cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True).stderr
    m = re.search(r"Maximum resident set size \(kbytes\): *(\d+)", out)
    return int(m.group(1)) / 1024 if m else float("nan")

def report(name, values, unit):
    print(f"{name} {statistics.median(values):.1f} {min(values):.1f} {max(values):.1f} {unit}")

data = tempfile.mkdtemp(prefix="oncoming_startup_")
try:
    game_ms, floor_ms = [], []
    for _ in range(runs):
        # A fresh data folder each time: a first start, nothing saved yet.
        run_dir = tempfile.mkdtemp(dir=data)
        game_ms.append(first_frame([game, "--data-dir", run_dir, "--seconds", "0.05"] + flags))
        floor_ms.append(first_frame([floor, "--frames", "1"] + flags))
    report("first_frame_game", game_ms, "ms")
    report("first_frame_floor", floor_ms, "ms")
    print(f"first_frame_ratio {statistics.median(game_ms) / statistics.median(floor_ms):.2f}")
    race = [game, "--scene", "universal4", "--autopilot", "--seconds", "10", "--data-dir", os.path.join(data, "race")] + flags
    report("peak_rss_race", [peak_mb(race)], "MB")
    report("peak_rss_floor", [peak_mb([floor, "--frames", "600"] + flags)], "MB")
finally:
    shutil.rmtree(data, ignore_errors=True)
PY
