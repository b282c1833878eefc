#!/usr/bin/env python3
"""Balance report: plays N simulated matches per stage with the game's own autoplayer, headless,
in parallel processes, and prints per stage and overall the figures a designer balances by,
read from each match's event log.

    tools/balance/balance.py --game build/release/src/main/sumoroll --matches 200 --difficulty 0
    tools/balance/balance.py --stages 1,4,9 --matches 100 --difficulty 0.5 --jobs 4

Every match runs in its own process with a fresh data folder, `--stage S --matches 1`, a seed of
its own (base seed + match index) and the difficulty pinned with `--difficulty D`, so a report
repeats exactly for the same arguments and build. Processes run under `nice`.

Columns:
  win %      the simulated player's wins, with the 95 % Wilson interval
  len p10/med/p90   seconds from "go" to the player's fall or win
  kills      the player's kills per match
  credited   share of all falls that credited a killer
  bumps/min  ball contacts per minute of match time (each contact once)
  first fall median seconds from "go" to the first fall of any ball
  sky        function props that fell from the sky per match
  used %     share of those that a ball used, by kind: pads (speed-up, slow-down), spring, bomb
  shrink %   matches that lasted until the stage had finished shrinking (50 s)
"""
import argparse
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

FULL_SHRINK_TIME = 50.0  # 10 s before the shrink starts, 40 s of shrink
PAD_TYPES = ("SpeedUp", "SlowDown")


def find_game(explicit):
    if explicit:
        return explicit
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    for sub in ("build/release", "build/test", "build"):
        path = os.path.join(root, sub, "src", "main", "sumoroll")
        if os.access(path, os.X_OK):
            return os.path.normpath(path)
    sys.exit("balance: no sumoroll binary found; pass --game PATH")


def stage_ids(assets):
    path = os.path.join(assets, "Config", "stage_config.xml")
    ids = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "<stage " in line and 'id="' in line:
                ids.append(int(line.split('id="', 1)[1].split('"', 1)[0]))
    return ids


def play_one(game, stage, seed, difficulty, work, extra):
    folder = os.path.join(work, f"s{stage}_{seed}")
    os.makedirs(folder, exist_ok=True)
    log = os.path.join(folder, "events.jsonl")
    cmd = ["nice", "-n", "10", game, "--headless", "--autoplay", "--matches", "1", "--stage", str(stage),
           "--seed", str(seed), "--difficulty", str(difficulty), "--data-dir", os.path.join(folder, "data"),
           "--event-log", log] + extra
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, timeout=600)
    if done.returncode != 0:
        return {"error": f"stage {stage} seed {seed}: exit {done.returncode}: {done.stderr.decode(errors='replace')[-300:]}"}
    with open(log, encoding="utf-8") as f:
        events = [json.loads(line) for line in f if line.strip()]
    shutil.rmtree(folder, ignore_errors=True)
    return summarise(events, stage, seed)


def summarise(events, stage, seed):
    """One match's figures from its event log (the first match in the log)."""
    m = {"stage": stage, "seed": seed, "win": False, "length": None, "kills": 0, "falls": 0, "credited": 0,
         "bumps": 0, "first_fall": None, "sky": {}, "used": {}}
    for e in events:
        if e.get("match") != 1:
            continue
        ev = e["ev"]
        if ev == "bump":
            m["bumps"] += 1
        elif ev == "fall":
            m["falls"] += 1
            if e.get("killer") is not None:
                m["credited"] += 1
            if m["first_fall"] is None:
                m["first_fall"] = e["t"]
        elif ev == "prop_spawn" and e.get("sky"):
            m["sky"][e["type"]] = m["sky"].get(e["type"], 0) + 1
        elif ev == "prop_used":
            m["used"][e["type"]] = m["used"].get(e["type"], 0) + 1
        elif ev == "match_end" and m["length"] is None:
            m["win"] = e.get("result") == "win"
            m["kills"] = e.get("kills", 0)
            m["length"] = e["t"]
    m["bumps"] //= 2  # both balls of a contact report it
    return m


def wilson(k, n, z=1.96):
    if n == 0:
        return 0.0, 0.0
    p = k / n
    d = 1 + z * z / n
    c = (p + z * z / (2 * n)) / d
    h = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return max(0.0, c - h), min(1.0, c + h)


def quantile(xs, q):
    if not xs:
        return float("nan")
    xs = sorted(xs)
    pos = q * (len(xs) - 1)
    lo = int(math.floor(pos))
    hi = min(lo + 1, len(xs) - 1)
    return xs[lo] + (xs[hi] - xs[lo]) * (pos - lo)


def row(name, ms):
    ms = [m for m in ms if m["length"] is not None]
    n = len(ms)
    if n == 0:
        return {"name": name, "n": 0}
    wins = sum(m["win"] for m in ms)
    lo, hi = wilson(wins, n)
    lengths = [m["length"] for m in ms]
    minutes = sum(lengths) / 60.0
    falls = sum(m["falls"] for m in ms)

    def used_share(types):
        spawned = sum(m["sky"].get(t, 0) for m in ms for t in types)
        used = sum(m["used"].get(t, 0) for m in ms for t in types)
        return (100.0 * used / spawned) if spawned else float("nan")

    firsts = [m["first_fall"] for m in ms if m["first_fall"] is not None]
    return {
        "name": name, "n": n, "win": 100.0 * wins / n, "win_lo": 100.0 * lo, "win_hi": 100.0 * hi,
        "p10": quantile(lengths, 0.1), "median": quantile(lengths, 0.5), "p90": quantile(lengths, 0.9),
        "kills": sum(m["kills"] for m in ms) / n,
        "credited": (100.0 * sum(m["credited"] for m in ms) / falls) if falls else float("nan"),
        "bumps_min": sum(m["bumps"] for m in ms) / minutes if minutes > 0 else float("nan"),
        "first_fall": quantile(firsts, 0.5),
        "sky": sum(sum(m["sky"].values()) for m in ms) / n,
        "pads_used": used_share(PAD_TYPES), "spring_used": used_share(("Spring",)), "bomb_used": used_share(("Bomb",)),
        "shrink": 100.0 * sum(m["length"] >= FULL_SHRINK_TIME for m in ms) / n,
    }


HEADER = ("| stage | n | win % (95 % CI) | len p10 / med / p90 s | kills | credited % | bumps/min | first fall s "
          "| sky/match | used % pads / spring / bomb | shrink % |")


def fmt(r):
    if r["n"] == 0:
        return f"| {r['name']} | 0 | | | | | | | | | |"
    return (f"| {r['name']} | {r['n']} | {r['win']:.0f} ({r['win_lo']:.0f}–{r['win_hi']:.0f}) "
            f"| {r['p10']:.0f} / {r['median']:.0f} / {r['p90']:.0f} | {r['kills']:.2f} | {r['credited']:.0f} "
            f"| {r['bumps_min']:.0f} | {r['first_fall']:.1f} | {r['sky']:.1f} "
            f"| {r['pads_used']:.0f} / {r['spring_used']:.0f} / {r['bomb_used']:.0f} | {r['shrink']:.0f} |")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game", help="the sumoroll binary (default: build/release, then build/test)")
    ap.add_argument("--matches", type=int, default=100, help="matches per stage (default 100)")
    ap.add_argument("--stages", help="comma-separated stage ids (default: every stage of the stage table)")
    ap.add_argument("--difficulty", type=float, default=0.0, help="bot difficulty 0..1 pinned for the run (default 0)")
    ap.add_argument("--seed", type=int, default=1, help="seed of the first match of each stage (default 1)")
    ap.add_argument("--jobs", type=int, default=4, help="matches played at once (default 4)")
    ap.add_argument("--json", help="also write every match's figures to this file")
    ap.add_argument("--assets", help="pass --assets DIR to the game (to try content without copying it)")
    args = ap.parse_args()
    if args.matches < 1 or args.jobs < 1 or not 0.0 <= args.difficulty <= 1.0:
        sys.exit("balance: --matches and --jobs need at least 1, --difficulty a value from 0 to 1")

    game = find_game(args.game)
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    stages = [int(s) for s in args.stages.split(",")] if args.stages else stage_ids(args.assets or os.path.join(root, "assets"))
    extra = ["--assets", args.assets] if args.assets else []
    work = tempfile.mkdtemp(prefix="sumoroll-balance-")
    jobs = [(s, args.seed + i) for s in stages for i in range(args.matches)]
    results, errors = [], []
    try:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for r in pool.map(lambda j: play_one(game, j[0], j[1], args.difficulty, work, extra), jobs):
                (errors if "error" in r else results).append(r)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for e in errors:
        print(e["error"], file=sys.stderr)

    print(f"{args.matches} matches per stage at difficulty {args.difficulty:g}, seeds {args.seed}..{args.seed + args.matches - 1}")
    print(HEADER)
    print("|" + "|".join(["---"] * (HEADER.count("|") - 1)) + "|")
    for s in stages:
        print(fmt(row(str(s), [m for m in results if m["stage"] == s])))
    print(fmt(row("all", results)))
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(results, f)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
