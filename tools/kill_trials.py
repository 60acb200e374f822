#!/usr/bin/env python3
"""Kill trials: does anything the player earned survive the game being killed?

Chains N headless autopilot runs over a few data folders (each run starts where the last one
in its folder stopped, as a player's next launch would) and kills many of them with SIGKILL:
half at a random moment, half aimed at the pay-out (right after the store's write-ahead log
first changes once the race runs, which is the pay-out's write). After every run it checks
the folder as the next start will find it:

  - the preference store passes SQLite's integrity check;
  - the wallet's check value matches its amount (a mismatch would reset the money to 0);
  - Scores.xml and Upgrades.xml parse, and every score's check value matches;
  - no file was moved aside as damaged;
  - the wallet never drops (a run only pays in), and a run that ended normally left no
    temporary file of an interrupted write behind and printed the stored wallet.

  tools/kill_trials.py --trials 1000            # build-rel/oncoming, 4 folders at a time
  tools/kill_trials.py --binary build/oncoming --trials 50 --keep /tmp/trials

Prints the figures and writes them as JSON with --json. Exit status 1 when any check failed.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import random
import re
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def build_setting(name):
    text = (ROOT / "game/progress/build_settings.h").read_text()
    return re.search(name + r'\s*=\s*"([^"]*)"', text).group(1)


SALT = build_setting("randomString")
MONEY_KEY = build_setting("moneyVerifyField")


def md5sum(text):
    return hashlib.md5((text + SALT).encode("utf-8")).hexdigest()


def score_hash_text(value):
    """The text a score's check value is made from (game/progress/record_text.cpp)."""
    value = struct.unpack("f", struct.pack("f", value))[0]
    if value != value:
        return "NaN"
    if value in (float("inf"), float("-inf")):
        return "Infinity" if value > 0 else "-Infinity"
    if value == 0:
        return "0"
    return ("%.7g" % value).replace("e", "E")


def read_store(folder):
    """(integrity, wallet amount or None, wallet check value or None)."""
    db = folder / "prefs.db"
    if not db.exists():
        return "ok", None, None
    con = sqlite3.connect(f"file:{db}?mode=ro", uri=True, timeout=5)
    try:
        integrity = con.execute("PRAGMA integrity_check").fetchone()[0]
        rows = dict(con.execute("SELECT key, value FROM prefs WHERE key IN (?, ?)", ("PlayerMoney", MONEY_KEY)))
    finally:
        con.close()
    return integrity, rows.get("PlayerMoney"), rows.get(MONEY_KEY)


def check_records(folder):
    """Problems with the two record files, as texts."""
    problems = []
    for name, item in (("Scores.xml", "Score"), ("Upgrades.xml", "Upgrade")):
        path = folder / name
        if not path.exists():
            continue
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError as e:
            problems.append(f"{name} does not parse: {e}")
            continue
        if root.tag != "Information":
            problems.append(f"{name} has the root {root.tag}")
            continue
        if name == "Scores.xml":
            for record in root.iter(item):
                value = float(record.get("score_value", "0"))
                if record.get("score_id") != md5sum(score_hash_text(value)):
                    problems.append(f"Scores.xml: a score of {value} whose check value does not match")
    return problems


class Figures:
    def __init__(self):
        self.trials = self.killed = self.aimed = self.aimed_hits = self.completed = 0
        self.payouts = 0
        self.wrong_check = 0
        self.coins_lost = 0
        self.coins_paid = 0
        self.failed_integrity = 0
        self.bad_records = 0
        self.damaged_copies = 0
        self.stale_temporaries = 0
        self.failures = []

    def add(self, other):
        for k, v in vars(other).items():
            if isinstance(v, list):
                getattr(self, k).extend(v)
            else:
                setattr(self, k, getattr(self, k) + v)


def run_once(binary, folder, rng, aim, kill):
    """One launch of the game in `folder`; returns (killed, stdout)."""
    args = [str(binary), "--headless", "--scene", "universal4", "--autopilot",
            "--seconds", str(rng.choice([60, 120, 240])), "--seed", str(rng.getrandbits(64)),
            "--mode", str(rng.randint(1, 6)), "--direction", str(rng.randint(0, 3)),
            "--level", str(rng.randint(0, 1)), "--car", str(rng.randint(0, 7)), "--data-dir", str(folder)]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    killed = False
    if kill and not aim:
        try:
            proc.wait(timeout=rng.uniform(0.0, 1.0))
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGKILL)
            killed = True
    elif kill and aim:
        wal = folder / "prefs.db-wal"
        started = time.monotonic()
        baseline = None
        while proc.poll() is None:
            now = time.monotonic()
            try:
                stamp = wal.stat().st_mtime_ns
            except FileNotFoundError:
                stamp = None
            if baseline is None and now - started > 0.15:
                baseline = stamp  # the start-up writes are done; the race writes only at the pay-out
            elif baseline is not None and stamp != baseline:
                time.sleep(rng.uniform(0.0, 0.0015))
                proc.send_signal(signal.SIGKILL)
                killed = True
                break
            time.sleep(0.0002)
    out, _ = proc.communicate()
    if killed and proc.returncode != -signal.SIGKILL:
        killed = False  # it ended on its own just before the kill
    return killed, out.decode("utf-8", "replace")


def chain(binary, folder, runs, seed):
    rng = random.Random(seed)
    fig = Figures()
    wallet = 0
    for _ in range(runs):
        aim = rng.random() < 0.5
        kill = rng.random() < 0.85
        before = {p.name for p in folder.iterdir()} if folder.exists() else set()
        killed, out = run_once(binary, folder, rng, aim, kill)
        fig.trials += 1
        fig.killed += killed
        fig.aimed += aim and kill
        fig.completed += not killed

        integrity, amount, check = read_store(folder)
        if integrity != "ok":
            fig.failed_integrity += 1
            fig.failures.append(f"{folder}: integrity check says {integrity}")
        if amount is not None:
            if check != md5sum(str(amount)):
                fig.wrong_check += 1
                fig.failures.append(f"{folder}: wallet {amount} with a wrong check value")
                # The next start resets it to 0: everything in it is lost.
                fig.coins_lost += max(wallet, 0)
                wallet_now = 0
            else:
                wallet_now = amount
            if wallet_now < wallet:
                if check == md5sum(str(amount)):
                    fig.coins_lost += wallet - wallet_now
                fig.failures.append(f"{folder}: wallet dropped from {wallet} to {wallet_now}")
            elif wallet_now > wallet:
                fig.payouts += 1
                fig.coins_paid += wallet_now - wallet
                fig.aimed_hits += aim and kill and killed
            wallet = wallet_now
        problems = check_records(folder)
        fig.bad_records += len(problems)
        fig.failures += [f"{folder}: {p}" for p in problems]
        names = {p.name for p in folder.iterdir()}
        damaged = [n for n in names if ".damaged" in n]
        fig.damaged_copies = max(fig.damaged_copies, len(damaged))
        if damaged and not any(".damaged" in n for n in before):
            fig.failures.append(f"{folder}: moved aside as damaged: {sorted(damaged)}")
        if not killed:
            stale = [n for n in names if re.search(r"\.tmp\.\d+$", n)]
            fig.stale_temporaries += len(stale)
            if stale:
                fig.failures.append(f"{folder}: temporaries left after a normal end: {stale}")
            m = re.search(r"wallet=(-?\d+)", out)
            if not m:
                fig.failures.append(f"{folder}: a run that ended normally printed no summary line")
            elif amount is not None and int(m.group(1)) != wallet:
                fig.failures.append(f"{folder}: summary says wallet={m.group(1)}, the store {wallet}")
    return fig


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--binary", default=str(ROOT / "build-rel/oncoming"))
    ap.add_argument("--trials", type=int, default=1000)
    ap.add_argument("--per-folder", type=int, default=40, help="chained runs in one data folder")
    ap.add_argument("--jobs", type=int, default=4, help="folders run at the same time")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", help="keep the data folders under this folder")
    ap.add_argument("--json", help="write the figures here")
    a = ap.parse_args()
    if not Path(a.binary).exists():
        sys.exit(f"kill_trials: no game at {a.binary} (build it: cmake --build build-rel --target oncoming)")

    base = Path(a.keep) if a.keep else Path(tempfile.mkdtemp(prefix="oncoming-kill-"))
    base.mkdir(parents=True, exist_ok=True)
    sizes = []
    left = a.trials
    while left > 0:
        sizes.append(min(a.per_folder, left))
        left -= sizes[-1]
    total = Figures()
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = [pool.submit(chain, a.binary, base / f"folder{i:03d}", n, a.seed * 1000 + i)
                   for i, n in enumerate(sizes)]
        for f in concurrent.futures.as_completed(futures):
            total.add(f.result())
    if not a.keep:
        subprocess.run(["rm", "-rf", str(base)])

    figures = {k: v for k, v in vars(total).items() if k != "failures"}
    figures["folders"] = len(sizes)
    figures["seconds"] = round(time.monotonic() - started, 1)
    print(f"trials {total.trials} in {len(sizes)} folders: {total.killed} killed ({total.aimed} runs aimed at the "
          f"pay-out, {total.aimed_hits} of which found the pay-out stored), {total.completed} ended on their own; "
          f"{total.payouts} pay-outs, {total.coins_paid} coins in all")
    print(f"wallets with a wrong check value: {total.wrong_check}")
    print(f"coins lost: {total.coins_lost}")
    print(f"failed integrity checks: {total.failed_integrity}; record-file problems: {total.bad_records}; "
          f"damaged copies: {total.damaged_copies}; temporaries left after a normal end: {total.stale_temporaries}")
    for line in total.failures[:20]:
        print("  " + line)
    if a.json:
        Path(a.json).write_text(json.dumps(figures, indent=2) + "\n")
    sys.exit(1 if total.failures else 0)


if __name__ == "__main__":
    main()
