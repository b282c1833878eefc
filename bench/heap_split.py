#!/usr/bin/env python3
"""Splits a heaptrack peak into our own allocations and the libraries'.

Usage:
  heaptrack_print -f FILE.zst --flamegraph-cost-type peak -F stacks.txt
  bench/heap_split.py stacks.txt [N]

Each line of stacks.txt is a call stack (outermost first, the allocation last) and the bytes it
held at the process's heap peak. A stack counts as ours when, walking from the allocation
outwards, the first frame of our own code (a function from one of our .cpp files or in the
engine namespace) comes before any frame without a symbol (Mesa, LLVM and Bullet ship without
debug symbols here) or of Bullet (bt...). Prints the split and our N largest callers.
"""
import collections
import re
import sys


def ours(frame):
    return ".cpp)" in frame or frame.startswith("engine::")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    split = collections.Counter()
    callers = collections.Counter()
    for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
        stack, _, count = line.rstrip("\n").rpartition(" ")
        if not stack or not count.isdigit():
            continue
        frames = [f for f in stack.split(";") if f]
        between = []
        caller = None
        for f in reversed(frames):
            if ours(f):
                caller = f
                break
            between.append(f)
        if any(f.startswith("0x") for f in between):
            kind = "libraries without symbols (Mesa, LLVM, Bullet, ...)"
        elif any(f.startswith("bt") for f in between):
            kind = "Bullet"
        elif caller is None:
            kind = "libraries, no caller of ours"
        else:
            kind = "ours"
            callers[re.sub(r"\(.*", "", caller).strip()] += int(count)
        split[kind] += int(count)
    for kind, n in split.most_common():
        print(f"{n / 2**20:8.2f} MB  {kind}")
    print()
    for caller, n in callers.most_common(int(sys.argv[2]) if len(sys.argv) > 2 else 12):
        print(f"{n / 2**20:8.2f} MB  {caller}")


if __name__ == "__main__":
    main()
