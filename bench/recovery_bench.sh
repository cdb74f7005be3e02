#!/usr/bin/env bash
# How much of a damaged presentation ppt95 recovers, beside LibreOffice's
# headless conversion. Copies of the real presentation and of the demo deck,
# each as saved (little-endian) and as the document writer turns it
# big-endian, are damaged once each inside their slide records,
# in five ways (64 bytes overwritten, a 512-byte sector zeroed, 8 bits
# flipped, one record's length made huge, the file cut short) at places the
# seeds choose (build/bench/ppt95_damage, the same damage the tests make
# through tests/support/slide_damage.h).
#
#   bash bench/recovery_bench.sh [--seeds N] [--build DIR] [--jobs N] [--no-libreoffice] [--keep DIR]
#
# Each program is measured against its own reading of the undamaged deck: a
# slide with text there counts as recovered from a copy when at least 90 % of
# its words come out, in order, on one slide (ppt95 text --format json) or
# page (LibreOffice --convert-to pdf, then pdftotext) of the copy. A lost
# slide is silent when the run ended done (exit 0), or when ppt95 ended with
# warnings none of which names it (by number, or as lying past a cut); a run
# that fails, and LibreOffice's "source file could not be loaded", are loud.
# Prints one line per copy, then the totals per deck and over all. Seeds run
# from 1 to N (default 5: 25 copies of each of the four decks). LibreOffice is installed
# by scripts/install-deps when it is missing; it is used only as a black box.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seeds=5
build="$root/build"
jobs=4
libreoffice=1
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds="$2"; shift 2 ;;
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --no-libreoffice) libreoffice=0; shift ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "recovery_bench: unknown argument $1" >&2; exit 2 ;;
  esac
done

shared="${PPT95_SHARED_DIR:-$root/../shared}"
real="$shared/data/PPT95.ppt"
[ -f "$real" ] || { echo "recovery_bench: no $real" >&2; exit 1; }
cmake --build "$build" --target ppt95 ppt95-demo ppt95_damage ppt95_big_endian_twin >/dev/null
if [ "$libreoffice" -eq 1 ] && ! command -v soffice >/dev/null 2>&1; then
  bash "$root/scripts/install-deps"
fi
command -v pdftotext >/dev/null 2>&1 || bash "$root/scripts/install-deps"

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  work="$(cd "$keep" && pwd)"
else
  work="$(mktemp -d "${TMPDIR:-/tmp}/ppt95-recovery.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/decks"
cp "$real" "$work/decks/real.ppt"
"$build/bench/ppt95_big_endian_twin" "$real" "$work/decks/real-be.ppt"
"$build/cli/ppt95-demo" --write-demo "$work/decks/demo-le.ppt" >/dev/null
"$build/cli/ppt95-demo" --big-endian --write-demo "$work/decks/demo-be.ppt" >/dev/null

/usr/bin/python3 - "$build" "$work" "$seeds" "$jobs" "$libreoffice" <<'PYTHON'
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import threading

build, work, seeds, jobs, libreoffice = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5] == "1"
ppt95 = os.path.join(build, "cli", "ppt95")
damage = os.path.join(build, "bench", "ppt95_damage")
kinds = ["overwritten", "sector-zeroed", "bits-flipped", "huge-length", "cut-short"]
decks = ["real", "real-be", "demo-le", "demo-be"]
THRESHOLD = 0.9


def in_order(reference, words):
    """Words of `reference` that come out in order in `words` (their longest common subsequence)."""
    if not reference or not words:
        return 0
    previous = [0] * (len(words) + 1)
    for word in reference:
        current = [0]
        for index, other in enumerate(words):
            current.append(previous[index] + 1 if word == other else max(previous[index + 1], current[index]))
        previous = current
    return previous[-1]


def recovered(reference, reading):
    """Numbers (1-based, of the undamaged reading) of the text slides found whole enough in `reading`."""
    found, used = [], set()
    for number, words in enumerate(reference, 1):
        if not words:
            continue
        # The slide at the same place first, then any other not yet taken.
        order = [number - 1] + [index for index in range(len(reading)) if index != number - 1]
        for index in order:
            if index < len(reading) and index not in used and in_order(words, reading[index]) >= THRESHOLD * len(words):
                used.add(index)
                found.append(number)
                break
    return found


def ppt95_reading(path, folder):
    """(exit code, words per slide by number or None, the slides its warnings name, the number past which a cut is named)."""
    os.makedirs(folder, exist_ok=True)
    run = subprocess.run([ppt95, "text", "--format", "json", "-o", folder, "--report", "jsonl", "--no-progress", path],
                         capture_output=True, text=True, timeout=600)
    stem = os.path.splitext(os.path.basename(path))[0]
    output = os.path.join(folder, stem + ".json")
    if run.returncode not in (0, 3) or not os.path.exists(output):
        return run.returncode, None, set(), None
    with open(output, encoding="utf-8") as file:
        document = json.load(file)
    by_number = {}
    for slide in document["slides"]:
        by_number[slide["number"]] = slide["text"].split()
    highest = max(by_number, default=0)
    slides = [by_number.get(number, []) for number in range(1, highest + 1)]
    named, cut_after = set(), None
    for line in run.stdout.splitlines():
        warnings = json.loads(line).get("warnings", {})
        named.update(warnings.get("damagedSlides", []))
        named.update(warnings.get("unreadSlides", []))
        if warnings.get("slideListCutShort") or "documentReadTo" in warnings:
            cut_after = highest
    named.update(slide["number"] for slide in document["slides"] if slide.get("damaged"))
    return run.returncode, slides, named, cut_after


profiles = threading.local()


def libreoffice_reading(path, folder):
    """Words per page of LibreOffice's PDF, or None when it gives none."""
    os.makedirs(folder, exist_ok=True)
    if not hasattr(profiles, "path"):
        profiles.path = os.path.join(work, "lo-profile-%d" % threading.get_ident())
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profiles.path, "--headless", "--convert-to", "pdf",
                    "--outdir", folder, path], capture_output=True, timeout=600)
    pdf = os.path.join(folder, os.path.splitext(os.path.basename(path))[0] + ".pdf")
    if not os.path.exists(pdf):
        return None
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
    pages = text.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    return [page.split() for page in pages]


def measure(deck, kind, seed):
    source = os.path.join(work, "decks", deck + ".ppt")
    name = "%s-%s-%d" % (deck, kind, seed)
    copy = os.path.join(work, "copies", name + ".ppt")
    made = subprocess.run([damage, kind, str(seed), source, copy], capture_output=True, text=True)
    if made.returncode != 0:
        raise SystemExit("recovery_bench: " + made.stderr.strip())
    result = {"deck": deck, "kind": kind, "seed": seed, "where": made.stdout.strip()}
    code, slides, named, cut_after = ppt95_reading(copy, os.path.join(work, "ppt95", name))
    reference = references[deck]["ppt95"]
    found = recovered(reference, slides) if slides is not None else []
    lost = [number for number, words in enumerate(reference, 1) if words and number not in found]
    if code == 0:
        silent = lost
    elif code == 3:
        silent = [n for n in lost if n not in named and (cut_after is None or n <= cut_after)]
    else:
        silent = []
    result["ppt95"] = {"exit": code, "recovered": len(found), "silent": len(silent), "silentSlides": silent}
    if libreoffice and references[deck]["lo"] is not None:
        pages = libreoffice_reading(copy, os.path.join(work, "lo", name))
        found = recovered(references[deck]["lo"], pages) if pages is not None else []
        lost = sum(1 for words in references[deck]["lo"] if words) - len(found)
        result["lo"] = {"loaded": pages is not None, "recovered": len(found), "silent": lost if pages is not None else 0}
    return result


os.makedirs(os.path.join(work, "copies"), exist_ok=True)
references = {}
for deck in decks:
    source = os.path.join(work, "decks", deck + ".ppt")
    code, slides, _, _ = ppt95_reading(source, os.path.join(work, "ppt95", deck))
    if code != 0:
        raise SystemExit("recovery_bench: ppt95 does not read the undamaged %s deck whole (exit %d)" % (deck, code))
    pages = libreoffice_reading(source, os.path.join(work, "lo", deck)) if libreoffice else None
    references[deck] = {"ppt95": slides, "lo": pages if pages and any(pages) else None}

cases = [(deck, kind, seed) for deck in decks for kind in kinds for seed in range(1, seeds + 1)]
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    results = list(pool.map(lambda case: measure(*case), cases))


def text_slides(deck, side):
    reading = references[deck][side]
    return sum(1 for words in reading if words) if reading is not None else 0


print("Slides with text recovered of each damaged copy (>= 90 % of a slide's words in order), "
      "against each program's reading of the undamaged deck.")
for deck in decks:
    lo_note = "" if not libreoffice else (
        "; LibreOffice: %d" % text_slides(deck, "lo") if references[deck]["lo"] is not None
        else "; LibreOffice cannot load the undamaged deck")
    print("\n%s: ppt95 reads %d text slides of the undamaged deck%s" % (deck, text_slides(deck, "ppt95"), lo_note))
    print("  %-14s %4s  %-9s %-11s %-9s  %s" % ("damage", "seed", "ppt95", "exit silent", "LibreOffice", "where"))
    for result in (r for r in results if r["deck"] == deck):
        mine = result["ppt95"]
        if "lo" in result:
            lo = result["lo"]
            theirs = ("%d" % lo["recovered"]) + ("" if lo["loaded"] else " (fails)") + (
                " silent %d" % lo["silent"] if lo["silent"] else "")
        else:
            theirs = "-"
        silent = "%d" % mine["silent"] + (" %s" % mine["silentSlides"] if mine["silent"] else "")
        print("  %-14s %4d  %-9s %-4d %-6s %-9s  %s" % (result["kind"], result["seed"],
                                                     "%d/%d" % (mine["recovered"], text_slides(deck, "ppt95")),
                                                     mine["exit"], silent, theirs, result["where"]))


def totals(chosen, label):
    copies = len(chosen)
    if copies == 0:
        return
    mine = sum(r["ppt95"]["recovered"] for r in chosen)
    mine_of = sum(text_slides(r["deck"], "ppt95") for r in chosen)
    mine_silent = sum(r["ppt95"]["silent"] for r in chosen)
    mine_silent_copies = sum(1 for r in chosen if r["ppt95"]["silent"])
    line = "  %-22s copies %3d  ppt95 %5d/%-5d silent %3d slides (%d copies)" % (
        label, copies, mine, mine_of, mine_silent, mine_silent_copies)
    compared = [r for r in chosen if "lo" in r]
    if compared:
        lo = sum(r["lo"]["recovered"] for r in compared)
        lo_of = sum(text_slides(r["deck"], "lo") for r in compared)
        lo_silent = sum(r["lo"]["silent"] for r in compared)
        better = sum(1 for r in compared if r["lo"]["recovered"] > r["ppt95"]["recovered"])
        worse = sum(1 for r in compared if r["lo"]["recovered"] < r["ppt95"]["recovered"])
        if len(compared) != copies:
            line += "  (of those LibreOffice loads undamaged, %d copies: ppt95 %d)" % (
                len(compared), sum(r["ppt95"]["recovered"] for r in compared))
        line += "  LibreOffice %5d/%-5d silent %3d  LibreOffice ahead on %d, behind on %d" % (
            lo, lo_of, lo_silent, better, worse)
    print(line)


print("\nTotals")
for deck in decks:
    for kind in kinds:
        totals([r for r in results if r["deck"] == deck and r["kind"] == kind], "%s %s" % (deck, kind))
    totals([r for r in results if r["deck"] == deck], "%s, every damage" % deck)
totals(results, "all decks")
with open(os.path.join(work, "results.json"), "w") as file:
    json.dump(results, file, indent=1)
PYTHON
