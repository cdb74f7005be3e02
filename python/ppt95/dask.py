"""Batch work over many presentations on Dask, on one machine or a cluster.

    from dask.distributed import Client
    import ppt95.dask

    client = Client()                      # or Client("scheduler-host:8786")
    slides = ppt95.dask.read_slides("/archive/**/*.ppt")
    print(slides.filter(lambda r: r["failure"] is None).pluck("words").sum().compute())

Every file is read where the bag's partition runs, so the workers need the
files at the same paths (a shared file system). A file that cannot be read
becomes a record with its ``failure`` and ``reason`` set; it never stops the job.
"""

from __future__ import annotations

import glob as _glob
import json as _json
import math
import os
import warnings as _warnings
from typing import Any, Dict, Iterable, List, Optional, Tuple, Union

import dask.bag as _bag

import ppt95 as _ppt95
from ppt95 import _ppt95 as _extension

__all__ = ["read_slides", "read_presentations", "slide_records", "presentation_record", "SCHEMA_VERSION"]

Paths = Union[str, "os.PathLike[str]", Iterable[Union[str, "os.PathLike[str]"]]]

_GLOB_CHARACTERS = "*?["

# A file takes a few milliseconds; a task a few milliseconds more to schedule.
# Tasks of several files keep the scheduling small beside the reading, and
# enough tasks keep every worker busy.
_FILES_PER_TASK = 8
_MOST_TASKS = 1000


def _any_case(name: str) -> str:
    """A glob of one file name that matches its letters in either case
    (DECK.PPT of old Windows files for *.ppt); brackets are kept as given."""
    folded = []
    in_brackets = False
    for character in name:
        if in_brackets:
            in_brackets = character != "]"
            folded.append(character)
        elif character == "[":
            in_brackets = True
            folded.append(character)
        elif character.lower() != character.upper():
            folded.append("[" + character.lower() + character.upper() + "]")
        else:
            folded.append(character)
    return "".join(folded)


def _expand(paths: Paths) -> List[str]:
    """A glob (str, recursive with "**"), its file names in either case, one
    path, or a list of paths."""
    if isinstance(paths, (str, os.PathLike)):
        text = os.fsdecode(os.fspath(paths))
        if any(character in text for character in _GLOB_CHARACTERS):
            folder, name = os.path.split(text)
            return sorted(set(_glob.glob(os.path.join(folder, _any_case(name)), recursive=True)))
        return [text]
    return [os.fsdecode(os.fspath(path)) for path in paths]


def _failure_of(error: BaseException) -> Tuple[str, str, str]:
    """The failure's name, its reason and the one line of both with the file name."""
    if isinstance(error, _ppt95.Error):
        return error.failure, error.reason, str(error)
    name = "missing" if isinstance(error, FileNotFoundError) else "unreadable"
    reason = error.strerror or str(error)
    return name, reason, f"{error.filename}: {reason}" if error.filename is not None else str(error)


# The version of the records' shape, that of every JSON the command writes.
SCHEMA_VERSION = _extension.SCHEMA_VERSION


def _slide_record(path: str, number: Optional[int], title: Optional[str], text: Optional[str],
                  words: Optional[int], error: Optional[BaseException] = None) -> Dict[str, Any]:
    failure, reason, line = _failure_of(error) if error is not None else (None, None, None)
    return {"schemaVersion": SCHEMA_VERSION, "file": path, "number": number, "title": title, "text": text,
            "words": words, "failure": failure, "reason": reason, "error": line}


def slide_records(path: str) -> List[Dict[str, Any]]:
    """One record per slide of the file (``schemaVersion``, ``file``,
    ``number``, ``title``, ``text``, ``words``: the keys of ``ppt95 text
    --json``, with ``failure``, ``reason`` and ``error`` None), or one record
    of the file's failure: ``failure`` its name and ``reason`` its line as the
    command's report gives them, ``error`` the line with the file name, the
    others None."""
    try:
        with _warnings.catch_warnings():
            _warnings.simplefilter("ignore", _ppt95.Ppt95Warning)
            with _ppt95.open(path) as deck:
                return [
                    _slide_record(path, number, title, text, words)
                    for number, title, text, words in deck._slide_texts()
                ]
    except (_ppt95.Error, OSError) as error:
        return [_slide_record(path, None, None, None, None, error)]


def presentation_record(path: str) -> Dict[str, Any]:
    """The record ``ppt95 text --report jsonl`` writes for the file, failing or not."""
    return _json.loads(_extension.report_record(path))


def _bag_of(paths: Paths, npartitions: Optional[int], partition_size: Optional[int]) -> "_bag.Bag":
    files = _expand(paths)
    if not files:
        return _bag.from_sequence([], npartitions=1)
    if npartitions is None and partition_size is None:
        npartitions = max(1, min(math.ceil(len(files) / _FILES_PER_TASK), _MOST_TASKS))
    return _bag.from_sequence(files, npartitions=npartitions, partition_size=partition_size)


def read_slides(paths: Paths, npartitions: Optional[int] = None, partition_size: Optional[int] = None) -> "_bag.Bag":
    """A bag of one record per slide of every file (see :func:`slide_records`).
    `paths` is a glob or a list of paths; `npartitions` or `partition_size`
    say how the files are split into tasks (by default eight files a task, at
    most 1000 tasks)."""
    return _bag_of(paths, npartitions, partition_size).map(slide_records).flatten()


def read_presentations(paths: Paths, npartitions: Optional[int] = None,
                       partition_size: Optional[int] = None) -> "_bag.Bag":
    """A bag of one record per file, with the fields of ``ppt95 text --report
    jsonl`` (see :func:`presentation_record`)."""
    return _bag_of(paths, npartitions, partition_size).map(presentation_record)
