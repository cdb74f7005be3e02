"""The Dask bags on a local cluster of two worker processes, against the
command's run report for the same files."""

import json
import os
import pathlib
import shutil

import pytest

distributed = pytest.importorskip("distributed")

import ppt95  # noqa: E402
import ppt95.dask  # noqa: E402
from conftest import run_command  # noqa: E402

COPIES = 6
SCHEMA = pathlib.Path(__file__).resolve().parents[2] / "schema" / "ppt95.schema.json"
BAD_FILES = {"empty.ppt": "empty", "later.ppt": "powerpoint97"}


@pytest.fixture(scope="module")
def folder(tmp_path_factory, real_path, testing):
    folder = tmp_path_factory.mktemp("archive")
    for index in range(COPIES):
        shutil.copyfile(real_path, folder / f"deck-{index:02}.ppt")
    for name, maker in BAD_FILES.items():
        (folder / name).write_bytes(testing.odd_file(maker))
    return folder


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            yield client


def _paths(folder):
    return sorted(str(path) for path in folder.iterdir())


def test_presentation_records_are_the_commands_report(client, folder, command, tmp_path):
    paths = _paths(folder)
    records = ppt95.dask.read_presentations(paths).compute()
    assert [record["file"] for record in records] == paths
    # The outputs go elsewhere: the folder is the other tests' archive.
    printed = run_command(command, ["text", "--report", "jsonl", "-o", str(tmp_path / "out"), *paths])
    reported = {record["file"]: record for record in map(json.loads, printed.stdout.decode().splitlines())}
    assert len(reported) == len(paths)
    for record in records:
        expected = dict(reported[record["file"]])
        expected["outputs"] = record["outputs"] = []
        assert record == expected
    failed = [record for record in records if record["status"] == "failed"]
    assert sorted(record["file"] for record in failed) == sorted(str(folder / name) for name in BAD_FILES)


def test_slide_records_are_the_slides_of_each_file(client, folder, real_path):
    records = ppt95.dask.read_slides(str(folder / "*.ppt")).compute()
    expected = [(slide.number, slide.title, slide.text, slide.words) for slide in ppt95.open(real_path).slides]
    by_path = {}
    for record in records:
        by_path.setdefault(record["file"], []).append(record)
    assert sorted(by_path) == _paths(folder)
    for path, found in by_path.items():
        if path.endswith(tuple(BAD_FILES)):
            assert len(found) == 1 and found[0]["error"].startswith(path + ": ")
            assert found[0]["number"] is None
        else:
            assert [(r["number"], r["title"], r["text"], r["words"]) for r in found] == expected
            assert all(r["error"] is None for r in found)


def test_a_glob_and_a_list_give_the_same_bag(folder):
    by_glob = ppt95.dask.read_slides(str(folder / "deck-0[01].ppt")).compute(scheduler="sync")
    by_list = ppt95.dask.read_slides([folder / "deck-00.ppt", folder / "deck-01.ppt"]).compute(scheduler="sync")
    assert by_glob == by_list and len(by_glob) == 84


def test_a_glob_matches_file_names_in_either_case(tmp_path):
    for name in ["a.ppt", "B.PPT", "c.Ppt", "d.pptx", "e.txt", "[x].ppt"]:
        (tmp_path / name).write_bytes(b"")
    (tmp_path / "Sub").mkdir()
    (tmp_path / "Sub" / "f.PPT").write_bytes(b"")
    found = [os.path.relpath(path, tmp_path) for path in ppt95.dask._expand(str(tmp_path / "*.ppt"))]
    assert found == sorted(["a.ppt", "B.PPT", "c.Ppt", "[x].ppt"])
    assert ppt95.dask._expand(str(tmp_path / "**" / "*.ppt")) != []
    # Only the file name is matched in either case: folders are what they are.
    assert ppt95.dask._expand(str(tmp_path / "sub" / "*.ppt")) == []
    assert ppt95.dask._expand(str(tmp_path / "Sub" / "*.ppt")) == [str(tmp_path / "Sub" / "f.PPT")]
    # Brackets keep their meaning.
    assert ppt95.dask._expand(str(tmp_path / "[ab].ppt")) == [str(tmp_path / "a.ppt")]


def _validator(kind):
    import jsonschema  # python3-jsonschema, as scripts/install-deps installs it
    schema = json.loads(SCHEMA.read_text())
    resolver = jsonschema.RefResolver.from_schema(schema)
    return jsonschema.Draft202012Validator({"$ref": "#/$defs/" + kind}, resolver=resolver)


def test_every_record_is_valid_against_the_schema_with_the_commands_keys(client, folder):
    """The records use the keys of the command's JSON, under the same schema."""
    slides = ppt95.dask.read_slides(str(folder / "*.ppt")).compute()
    presentations = ppt95.dask.read_presentations(_paths(folder)).compute()
    for kind, records in (("daskSlide", slides), ("report", presentations)):
        validator = _validator(kind)
        for record in records:
            faults = [error.message for error in validator.iter_errors(record)]
            assert not faults, (kind, record.get("file"), faults)
            assert next(iter(record)) == "schemaVersion"
    assert {record["schemaVersion"] for record in slides} == {ppt95.dask.SCHEMA_VERSION}
