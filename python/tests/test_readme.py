"""The README's Python examples, saved as scripts and run as a user runs them:
the first over talk.ppt in the folder it runs in, the Dask one over an archive
folder (the one name changed) on the local cluster it starts itself."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

import ppt95

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"
ARCHIVE = "/archive/"
# A script that never ends (workers restarting without end) fails instead of hanging the run.
PATIENCE_SECONDS = 120


def readme_examples() -> list:
    return re.findall(r"```python\n(.*?)```", README.read_text(encoding="utf-8"), re.S)


def example_using(word: str) -> str:
    found = [example for example in readme_examples() if word in example]
    assert len(found) == 1, f"the README has {len(found)} Python examples using {word}"
    return found[0]


def run_script(folder: pathlib.Path, source: str) -> subprocess.CompletedProcess:
    script = folder / "example.py"
    script.write_text(source, encoding="utf-8")
    # The package under test, wherever the script runs.
    package_folder = str(pathlib.Path(ppt95.__file__).resolve().parent.parent)
    environment = {**os.environ, "PYTHONPATH": os.pathsep.join(filter(None, [package_folder, os.environ.get("PYTHONPATH")]))}
    return subprocess.run([sys.executable, str(script)], cwd=folder, env=environment, capture_output=True, text=True,
                          timeout=PATIENCE_SECONDS, check=False)


def test_the_first_example_reads_the_talk(tmp_path, real_path):
    (tmp_path / "talk.ppt").symlink_to(real_path)
    with ppt95.open(real_path) as deck:
        expected_title = deck.slides[41].title
    finished = run_script(tmp_path, example_using("ppt95.open"))
    assert finished.returncode == 0, finished.stderr
    lines = finished.stdout.splitlines()
    assert lines[1] == expected_title
    assert lines[2].startswith("## Slide 1")


def test_the_dask_example_counts_words_and_failures(tmp_path, real_path, testing, command):
    pytest.importorskip("distributed")
    archive = tmp_path / "archive"
    (archive / "old").mkdir(parents=True)
    (archive / "talk.ppt").symlink_to(real_path)
    (archive / "old" / "later.ppt").write_bytes(testing.odd_file("powerpoint97"))
    source = example_using("ppt95.dask")
    assert ARCHIVE in source
    words = subprocess.run([command, "text", "--report", "jsonl", real_path], capture_output=True, text=True,
                           check=False).stdout
    expected_words = re.search(r'"words": ?(\d+)', words).group(1)

    finished = run_script(tmp_path, source.replace(ARCHIVE, f"{archive}{os.sep}"))
    assert finished.returncode == 0, finished.stderr[-2000:]
    assert finished.stdout.split() == [expected_words, f"['{archive / 'old' / 'later.ppt'}']"]
    assert "RuntimeError" not in finished.stderr

