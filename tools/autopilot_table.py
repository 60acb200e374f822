#!/usr/bin/env python3
"""The autopilot's table: every car in every traffic direction, driven headless for a few
minutes on several seeds, as a markdown table of survived runs, median score, median
average speed (distance over the whole run, so a crashed run counts its standstill) and the
median share of the run spent above 60 km/h (the start and a crashed run's standstill count).

  tools/autopilot_table.py                       # build-rel/oncoming, 8 seeds of 180 s, 4 at a time
  tools/autopilot_table.py --cars 0,3 --directions 2 --seeds 4 --seconds 60

The tank drives in the tank mode (5), every other car in the city (mode 1).
"""
import argparse
import concurrent.futures
import os
import re
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
NAMES = ["Hatch", "Compact", "Sedan", "Coupe", "Jeep", "Roadster", "Super", "Chief", "Limousine", "Dolina",
         "Tank", "Truck"]
TANK = 10
LINE = re.compile(r"run: .*? seconds=([\d.]+) .*? distance=([\d.]+) score=(\d+) .*? over=(yes|no) above60=([\d.]+) ")


def run(binary, car, direction, seed, seconds):
    with tempfile.TemporaryDirectory(prefix="oncoming-table-") as data:
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        cmd = [binary, "--headless", "--scene", "universal4", "--seconds", str(seconds), "--seed", str(seed),
               "--autopilot", "--mode", "5" if car == TANK else "1", "--direction", str(direction),
               "--car", str(car), "--data-dir", data]
        out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=600).stdout
    m = LINE.search(out)
    if not m:
        sys.exit("no summary line from: " + " ".join(cmd))
    return float(m.group(2)), int(m.group(3)), m.group(4) == "no", float(m.group(5)) / seconds


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=str(ROOT / "build-rel/oncoming"))
    ap.add_argument("--cars", default=",".join(str(i) for i in range(len(NAMES))))
    ap.add_argument("--directions", default="0,1,2,3")
    ap.add_argument("--seeds", type=int, default=8)
    ap.add_argument("--seconds", type=float, default=180)
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    cars = [int(c) for c in args.cars.split(",")]
    dirs = [int(d) for d in args.directions.split(",")]
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for car in cars:
            for d in dirs:
                for seed in range(1, args.seeds + 1):
                    jobs[(car, d, seed)] = pool.submit(run, args.binary, car, d, seed, args.seconds)
    print("| car | " + " | ".join(f"dir {d}" for d in dirs) + " |")
    print("|---|" + "---|" * len(dirs))
    total = 0
    for car in cars:
        cells = []
        for d in dirs:
            runs = [jobs[(car, d, s)].result() for s in range(1, args.seeds + 1)]
            alive = sum(1 for r in runs if r[2])
            total += alive
            score = statistics.median(r[1] for r in runs)
            kmh = statistics.median(r[0] / args.seconds * 3.6 for r in runs)
            fast = statistics.median(r[3] for r in runs)
            cells.append(f"{alive}/{args.seeds}, {score:.0f}, {kmh:.0f} km/h, {fast:.2f} fast")
        print(f"| {NAMES[car] if car < len(NAMES) else car} | " + " | ".join(cells) + " |")
    print(f"\nsurvived {total} of {len(cars) * len(dirs) * args.seeds} runs; "
          "a cell: survived/seeds, median score, median average speed, median share above 60 km/h")


if __name__ == "__main__":
    main()
