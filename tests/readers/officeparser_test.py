#!/usr/bin/env python3
"""officeparser, a widely used Node reader nobody here wrote, on ppt95's PPTX
and ODP of a presentation: it finds every word ppt95 text finds, in the same
order, and every line of every paragraph on a line of its own (a reader that
runs a slide's paragraphs together joins their words and loses lines).

usage: officeparser_test.py PPT95 DECK SCRATCH

Exits 77 (skipped) when the locked npm packages cannot be installed for want
of npm or of its registry."""

import json
import os
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SKIPPED = 77


def run(*command: str, env: dict | None = None) -> str:
    done = subprocess.run(command, capture_output=True, text=True, timeout=300, env=env)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def own_lines(text: str) -> list[str]:
    return [line.strip() for line in text.split("\n") if line.strip()]


def first_difference(found: list[str], expected: list[str]) -> str:
    at = next((i for i, (a, b) in enumerate(zip(found, expected)) if a != b), min(len(found), len(expected)))
    return f"at word {at}: read {' '.join(found[at:at + 8])!r}, expected {' '.join(expected[at:at + 8])!r}"


def main() -> int:
    ppt95, deck, scratch = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    packages = scratch / "node-packages"
    installed = subprocess.run([str(ROOT / "scripts/install-node-packages"), str(packages)])
    if installed.returncode == SKIPPED:
        return SKIPPED
    if installed.returncode != 0:
        sys.exit("the locked npm packages could not be installed")

    outputs = scratch / "converted"
    shutil.rmtree(outputs, ignore_errors=True)
    files = []
    for kind in ("pptx", "odp"):
        run(ppt95, "convert", "-q", "--to", kind, "-o", str(outputs), str(deck))
        files.append(outputs / f"{deck.stem}.{kind}")
    slides = json.loads(run(ppt95, "text", "--json", str(deck)))["slides"]
    expected_words = " ".join(slide["text"] for slide in slides).split()
    expected_lines = [line for slide in slides for paragraph in slide["paragraphs"] for line in own_lines(paragraph["text"])]

    reader = dict(os.environ, NODE_PATH=str(packages / "node_modules"))
    texts = run("node", str(ROOT / "tests/readers/officeparser_text.js"), *map(str, files), env=reader).split("\f")
    failures = []
    for file, text in zip(files, texts):
        words = text.split()
        if words != expected_words:
            failures.append(f"{file.name}: {len(words)} words of {len(expected_words)}, {first_difference(words, expected_words)}")
        lines = set(own_lines(text))
        joined = [line for line in expected_lines if line not in lines]
        if joined:
            failures.append(f"{file.name}: {len(joined)} of {len(expected_lines)} lines not on a line of their own, "
                            f"the first {joined[0]!r}")
    for failure in failures:
        print(failure, file=sys.stderr)
    if not failures:
        print(f"officeparser reads all {len(expected_words)} words and {len(expected_lines)} lines of each of "
              + ", ".join(file.name for file in files))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
