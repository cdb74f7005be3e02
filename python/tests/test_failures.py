"""Every failure of the one failure table, walked through every front end:
the command's exit code and report, the exception Python raises, the
server's status and header, and the run report's schema."""

import builtins
import json
import os
import pathlib
import re
import subprocess
import urllib.error
import urllib.request

import pytest

import ppt95
from ppt95 import _ppt95

SCHEMA = pathlib.Path(__file__).resolve().parents[2] / "schema" / "ppt95.schema.json"
TABLE = {row["name"]: row for row in _ppt95.failures if row["name"]}

# The failures no file can bring about: a fault of ours, and the filter
# refusing what the opener accepted. Their rows are held to the schema and
# to Python's classes only.
NOT_FROM_A_FILE = {"cannot-open", "internal"}


def _serve(command, *options, env=None):
    process = subprocess.Popen([command, "serve", "--listen", "127.0.0.1:0", *options],
                               stderr=subprocess.PIPE, text=True, env=env)
    found = re.search(r"listening on 127\.0\.0\.1:(\d+)", process.stderr.readline())
    assert found, "the server did not start"
    return process, "http://127.0.0.1:%s" % found.group(1)


def _put(url, route, body):
    request = urllib.request.Request(url + route, data=body, method="POST" if route.startswith("/convert") else "PUT")
    try:
        with urllib.request.urlopen(request, timeout=60) as answer:
            return answer.status, answer.headers.get("X-Ppt95-Failure", "")
    except urllib.error.HTTPError as error:
        return error.code, error.headers.get("X-Ppt95-Failure", "")


class Case:
    """How a failure is brought about: a file, and what each front end is given."""

    def __init__(self, name, file, arguments=(), env=None, python=True, server_route="/tika", server_options=()):
        self.name, self.file, self.arguments, self.env = name, file, list(arguments), env
        self.python, self.server_route, self.server_options = python, server_route, list(server_options)


@pytest.fixture(scope="module")
def cases(tmp_path_factory, testing, real_bytes):
    folder = tmp_path_factory.mktemp("failures")

    def written(name, data):
        path = folder / name
        path.write_bytes(data)
        return str(path)

    real = written("real.ppt", real_bytes)
    limited = dict(os.environ, PPT95_MEMORY_LIMIT="64K")
    return [
        Case("missing", str(folder / "none.ppt"), server_route=None),
        Case("not-compound-file", written("text.ppt", testing.odd_file("text"))),
        Case("no-presentation-stream", written("other.ppt", testing.odd_file("no-document-stream"))),
        Case("later-powerpoint", written("97.ppt", testing.odd_file("powerpoint97"))),
        Case("older-powerpoint", written("4.ppt", testing.odd_file("powerpoint4"))),
        Case("encrypted", written("encrypted.ppt", testing.odd_file("encrypted"))),
        Case("damaged", written("cut.ppt", real_bytes[:100000])),
        Case("read-failed", real, env=limited, python=False, server_options=[]),
        Case("timed-out", real, ["--timeout", "0.000001"], python=False, server_options=["--timeout", "0.000001"]),
        Case("no-such-slides", real, ["--slides", "99"], python=False, server_route="/convert?to=pdf&slides=99"),
    ]


def test_the_schema_lists_the_table():
    schema = json.loads(SCHEMA.read_text())
    assert schema["$defs"]["failure"]["enum"] == list(TABLE)
    assert schema["$defs"]["report"]["properties"]["failure"] == {"$ref": "#/$defs/failure"}


def test_every_failure_has_its_python_class():
    for name, row in TABLE.items():
        kind = getattr(ppt95, row["python_class"], None) or getattr(builtins, row["python_class"])
        assert issubclass(kind, (ppt95.Error, OSError)), name
        if kind is not FileNotFoundError:
            error = ppt95._error(name, "deck.ppt", "why", "PowerPoint 97")
            assert type(error) is kind and error.failure == name and str(error).startswith("deck.ppt: ")
    # A name no table row has is ours, not the file's.
    assert type(ppt95._error("no-such-name", "deck.ppt", "why")) is ppt95.InternalError


def test_every_failure_walks_through_every_front_end(cases, command, tmp_path):
    walked = {case.name for case in cases}
    assert walked | NOT_FROM_A_FILE | {"unreadable", "cannot-write"} == set(TABLE)
    for case in cases:
        row = TABLE[case.name]
        # The command: its exit code and its report.
        run = subprocess.run([command, "text", "--report", "jsonl", *case.arguments, case.file],
                             capture_output=True, env=case.env, check=False)
        assert run.returncode == row["exit_code"], (case.name, run.stderr)
        record = json.loads(run.stdout)
        assert (record["status"], record["failure"]) == ("failed", case.name), run.stdout
        # Python.
        if case.python:
            with pytest.raises(getattr(ppt95, row["python_class"], None) or getattr(builtins, row["python_class"])):
                with ppt95.open(case.file) as deck:
                    list(deck.slides)
        # The server: its status and the failure it names.
        if case.server_route is not None:
            process, url = _serve(command, *case.server_options, env=case.env)
            try:
                status, failure = _put(url, case.server_route, pathlib.Path(case.file).read_bytes())
            finally:
                process.terminate()
                process.wait(timeout=60)
            assert (status, failure) == (row["http_status"], case.name), case.name


def test_a_folder_is_unreadable_to_python(tmp_path):
    # The command searches a folder instead, and the server is sent bytes.
    with pytest.raises(ppt95.UnreadableError) as raised:
        ppt95.open(str(tmp_path))
    assert raised.value.failure == "unreadable"
