#!/usr/bin/python3
"""Runs two frame-bench builds in turn, round after round, and prints each case's median time
of the new build over the old one. Taking turns lets the machine's changing load fall on both.

    compare-frame-bench.py OLD-FRAME-BENCH NEW-FRAME-BENCH [ROUNDS]
"""

import json
import statistics
import subprocess
import sys


def run(binary):
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_min_time=0.2"],
                         check=True, capture_output=True, text=True).stdout
    # CPU time, which others' load on a shared machine disturbs least; a manual-time case's own
    # time is its real time.
    return {b["name"]: b["real_time"] if b["name"].endswith("manual_time") else b["cpu_time"]
            for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"}


def main():
    old, new = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    times = {"old": [], "new": []}
    for _ in range(rounds):
        times["old"].append(run(old))
        times["new"].append(run(new))
    print(f"{'case':32} {'old':>12} {'new':>12} {'new/old':>8}")
    for case in times["old"][0]:
        old_median = statistics.median(r[case] for r in times["old"])
        new_median = statistics.median(r[case] for r in times["new"])
        print(f"{case:32} {old_median:12.1f} {new_median:12.1f} {new_median / old_median:8.3f}")


if __name__ == "__main__":
    main()
