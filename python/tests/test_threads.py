"""Threads reading copies of the presentation at once get what one reader gets."""

import json
import os
import shutil
import threading

import ppt95

THREADS = 4
ROUNDS = 3


def _everything(path):
    with ppt95.open(path) as deck:
        alone = deck.slides[41]
        # The JSON names the file it was read from; the copies differ only there.
        text = {key: value for key, value in json.loads(deck.json()).items() if key != "file"}
        return (deck.text(), deck.markdown(), text, deck.properties, list(deck.slides), alone,
                [(picture.kind, picture.data) for picture in deck.pictures])


def test_four_threads_over_copies_agree(tmp_path, real_path):
    copies = []
    for index in range(THREADS):
        copy = tmp_path / f"copy-{index}.ppt"
        shutil.copyfile(real_path, copy)
        copies.append(str(copy))
    expected = _everything(real_path)
    results = {}
    errors = []
    start = threading.Barrier(THREADS)

    def read(index):
        try:
            start.wait()
            results[index] = [_everything(copies[index]) for _ in range(ROUNDS)]
        except Exception as error:  # reported below, with the thread that met it
            errors.append((index, error))

    threads = [threading.Thread(target=read, args=(index,)) for index in range(THREADS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not errors
    for index in range(THREADS):
        for result in results[index]:
            assert result == expected


def test_threads_share_one_presentation(real_path):
    deck = ppt95.open(real_path)
    titles = [None] * 42
    barrier = threading.Barrier(THREADS)

    def read(start):
        barrier.wait()
        for position in range(start, 42, THREADS):
            titles[position] = deck.slides[position].title

    threads = [threading.Thread(target=read, args=(start,)) for start in range(THREADS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert titles == [slide.title for slide in ppt95.open(real_path).slides]


DRAWING_THREADS = 6


def test_threads_draw_decks_of_many_scripts(tmp_path, testing):
    """Text that needs many faces and their fallbacks, drawn on several threads
    at once, to every target that draws text."""
    decks = []
    for name, data in sorted(testing.script_decks().items()):
        path = tmp_path / f"{name}.ppt"
        path.write_bytes(data)
        decks.append(str(path))
    targets = ["svg", "pdf", "png", "html"]
    errors = []
    written = {}
    start = threading.Barrier(DRAWING_THREADS)

    def draw(index):
        try:
            start.wait()
            for round_ in range(2):
                deck = decks[(index + round_) % len(decks)]
                target = targets[(index + round_) % len(targets)]
                folder = tmp_path / f"out-{index}-{round_}"
                with ppt95.open(deck) as presentation:
                    written[(index, round_)] = presentation.convert(folder, to=target)
        except Exception as error:  # reported below, with the thread that met it
            errors.append((index, error))

    threads = [threading.Thread(target=draw, args=(index,)) for index in range(DRAWING_THREADS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not errors
    assert len(written) == DRAWING_THREADS * 2
    for files in written.values():
        assert files and all(os.path.getsize(file) > 0 for file in files)
