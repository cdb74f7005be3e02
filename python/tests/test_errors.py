"""Each way a file can fail raises its own exception, naming the file; what
the reading met but could not show becomes a warning with its count."""

import json
import struct
import warnings

import pytest

import ppt95

# (odd file, the exception opening it raises)
FAILING_FILES = [
    ("empty", ppt95.NotCompoundFileError),
    ("text", ppt95.NotCompoundFileError),
    ("pdf", ppt95.NotCompoundFileError),
    ("no-document-stream", ppt95.NoPresentationStreamError),
    ("word", ppt95.NoPresentationStreamError),
    ("powerpoint97", ppt95.LaterPowerPointError),
    ("ooxml", ppt95.LaterPowerPointError),
    ("encrypted", ppt95.EncryptedError),
    ("powerpoint4", ppt95.OlderPowerPointError),
]


def _cut_document(testing, tmp_path):
    """A sound deck whose document stream ends halfway: the filter cannot open
    it, and the slides found in what is left are read."""
    sound = tmp_path / "sound.ppt"
    sound.write_bytes(testing.odd_file("sound"))
    streams = testing.streams(str(sound))
    document = streams["PowerPoint Document"]
    streams["PowerPoint Document"] = document[: len(document) // 2]
    return testing.compound_file(streams)


def _bytes_of(tmp_path, testing, name):
    return _cut_document(testing, tmp_path) if name == "cut-document" else testing.odd_file(name)


def _write(tmp_path, testing, name):
    path = tmp_path / f"{name}.ppt"
    path.write_bytes(_bytes_of(tmp_path, testing, name))
    return str(path)


def _open_and_read(source):
    """Opening identifies the file; what only the filter finds shows on the first read."""
    with ppt95.open(source) as deck:
        return deck.text()


@pytest.mark.parametrize("name,error", FAILING_FILES, ids=[name for name, _ in FAILING_FILES])
def test_each_failure_raises_its_error_naming_the_file(tmp_path, testing, name, error):
    path = _write(tmp_path, testing, name)
    with pytest.raises(error) as raised:
        _open_and_read(path)
    assert isinstance(raised.value, ppt95.Error)
    assert raised.value.filename == path
    assert str(raised.value).startswith(path + ": ")
    assert raised.value.reason
    with pytest.raises(error) as raised:
        _open_and_read(_bytes_of(tmp_path, testing, name))
    assert raised.value.filename == "<bytes>"


@pytest.mark.parametrize("name", [name for name, _ in FAILING_FILES])
def test_the_reason_is_the_commands(tmp_path, testing, command, name):
    from conftest import run_command

    path = _write(tmp_path, testing, name)
    printed = run_command(command, ["text", path]).stderr.decode()
    with pytest.raises(ppt95.Error) as raised:
        _open_and_read(path)
    assert printed == f"ppt95: {raised.value}\n"


@pytest.mark.parametrize("name", ["powerpoint97", "powerpoint4"])
def test_another_version_says_which(tmp_path, testing, name):
    path = _write(tmp_path, testing, name)
    with pytest.raises((ppt95.LaterPowerPointError, ppt95.OlderPowerPointError)) as raised:
        ppt95.open(path)
    assert raised.value.version == ppt95.identify(path).name
    assert raised.value.version not in ("", "PowerPoint 95")


def test_a_missing_file_raises_file_not_found(tmp_path):
    path = str(tmp_path / "nowhere.ppt")
    with pytest.raises(FileNotFoundError) as raised:
        ppt95.open(path)
    assert raised.value.filename == path
    with pytest.raises(FileNotFoundError):
        ppt95.identify(path)


def test_a_folder_is_unreadable(tmp_path, command):
    from conftest import run_command

    with pytest.raises(ppt95.UnreadableError) as raised:
        ppt95.open(str(tmp_path))
    assert raised.value.filename == str(tmp_path)
    # The command searches a folder for presentations instead, and says when it holds none.
    run = run_command(command, ["text", str(tmp_path)])
    assert run.returncode == 1
    assert run.stderr.decode() == f"ppt95: no presentation found under {tmp_path}\n"


def test_identify_reports_failing_files_without_raising(tmp_path, testing):
    found = ppt95.identify(_write(tmp_path, testing, "powerpoint97"))
    assert found.kind == "powerpoint97"
    assert not found.readable


def test_a_damaged_slide_warns_with_its_number(tmp_path, testing):
    path = _write(tmp_path, testing, "damaged-slide")
    with ppt95.open(path) as deck, warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        slides = list(deck.slides)
    damaged = [w.message for w in caught if isinstance(w.message, ppt95.Ppt95Warning)]
    # Its data ends inside the slide, before the slide list does.
    assert [(w.kind, w.count, w.slide, w.filename) for w in damaged] == [
        ("damaged-slide", 1, testing.damaged_slide_number, path), ("slide-list-cut-short", 1, None, path)]
    assert f"slide {testing.damaged_slide_number} " in str(damaged[0])
    assert slides[testing.damaged_slide_number - 1].damaged
    assert not slides[0].damaged


@pytest.mark.parametrize("maker", ["damaged-slide", "truncated", "sound"])
def test_the_warnings_dict_is_the_reports_warnings_in_snake_case(tmp_path, testing, command, maker):
    from conftest import run_command

    path = _write(tmp_path, testing, maker)
    reported = json.loads(run_command(command, ["text", "--report", "jsonl", path]).stdout)["warnings"]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with ppt95.open(path) as deck:
            given = deck.warnings
    assert given == {_snake_case(key): value for key, value in reported.items()}


def _snake_case(key):
    return "".join("_" + character.lower() if character.isupper() else character for character in key)


def test_the_warning_is_the_commands(tmp_path, testing, command):
    from conftest import run_command

    path = _write(tmp_path, testing, "damaged-slide")
    printed = run_command(command, ["text", path])
    with ppt95.open(path) as deck, warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        deck.text()
    messages = [str(w.message) for w in caught if isinstance(w.message, ppt95.Ppt95Warning)]
    assert messages
    for message in messages:
        assert message.split(": ", 1)[1] in printed.stderr.decode()


def test_a_dual_storage_file_reads_its_powerpoint_95_part(tmp_path, testing):
    path = _write(tmp_path, testing, "dual-storage")
    with ppt95.open(path) as deck:
        assert deck.identification.kind == "dual-storage"
        assert len(deck.slides) == testing.odd_file_slide_count
        assert [slide.number for slide in deck.slides] == list(range(1, testing.odd_file_slide_count + 1))


def test_a_file_that_fails_while_it_is_read_raises_and_the_next_one_reads(real_path, monkeypatch):
    """Past the memory limit the environment sets, reading stops with an
    error naming the file and the slide; the interpreter and the next file
    are unharmed."""
    monkeypatch.setenv("PPT95_MEMORY_LIMIT", "64K")
    with pytest.raises(ppt95.Error) as raised:
        _open_and_read(real_path)
    assert raised.value.filename == real_path
    assert raised.value.reason.startswith("the presentation needs more memory than the limit of 65536 bytes")
    assert "while reading slide " in raised.value.reason
    monkeypatch.delenv("PPT95_MEMORY_LIMIT")
    with ppt95.open(real_path) as deck:
        assert len(deck.slides) == 42


# ---- Damaged copies: what the file lists is the measure of what was read ----------


def _overwritten(real_bytes: bytes) -> bytes:
    damaged = bytearray(real_bytes)
    damaged[1200000:1200064] = bytes(64)
    return bytes(damaged)


def test_only_the_damaged_slide_is_a_damaged_entry_and_the_next_ones_are_read(tmp_path, real_bytes):
    path = tmp_path / "overwritten.ppt"
    path.write_bytes(_overwritten(real_bytes))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with ppt95.open(path) as deck:
            slides = list(deck.slides)
            assert len(deck.slides) == len(slides) == 42
            assert [slide.number for slide in slides] == list(range(1, 43))
            assert [slide.number for slide in slides if slide.damaged] == [35]
            assert slides[38].text and slides[38].shapes
            assert deck.slides[38] == slides[38]
    lost = [warning.message for warning in caught if isinstance(warning.message, ppt95.Ppt95Warning)]
    assert [(warning.kind, warning.slide) for warning in lost] == [("damaged-slide", 35)]


def test_a_slide_read_alone_from_the_damaged_part_is_a_damaged_entry(tmp_path, real_bytes):
    path = tmp_path / "overwritten.ppt"
    path.write_bytes(_overwritten(real_bytes))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with ppt95.open(path) as deck:
            assert deck.slides[34].damaged
            assert deck.slides[34].number == 35
            assert not deck.slides[38].damaged


@pytest.mark.parametrize("name", ["truncated", "cut-document"])
def test_a_file_cut_short_gives_the_slides_before_the_cut(tmp_path, testing, name):
    path = _write(tmp_path, testing, name)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with ppt95.open(path) as deck:
            slides = list(deck.slides)
    assert slides and not slides[0].damaged
    kinds = [w.message.kind for w in caught if isinstance(w.message, ppt95.Ppt95Warning)]
    assert "slide-list-cut-short" in kinds


def _with_long_object_atom(testing, tmp_path) -> bytes:
    """The sound deck with its first object atom claiming 40,000 bytes instead of 40."""
    sound = tmp_path / "sound.ppt"
    sound.write_bytes(testing.odd_file("sound"))
    streams = dict(testing.streams(str(sound)))
    document = bytearray(streams["PowerPoint Document"])
    atom = struct.pack("<I", 3009)
    at = next(at for at in range(len(document) - 12) if document[at:at + 4] == atom and
              struct.unpack_from("<I", document, at + 8)[0] == 40)
    struct.pack_into("<I", document, at + 8, 40000)
    streams["PowerPoint Document"] = bytes(document)
    return testing.compound_file(streams)


def test_a_record_whose_length_runs_past_its_slide_damages_that_slide_only(tmp_path, testing):
    path = tmp_path / "long-object-atom.ppt"
    path.write_bytes(_with_long_object_atom(testing, tmp_path))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with ppt95.open(path) as deck:
            slides = list(deck.slides)
    assert [slide.number for slide in slides if slide.damaged] == [1]
    assert len(slides) > 1
    assert [(w.message.kind, w.message.slide) for w in caught if isinstance(w.message, ppt95.Ppt95Warning)] == [
        ("damaged-slide", 1)]


@pytest.mark.parametrize("damage", ["cut"])
def test_a_file_of_which_no_slide_can_be_read_is_damaged(tmp_path, testing, real_bytes, damage):
    data = real_bytes[:700000]
    path = tmp_path / f"{damage}.ppt"
    path.write_bytes(data)
    assert ppt95.identify(path).kind == "powerpoint95"
    with pytest.raises(ppt95.DamagedError) as raised:
        with ppt95.open(path) as deck:
            list(deck.slides)
    assert raised.value.filename == str(path)
    assert "damaged" in raised.value.reason and "0x" not in raised.value.reason


def test_a_damaged_directory_entry_loses_only_its_stream_and_warns(tmp_path, real_bytes):
    damaged = bytearray(real_bytes)
    entry = damaged.find("\x05SummaryInformation".encode("utf-16-le"))
    damaged[entry + 120:entry + 124] = b"\xff\xff\xff\xff"  # the stream's size
    path = tmp_path / "summary-size.ppt"
    path.write_bytes(bytes(damaged))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with ppt95.open(path) as deck:
            assert len(deck.slides) == 42
            assert any("SummaryInformation" in line for line in deck.warnings["damaged_file"])
    lost = [warning.message for warning in caught if isinstance(warning.message, ppt95.Ppt95Warning)]
    assert [warning.kind for warning in lost] == ["damaged-file"]
    assert str(lost[0]).startswith(f"{path}: the file is damaged: ")
