#!/usr/bin/env python3
"""Times the front door as a player meets it: the game started in an offscreen window on a
fresh data folder, driven by a player script, each line of its log stamped as it arrives.
Prints the median of N runs (default 5) of:

  exec to first frame   the process started until its first frame was on screen
  logo to menu          the logo scene loaded until the menu scene loaded (the logo's own
                        fade in, stay and fade out are most of it)
  menu to garage        play pressed on the menu until the garage's first frame
  garage to race        play pressed in the garage until the race's first frame (a new
                        player's first race is the tutorial)
  race restart          restart pressed on the pause panel until the new run's first frame

  tools/journey_timing.py [build-rel/oncoming] [--runs N]

A `screenshot` step marks each moment: its line comes once the next frame has been drawn and
saved as a PNG. So every span holds the frames a player waits through (a press and its release
are a frame each) and one PNG write; "marker" is that cost alone (two markers back to back).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

SCRIPT = """\
screenshot {d}/a0.png
wait-scene garage2 10
press TakeDailyBonus
wait 0.5
screenshot {d}/m0.png
screenshot {d}/m1.png
press OnBtnPlay
screenshot {d}/g0.png
press OnBtnFrwd
wait-scene tutorial 10
screenshot {d}/r0.png
press OnBtnPause
wait-active PauseCanvas/Pause 2
screenshot {d}/p0.png
press OnBtnRestart
wait-scene tutorial 10
screenshot {d}/s0.png
"""


def one_run(binary, folder):
    script = os.path.join(folder, "timing.txt")
    with open(script, "w") as f:
        f.write(SCRIPT.format(d=folder))
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    start = time.monotonic()
    proc = subprocess.Popen([binary, "--data-dir", os.path.join(folder, "data"), "--script", script],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    stamps = {}
    lines = []
    for line in proc.stderr:
        now = time.monotonic() - start
        lines.append(line)
        if 'SCENE: loaded "logo"' in line:
            stamps.setdefault("logo", now)
        elif 'SCENE: loaded "garage2"' in line:
            stamps.setdefault("garage2", now)
        elif "screenshot" in line and "saved to" in line:
            name = os.path.basename(line.strip().split("saved to ")[-1])[:-4]
            stamps[name] = now
    if proc.wait() != 0:
        sys.exit("journey_timing: the timing script failed:\n" + "".join(lines[-5:]))
    return {
        "exec to first frame": stamps["a0"],
        "logo to menu": stamps["garage2"] - stamps["logo"],
        "menu to garage": stamps["g0"] - stamps["m1"],
        "garage to race": stamps["r0"] - stamps["g0"],
        "race restart": stamps["s0"] - stamps["p0"],
        "marker": stamps["m1"] - stamps["m0"],
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("binary", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build-rel", "oncoming"))
    ap.add_argument("--runs", type=int, default=5)
    a = ap.parse_args()
    runs = []
    for _ in range(a.runs):
        with tempfile.TemporaryDirectory(prefix="oncoming-timing-") as folder:
            runs.append(one_run(os.path.abspath(a.binary), folder))
    for key in runs[0]:
        values = [r[key] for r in runs]
        print("%-20s %8.1f ms   (runs: %s)" % (key, statistics.median(values) * 1000,
                                              ", ".join("%.0f" % (v * 1000) for v in values)))


if __name__ == "__main__":
    main()
