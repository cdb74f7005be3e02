"""Shared fixtures: the real presentation, the `ppt95` command of the same
build, and test inputs made by the project's document writer."""

import json
import os
import pathlib
import subprocess
from typing import List

import pytest

import ppt95


def _build_facts() -> dict:
    """What the build folder the package was imported from says about itself."""
    facts = pathlib.Path(ppt95.__file__).resolve().parent.parent / "ppt95_build.json"
    return json.loads(facts.read_text()) if facts.exists() else {}


BUILD = _build_facts()


@pytest.fixture(scope="session")
def real_path() -> str:
    folder = os.environ.get("PPT95_SHARED_DATA_DIR") or BUILD.get("shared_data", "")
    path = os.path.join(folder, "PPT95.ppt")
    assert os.path.isfile(path), f"the real presentation is missing: {path}"
    return path


@pytest.fixture(scope="session")
def real_bytes(real_path: str) -> bytes:
    with open(real_path, "rb") as file:
        return file.read()


@pytest.fixture(scope="session")
def command() -> str:
    path = os.environ.get("PPT95_COMMAND") or BUILD.get("command", "")
    if not os.access(path, os.X_OK):
        pytest.skip("the ppt95 command is not built")
    return path


def run_command(command: str, arguments: List[str], cwd: str = None) -> subprocess.CompletedProcess:
    return subprocess.run([command, *arguments], capture_output=True, cwd=cwd, check=False)


@pytest.fixture(scope="session")
def testing():
    import _ppt95_testing

    return _ppt95_testing


@pytest.fixture(scope="session")
def twin_path(tmp_path_factory, testing, real_path: str) -> str:
    path = tmp_path_factory.mktemp("twin") / "PPT95-big-endian.ppt"
    path.write_bytes(testing.big_endian_twin(real_path))
    return str(path)


@pytest.fixture(scope="session")
def full_deck(real_path: str) -> ppt95.Presentation:
    """The real presentation read whole once."""
    deck = ppt95.open(real_path)
    list(deck.slides)
    return deck
