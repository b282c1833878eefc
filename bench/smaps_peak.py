#!/usr/bin/env python3
"""Runs a command and says where its resident memory is at its peak.

Usage:
  bench/smaps_peak.py [--interval S] [--top N] [--timeline FILE] -- COMMAND [ARGS...]

Every S seconds (default 0.25) reads /proc/PID/status; whenever the resident size is the highest
seen so far it reads /proc/PID/smaps too. At the end prints the peak, the kernel's own high-water
mark (VmHWM, which a sample can miss by a little), the threads at the peak, and the resident
megabytes at the peak by mapping: each library file, the main heap ([heap]), anonymous mappings
(large blocks that malloc maps apart, thread arenas and stacks, the driver's surfaces, JIT code),
split into anonymous (private, written) and file-backed (code and read-only data) pages.
The threads are counted by name (/proc/PID/task/*/comm), so a worker that names itself (the
video decoder is "video-decoder") shows whether it was running at the peak. --timeline writes
one line per sample: seconds since the start, resident MB, and the thread names with counts.
The command's output is discarded.
"""
import collections
import os
import re
import subprocess
import sys
import time


def read_smaps(pid):
    rows = collections.defaultdict(collections.Counter)
    key = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                parts = line.split(None, 5)
                key = parts[5].strip() if len(parts) > 5 else "[anonymous]"
                rows[key]["maps"] += 1
            else:
                m = re.match(r"^(Rss|Anonymous):\s+(\d+) kB", line)
                if m:
                    rows[key][m.group(1)] += int(m.group(2))
    return rows


def thread_names(pid):
    names = collections.Counter()
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{tid}/comm") as f:
                    names[f.read().strip()] += 1
            except OSError:
                pass  # the thread ended
    except OSError:
        pass
    return names


def describe(names):
    return ", ".join(f"{n} x{c}" if c > 1 else n for n, c in sorted(names.items()))


def main():
    args = sys.argv[1:]
    interval, top, timeline = 0.25, 20, None
    while args and args[0] != "--":
        opt = args.pop(0)
        if opt == "--interval":
            interval = float(args.pop(0))
        elif opt == "--top":
            top = int(args.pop(0))
        elif opt == "--timeline":
            timeline = open(args.pop(0), "w")
        else:
            sys.exit(__doc__)
    if not args or len(args) < 2:
        sys.exit(__doc__)
    cmd = args[1:]
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak_kb, peak_rows, threads, hwm, peak_at, peak_names = 0, None, 0, 0, 0.0, collections.Counter()
    start = time.time()
    while proc.poll() is None:
        try:
            status = open(f"/proc/{proc.pid}/status").read()
            rss = int(re.search(r"VmRSS:\s+(\d+)", status).group(1))
            hwm = int(re.search(r"VmHWM:\s+(\d+)", status).group(1))
            names = thread_names(proc.pid) if (timeline or rss > peak_kb) else None
            if timeline:
                timeline.write(f"{time.time() - start:8.2f} {rss / 1024:7.1f}  {describe(names)}\n")
            if rss > peak_kb:
                peak_rows = read_smaps(proc.pid)
                peak_kb = rss
                peak_at = time.time() - start
                peak_names = names
                threads = int(re.search(r"Threads:\s+(\d+)", status).group(1))
        except (OSError, AttributeError):
            pass  # the process is starting or ending
        time.sleep(interval)
    if not peak_rows:
        sys.exit("no sample taken")
    print(f"exit {proc.returncode}, {time.time() - start:.0f} s; sampled peak {peak_kb / 1024:.1f} MB, "
          f"VmHWM {hwm / 1024:.1f} MB, {threads} threads at the peak ({peak_at:.1f} s)")
    print(f"threads at the peak: {describe(peak_names)}")
    rows = sorted(peak_rows.items(), key=lambda kv: -kv[1]["Rss"])
    print(f"{'MB':>7} {'anon':>6} {'file':>6} {'maps':>5}  mapping")
    rest = collections.Counter()
    for i, (name, c) in enumerate(rows):
        if i < top:
            print(f"{c['Rss'] / 1024:7.1f} {c['Anonymous'] / 1024:6.1f} {(c['Rss'] - c['Anonymous']) / 1024:6.1f} "
                  f"{c['maps']:5d}  {name}")
        else:
            rest.update(c)
    if rest:
        print(f"{rest['Rss'] / 1024:7.1f} {rest['Anonymous'] / 1024:6.1f} {(rest['Rss'] - rest['Anonymous']) / 1024:6.1f} "
              f"{rest['maps']:5d}  ({len(rows) - top} other mappings)")


if __name__ == "__main__":
    main()
