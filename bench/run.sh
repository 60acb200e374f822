#!/usr/bin/env bash
# Builds the Release tree (build-rel), runs every benchmark five times and the 60-second
# headless autopilot run under GNU time, and prints one table of medians against the budgets,
# then the median of every benchmark. The raw results stay in build-rel/bench.json.
#
#   bench/run.sh                 everything
#   bench/run.sh --no-build      use the binaries already in build-rel
#   BENCH_FILTER=Race bench/run.sh   only the benchmarks whose name matches (a regex)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build-rel}"
JOBS="${JOBS:-$(nproc)}"

if [[ "${1:-}" != "--no-build" ]]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DONCOMING_TESTS=OFF -DONCOMING_BENCH=ON >/dev/null
    cmake --build "$BUILD" -j"$JOBS" --target oncoming oncoming_bench oncoming_floor >/dev/null
fi

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
JSON="$BUILD/bench.json"
echo "running the benchmarks (a few minutes)..." >&2
"$BUILD/oncoming_bench" \
    --benchmark_filter="${BENCH_FILTER:-.}" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$JSON" --benchmark_out_format=json >/dev/null

echo "measuring the peak resident memory of a 60 s headless autopilot run..." >&2
RUN_DIR="$(mktemp -d)"
TIME_LOG="$(mktemp)"
trap 'rm -rf "$RUN_DIR" "$TIME_LOG"' EXIT
/usr/bin/time -v "$BUILD/oncoming" --headless --scene universal4 --seconds 60 --seed 1 --autopilot \
    --data-dir "$RUN_DIR" >/dev/null 2>"$TIME_LOG"
PEAK_KB="$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$TIME_LOG")"

echo "measuring start-up and windowed memory beside the floor program..." >&2
STARTUP_LOG="$(mktemp)"
trap 'rm -rf "$RUN_DIR" "$TIME_LOG" "$STARTUP_LOG"' EXIT
BUILD_DIR="$BUILD" "$ROOT/bench/startup.sh" >"$STARTUP_LOG"

CPU="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)"
python3 - "$JSON" "$PEAK_KB" "$(nproc)" "$CPU" "$STARTUP_LOG" <<'EOF'
import json, sys

path, peak_kb, cores, cpu, startup_log = sys.argv[1], int(sys.argv[2] or 0), sys.argv[3], sys.argv[4], sys.argv[5]
startup = {}
for text in open(startup_log):
    parts = text.split()
    if len(parts) >= 2:
        startup[parts[0]] = float(parts[1])
data = json.load(open(path))
median = {}
for b in data["benchmarks"]:
    if b.get("aggregate_name") == "median":
        median[b["run_name"]] = b

def pick(name):
    return median.get(name)

def ms(b):   # real time in ms
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale

rows = []  # (what, value text, budget text, ok or None)
def row(what, name, value, unit, budget=None, ok=None):
    b = pick(name)
    if b is None:
        rows.append((what, "not run", budget or "", None))
        return
    v = value(b)
    rows.append((what, f"{v:,.1f} {unit}".replace(",", " "), budget or "", ok(v) if ok else None))

row("Headless race frame, full pool, city (CPU per frame)", "BM_RaceFrameHeadless/0/manual_time",
    lambda b: ms(b) * 1000, "µs", "≤ 30 µs", lambda v: v <= 30)
row("Headless race frame, full pool, sport road", "BM_RaceFrameHeadless/1/manual_time",
    lambda b: ms(b) * 1000, "µs", "≤ 30 µs", lambda v: v <= 30)
row("Headless runner with autopilot: game seconds per second", "BM_RaceHeadlessRunner",
    lambda b: b["gameSecPerSec"], "s/s")
row("Race scene load + first frame (restart)", "BM_RaceSceneLoad/real_time",
    ms, "ms", "≤ 150 ms", lambda v: v <= 150)
row("Race scene load + first frame (cold, files parsed)", "BM_RaceSceneLoadCold/real_time",
    ms, "ms", "≤ 150 ms", lambda v: v <= 150)
for mode, car, what in ((1, 0, "city by day (mode 1)"), (3, 0, "night (mode 3)"), (6, 7, "retro (mode 6, car 7)")):
    row(f"Offscreen 1280×720, {what}", f"BM_RaceFrameOffscreen/{mode}/{car}/min_time:2.000/real_time",
        lambda b: 1000.0 / ms(b), "fps", "≥ 60 fps", lambda v: v >= 60)
for mode, car, what in ((1, 0, "city by day"), (2, 0, "rain"), (3, 0, "night"), (5, 10, "tank"), (6, 7, "retro")):
    b = pick(f"BM_RaceVsFloor/{mode}/{car}/min_time:2.000/manual_time")
    if b is None:
        rows.append((f"Race ÷ floor, {what} (fps; CPU per frame)", "not run", "≥ 0.8", None))
    else:
        rows.append((f"Race ÷ floor, {what} (fps; CPU per frame)", f"{b['ratio']:.2f}; {b['cpuRatio']:.2f}", "≥ 0.8",
                     b["ratio"] >= 0.8))
if "first_frame_game" in startup:
    g, f = startup["first_frame_game"], startup["first_frame_floor"]
    rows.append(("Exec to first presented frame: game (floor program)", f"{g:.0f} ({f:.0f}) ms", "≤ 1.5 × floor",
                 g <= 1.5 * f))
    rows.append(("Peak resident memory, windowed 10 s race (floor program)",
                 f"{startup['peak_rss_race']:.1f} ({startup['peak_rss_floor']:.1f}) MB", "", None))
rows.append(("Peak resident memory, 60 s headless autopilot run", f"{peak_kb / 1024:.1f} MB", "≤ 150 MB",
             peak_kb / 1024 <= 150 if peak_kb else None))
row("Garage scene load + first frame (warm)", "BM_MenuSceneLoad/garage2", ms, "ms", "≤ 100 ms", lambda v: v <= 100)
row("Logo scene load + first frame", "BM_MenuSceneLoad/logo", ms, "ms", "≤ 100 ms", lambda v: v <= 100)
row("Selection scene load + first frame", "BM_MenuSceneLoad/select", ms, "ms", "≤ 100 ms", lambda v: v <= 100)
row("Start to menu, beyond the logo's own delay (frames + loads)", "BM_StartToMenu/iterations:5",
    lambda b: b["wall_ms"], "ms", "≤ 100 ms", lambda v: v <= 100)
row("Garage scene load + first frame (cold, files parsed)", "BM_GarageSceneLoadCold/real_time", ms, "ms",
    "≤ 100 ms", lambda v: v <= 100)
row("Garage: paging to a car not yet shown", "BM_GaragePageToNewCar/0/real_time", ms, "ms", "≤ 16 ms",
    lambda v: v <= 16)
row("Garage: the same, car files parsed", "BM_GaragePageToNewCar/1/real_time", ms, "ms", "≤ 16 ms",
    lambda v: v <= 16)
row("Audio callback, 1024 frames at 44.1 kHz, race mix", "BM_AudioCallbackRace/iterations:3000/manual_time",
    lambda b: ms(b) * 1000, "µs", "≤ 2 320 µs", lambda v: v <= 2320)
row("Audio callback, every channel busy", "BM_AudioCallbackFull", lambda b: ms(b) * 1000, "µs",
    "≤ 2 320 µs", lambda v: v <= 2320)
row("Tuned race car: applying its full configuration", "BM_TuningApplyInRace", lambda b: ms(b) * 1000, "µs",
    "≤ 1 ms", lambda v: v <= 1000)
row("Headless race frame, city, fully tuned car", "BM_TuningRaceFrameHeadless/manual_time",
    lambda b: ms(b) * 1000, "µs", "≤ 30 µs", lambda v: v <= 30)
row("Record file write: Scores.xml (new best)", "BM_ScoresXmlSave/real_time", lambda b: ms(b) * 1000, "µs")
row("Record file write: Upgrades.xml (garage change)", "BM_UpgradesXmlSave/real_time", lambda b: ms(b) * 1000, "µs")
row("One preference write (durable)", "BM_PrefsSetInt", lambda b: ms(b) * 1000, "µs")
row("One analytics event on the frame's thread", "BM_AnalyticsEvent", lambda b: ms(b) * 1000, "µs",
    "≤ 5 µs", lambda v: v <= 5)

w0 = max(len(r[0]) for r in rows)
w1 = max(len(r[1]) for r in rows)
print(f"Machine: {cores} cores, {cpu}; offscreen GL: Mesa llvmpipe (SDL offscreen driver)")
print()
print(f"| {'Measure (median of 5)'.ljust(w0)} | {'Value'.rjust(w1)} | {'Budget'.ljust(14)} |")
print(f"|{'-' * (w0 + 2)}|{'-' * (w1 + 2)}|{'-' * 16}|")
for what, value, budget, ok in rows:
    mark = "" if ok is None else (" ok" if ok else " OVER")
    print(f"| {what.ljust(w0)} | {value.rjust(w1)} | {(budget + mark).ljust(14)} |")

print()
print("All benchmarks (median real time):")
for name, b in median.items():
    print(f"  {name:<60} {b['real_time']:>12.2f} {b['time_unit']}")
EOF
