#!/usr/bin/env python3
"""The Python package's speed against the command, and the Dask bag's scaling.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--copies 200] [--runs 15]

1. The text of the real presentation read by the package in this process
   (interpreter start-up excluded) against `ppt95 text` run as a whole
   process. Target: at most 1.5 times the command's time.
2. The same text of 32 copies by 1 and by 4 threads (no target: it shows
   that the extension lets go of the interpreter lock).
3. read_slides over copies of it on a local cluster of 1, 2 and 4 worker
   processes. Target: 4 workers at least 3 times faster than 1.
"""

import argparse
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import ppt95
import ppt95.dask

ROOT = pathlib.Path(__file__).resolve().parent.parent


def build_facts() -> dict:
    facts = pathlib.Path(ppt95.__file__).resolve().parent.parent / "ppt95_build.json"
    return json.loads(facts.read_text()) if facts.exists() else {}


def median_seconds(action, runs: int) -> float:
    action()  # warm the page cache and the imports
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def package_text(path: str) -> None:
    with ppt95.open(path) as deck:
        deck.text()


def command_text(command: str, path: str) -> None:
    subprocess.run([command, "text", path], check=True, stdout=subprocess.DEVNULL)


def text_against_command(command: str, path: str, runs: int) -> None:
    package = median_seconds(lambda: package_text(path), runs)
    whole = median_seconds(lambda: command_text(command, path), runs)
    print(f"text of {os.path.basename(path)}: package {package * 1e3:.2f} ms, "
          f"ppt95 text {whole * 1e3:.2f} ms, ratio {package / whole:.2f} (target <= 1.5)")


def threads_over_copies(path: str, runs: int) -> None:
    """The text of 32 copies by 1 and by 4 threads: the extension lets go of
    the interpreter lock while it reads."""
    from concurrent.futures import ThreadPoolExecutor

    paths = [path] * 32
    seconds = {}
    for threads in (1, 4):
        with ThreadPoolExecutor(threads) as pool:
            seconds[threads] = median_seconds(lambda: list(pool.map(package_text, paths)), runs)
    print(f"text of 32 copies in threads: 1 thread {seconds[1] * 1e3:.1f} ms, 4 threads {seconds[4] * 1e3:.1f} ms, "
          f"{seconds[1] / seconds[4]:.2f} times faster")


def read_slides_on(workers: int, paths, runs: int) -> float:
    from distributed import Client, LocalCluster

    with LocalCluster(n_workers=workers, processes=True, threads_per_worker=1, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        # Every worker imports the package before the clock starts.
        client.run(lambda: __import__("ppt95.dask"))
        turn = [0]

        def count_slides():
            # The files in another order each time, so that no task is one the
            # cluster still holds the result of.
            turn[0] += 1
            rotated = paths[turn[0]:] + paths[:turn[0]]
            return ppt95.dask.read_slides(rotated).count().compute()

        return median_seconds(count_slides, runs)


def dask_scaling(path: str, copies: int, runs: int) -> None:
    with tempfile.TemporaryDirectory(prefix="ppt95-bench-") as folder:
        paths = []
        for index in range(copies):
            copy = os.path.join(folder, f"copy-{index:04}.ppt")
            shutil.copyfile(path, copy)
            paths.append(copy)
        seconds = {workers: read_slides_on(workers, paths, runs) for workers in (1, 2, 4)}
    for workers, elapsed in seconds.items():
        print(f"read_slides over {copies} copies, {workers} worker(s): {elapsed:.2f} s, "
              f"speed-up {seconds[1] / elapsed:.2f}")
    print(f"4 workers against 1: {seconds[1] / seconds[4]:.2f} times faster (target >= 3)")


def main() -> int:
    facts = build_facts()
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--presentation", default=os.path.join(facts.get("shared_data", ""), "PPT95.ppt"))
    parser.add_argument("--command", default=facts.get("command", ""))
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--copies", type=int, default=200)
    parser.add_argument("--dask-runs", type=int, default=3)
    arguments = parser.parse_args()
    if not os.path.isfile(arguments.presentation):
        print(f"no presentation at {arguments.presentation}", file=sys.stderr)
        return 1
    if os.access(arguments.command, os.X_OK):
        text_against_command(arguments.command, arguments.presentation, arguments.runs)
    else:
        print(f"no ppt95 command at {arguments.command!r}: skipping the text comparison", file=sys.stderr)
    threads_over_copies(arguments.presentation, max(arguments.runs // 3, 3))
    dask_scaling(arguments.presentation, arguments.copies, arguments.dask_runs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
