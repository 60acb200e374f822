#!/usr/bin/env python3
"""Summarises the local analytics file (events.jsonl in the data folder): events per name, runs
per mode and road, and the median run length.

A run starts with a "SelectLevel" (mode and road chosen) or a "RestartLevel" (the same choice
again); its length is the last "GameInfo" time reported before the next start. Lines that are
not valid JSON are counted and skipped.

    python3 tools/analytics_summary.py [FILE]     (FILE defaults to ./events.jsonl)
"""
import collections
import json
import statistics
import sys

MODES = ["Tutorial", "FreeRide", "Rain", "Night", "Arcade", "Tank", "Retro"]
ROADS = ["city", "sport"]


def summarise(lines):
    names = collections.Counter()
    runs = collections.Counter()
    lengths = []
    bad = 0
    choice = None      # (mode, road) of the run going on
    length = None      # the run's last reported time

    def close():
        if choice is not None and length is not None:
            lengths.append(length)

    for line in lines:
        line = line.strip()
        if not line:
            continue
        try:
            event = json.loads(line)
            name = event["event"]
            params = event.get("params", {})
        except (ValueError, KeyError, TypeError):
            bad += 1
            continue
        names[name] += 1
        if name == "SelectLevel":
            close()
            choice, length = (params.get("gameMode"), params.get("gameLevel")), None
            runs[choice] += 1
        elif name == "RestartLevel" and choice is not None:
            close()
            length = None
            runs[choice] += 1
        elif name == "GameInfo":
            try:
                length = float(params.get("time", ""))
            except ValueError:
                pass
    close()
    return names, runs, lengths, bad


def label(choice):
    mode, road = choice
    m = MODES[mode] if isinstance(mode, int) and 0 <= mode < len(MODES) else str(mode)
    r = ROADS[road] if isinstance(road, int) and 0 <= road < len(ROADS) else str(road)
    return "%s on the %s road" % (m, r)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "events.jsonl"
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            names, runs, lengths, bad = summarise(f)
    except OSError as e:
        print("analytics_summary: cannot read %s: %s" % (path, e), file=sys.stderr)
        return 2
    print("events per name:")
    for name, n in names.most_common():
        print("  %-14s %d" % (name, n))
    print("runs per mode and road:")
    for choice, n in sorted(runs.items(), key=lambda kv: (-kv[1], str(kv[0]))):
        print("  %-28s %d" % (label(choice), n))
    if lengths:
        print("median run length: %.1f s over %d runs" % (statistics.median(lengths), len(lengths)))
    else:
        print("median run length: no finished runs")
    if bad:
        print("skipped %d lines that are not valid JSON" % bad)
    return 0


if __name__ == "__main__":
    sys.exit(main())
