#!/usr/bin/env python3
"""The yardstick's table: build-rel/oncoming_foresight for every car on several seeds, as a
markdown table of survived runs, median score, median share of the run above 60 km/h and
median average speed per car. Arguments after "--" go to every run.

  tools/foresight/foresight_table.py --seeds 8 -- --prudent
  tools/foresight/foresight_table.py --cars 0,3 --seeds 4 -- --sight 150

The tank drives in the tank mode (5), where it does not fire; every other car in the city (1).
Each run forks a copy of the game while it looks ahead: two runs at a time are four processes.
"""
import argparse
import concurrent.futures
import re
import statistics
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
NAMES = ["Hatch", "Compact", "Sedan", "Coupe", "Jeep", "Roadster", "Super", "Chief", "Limousine", "Dolina",
         "Tank", "Truck"]
TANK = 10
LINE = re.compile(r"survived=(yes|no) .*? score=(\d+) .*? share60=([\d.]+) kmh=(\d+)")


def run(binary, car, seed, extra):
    cmd = [binary, "--car", str(car), "--seed", str(seed), "--mode", "5" if car == TANK else "1"] + extra
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=1800).stdout
    m = LINE.search(out)
    if not m:
        sys.exit("no summary line from: " + " ".join(cmd))
    return m.group(1) == "yes", int(m.group(2)), float(m.group(3)), int(m.group(4))


def main():
    argv = sys.argv[1:]
    extra = argv[argv.index("--") + 1:] if "--" in argv else []
    argv = argv[:argv.index("--")] if "--" in argv else argv
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=str(ROOT / "build-rel/oncoming_foresight"))
    ap.add_argument("--cars", default=",".join(str(i) for i in range(len(NAMES))))
    ap.add_argument("--seeds", type=int, default=8)
    ap.add_argument("--jobs", type=int, default=2)
    args = ap.parse_args(argv)
    cars = [int(c) for c in args.cars.split(",")]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = {(car, seed): pool.submit(run, args.binary, car, seed, extra)
                for car in cars for seed in range(1, args.seeds + 1)}
    print("| car | survived | median score | median share above 60 km/h | median km/h |")
    print("|---|---|---|---|---|")
    total, shares = 0, []
    for car in cars:
        runs = [jobs[(car, seed)].result() for seed in range(1, args.seeds + 1)]
        alive = sum(1 for r in runs if r[0])
        share = statistics.median(r[2] for r in runs)
        total += alive
        shares.append(share)
        print(f"| {NAMES[car]} | {alive}/{args.seeds} | {statistics.median(r[1] for r in runs):.0f} | {share:.2f} | "
              f"{statistics.median(r[3] for r in runs):.0f} |")
    print(f"\nsurvived {total} of {len(cars) * args.seeds}; median share of the cars {statistics.median(shares):.3f}")


if __name__ == "__main__":
    main()
