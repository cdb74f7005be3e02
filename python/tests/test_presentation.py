"""The package over the real presentation: the same text as the command, the
slides read alone as read whole, properties, pictures, both byte orders and
every way of opening."""

import dataclasses
import datetime
import importlib
import io
import json
import pathlib

import pytest

import ppt95
from conftest import run_command

TEXT_FORMATS = [
    ("text", lambda deck: deck.text()),
    ("markdown", lambda deck: deck.markdown()),
    ("json", lambda deck: deck.json()),
]


@pytest.mark.parametrize("name,format_of", TEXT_FORMATS, ids=[name for name, _ in TEXT_FORMATS])
def test_text_formats_are_what_the_command_prints(command, real_path, name, format_of):
    printed = run_command(command, ["text", "--format", name, real_path])
    assert printed.returncode == 0, printed.stderr
    with ppt95.open(real_path) as deck:
        assert format_of(deck).encode("utf-8") == printed.stdout


def test_to_dict_is_the_commands_json(command, real_path, full_deck):
    printed = run_command(command, ["text", "--format", "json", real_path])
    assert full_deck.to_dict() == json.loads(printed.stdout)


def test_text_holds_every_slide_under_its_heading(full_deck):
    text = full_deck.text()
    for slide in full_deck.slides:
        assert f"Slide {slide.number}" in text
        for line in slide.text.splitlines():
            assert line in text


def test_a_slide_read_alone_is_the_slide_of_a_whole_run(real_path, full_deck):
    deck = ppt95.open(real_path)
    last = deck.slides[41]
    first = deck.slides[0]
    assert deck._full is None, "reading two slides read the whole presentation"
    assert last.number == 42 and first.number == 1
    assert last.title == full_deck.slides[41].title
    assert first.title == full_deck.slides[0].title
    assert last == full_deck.slides[41]
    assert first == full_deck.slides[0]


def test_slides_are_a_sequence(real_path, full_deck):
    deck = ppt95.open(real_path)
    whole = list(full_deck.slides)
    assert len(deck.slides) == len(whole) == 42
    assert deck.slides[-1] == whole[-1]
    assert deck.slides[40:] == whole[40:]
    assert deck.slides[5:2:-1] == whole[5:2:-1]
    assert [slide.number for slide in whole] == list(range(1, 43))
    with pytest.raises(IndexError):
        deck.slides[42]
    with pytest.raises(IndexError):
        deck.slides[-43]


# The title is the text the file marks as one, not the first text drawn.
@pytest.mark.parametrize("number,title", [
    (24, ""), (27, ""), (28, "RSS Example"), (35, "Syndication Example"), (36, "Example Application:"),
    (39, "Web history: 4 components: HTTP, URLs, CGI and HTML"),
])
def test_titles_are_those_the_file_marks(full_deck, number, title):
    assert full_deck.slides[number - 1].title == title


def test_slide_parts(full_deck):
    page = (720.0, 540.0)  # 10 by 7.5 inches
    slide = full_deck.slides[0]
    assert slide.title and slide.title in slide.text
    assert slide.words == len(slide.text.split())
    assert [paragraph.text for paragraph in slide.paragraphs] == slide.text.split("\n")
    texts = [shape for shape in slide.shapes if shape.kind == "text" and not shape.master]
    assert texts and texts[0].text.splitlines()[0] == slide.title
    for shape in texts:
        assert 0 <= shape.bounds.left < shape.bounds.right <= page[0]
        assert 0 <= shape.bounds.top < shape.bounds.bottom <= page[1]
    bullets = [paragraph for s in full_deck.slides for paragraph in s.paragraphs if paragraph.bullet]
    assert bullets and all(paragraph.level >= 0 for paragraph in bullets)


def test_the_ellipses_drawn_are_ellipses_and_the_boxes_boxes(full_deck):
    kinds = {shape.kind for shape in full_deck.slides[6].shapes}
    assert {"ellipse", "box"} <= kinds


def test_properties_hold_title_author_and_dates(full_deck, real_path):
    properties = ppt95.open(real_path).properties
    assert properties["title"] == "An XML Introduction"
    assert properties["author"] == "Ian S. Graham"
    created = next(value for value in properties.values() if isinstance(value, datetime.datetime))
    assert created.tzinfo is not None
    assert properties == full_deck.properties
    numbers = [value for value in properties.values() if isinstance(value, int) and not isinstance(value, bool)]
    assert numbers, "no number among the properties"


def test_pictures_are_its_four_wmf_pictures(full_deck):
    pictures = full_deck.pictures
    assert [picture.kind for picture in pictures] == ["WMF"] * 4
    shown = {id(picture) for slide in full_deck.slides for picture in slide.pictures}
    for picture in pictures:
        # a placeable metafile or a plain one
        assert picture.data[:4] == b"\xd7\xcd\xc6\x9a" or picture.data[:2] in (b"\x01\x00", b"\x02\x00")
        assert picture.slides
        assert id(picture) in shown
        for number in picture.slides:
            assert picture in full_deck.slides[number - 1].pictures


def test_the_big_endian_twin_gives_the_same_slides(twin_path, full_deck):
    with ppt95.open(twin_path) as twin:
        assert twin.byte_order == "big-endian"
        assert full_deck.byte_order == "little-endian"
        assert list(twin.slides) == list(full_deck.slides)
        assert twin.slides[41] == full_deck.slides[41]
        assert twin.text() == full_deck.text()
        assert twin.pictures == full_deck.pictures


def _opened_from(kind, real_path, real_bytes):
    if kind == "str":
        return ppt95.open(real_path)
    if kind == "pathlike":
        return ppt95.open(pathlib.Path(real_path))
    if kind == "bytes":
        return ppt95.open(real_bytes)
    if kind == "bytesio":
        return ppt95.open(io.BytesIO(real_bytes))
    return ppt95.open(open(real_path, "rb"))


@pytest.mark.parametrize("kind", ["pathlike", "bytes", "bytesio", "file"])
def test_every_source_reads_as_the_path(kind, real_path, real_bytes, full_deck):
    with _opened_from(kind, real_path, real_bytes) as deck:
        assert deck.text() == full_deck.text()
        assert deck.markdown() == full_deck.markdown()
        assert deck.properties == full_deck.properties
        assert list(deck.slides) == list(full_deck.slides)
        assert deck.slides[41] == full_deck.slides[41]
        assert deck.pictures == full_deck.pictures
        assert deck.format == "PowerPoint 95"


def test_a_file_object_keeps_its_name(real_path):
    with open(real_path, "rb") as file:
        assert ppt95.open(file).name == real_path
    with open(real_path, "rb") as file:
        assert ppt95.open(file.read()).name == "<bytes>"


def test_a_text_stream_is_refused(real_path):
    with open(real_path, "r", encoding="latin-1") as file, pytest.raises(TypeError):
        ppt95.open(file)


def test_the_context_manager_closes(real_path):
    with ppt95.open(real_path) as deck:
        assert not deck.closed
    assert deck.closed
    with pytest.raises(ValueError, match="closed"):
        deck.text()


def test_identify_reports_what_the_command_does(real_path, command):
    found = ppt95.identify(real_path)
    assert found.kind == "powerpoint95"
    assert found.name == "PowerPoint 95"
    assert found.pronom == "fmt/125"
    assert found.byte_order == "little-endian"
    assert found.slide_count == 42
    assert found.readable
    printed = run_command(command, ["identify", "--json", real_path])
    assert printed.returncode == 0, printed.stderr
    reported = json.loads(printed.stdout)
    assert reported["kind"] == found.kind
    assert reported["name"] == found.name
    assert reported.get("slideCount") == found.slide_count
    # Each field is the command's key in snake_case, and the file is named alike.
    assert reported["file"] == found.file == real_path
    fields = {field.name for field in dataclasses.fields(found)}
    assert {_snake_case(key) for key in reported if key != "schemaVersion"} <= fields
    with pytest.warns(DeprecationWarning, match="slide_count"):
        assert found.slides == found.slide_count


def _snake_case(key):
    return "".join("_" + character.lower() if character.isupper() else character for character in key)


def test_property_names_are_the_info_keys_in_snake_case(command, real_path, full_deck):
    printed = run_command(command, ["info", "--json", real_path])
    info = json.loads(printed.stdout)
    expected = {_snake_case(key): entry["value"] for key, entry in info["properties"].items()}
    expected.update({entry["name"]: entry["value"] for entry in info["userProperties"]})
    properties = full_deck.properties
    assert sorted(properties) == sorted(expected)
    assert properties["last_author"] == expected["last_author"] == "David Sitsky"
    assert properties["slide_count"] == 42
    assert all(properties[name] == value for name, value in expected.items() if not isinstance(properties[name], datetime.datetime))


def test_help_shows_the_docstrings():
    import pydoc

    page = pydoc.render_doc(ppt95, renderer=pydoc.plaintext)
    for words in ("open(source", "Opens a presentation", "class Slide", "class LaterPowerPointError"):
        assert words in page


INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1

UNUSABLE_FRAMES = [
    (INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX),  # beyond any page, and beyond 32 bits across
    (3000, 2000, 1000, 1000),  # inside out
    (0, 0, 5760, 0),  # no height
]


@pytest.mark.parametrize("frame", UNUSABLE_FRAMES, ids=["huge", "inside-out", "flat"])
def test_a_slide_without_a_usable_frame_has_the_standard_page_size(tmp_path, testing, frame):
    path = tmp_path / "frame.ppt"
    path.write_bytes(testing.sample_with_frame(*frame))
    with ppt95.open(str(path)) as deck:
        slides = list(deck.slides)
        assert slides[0].size == (720.0, 540.0)
        assert slides[1].size == (720.0, 540.0)  # a sound frame, the standard one in the sample


def test_dir_lists_what_the_package_offers_and_nothing_it_only_uses():
    listed = dir(ppt95)
    assert set(ppt95.__all__) <= set(listed)
    assert "__version__" in listed
    for used in ("Any", "Dict", "os", "time", "warnings", "annotations"):
        assert used not in listed
    importlib.import_module("ppt95.dask")
    assert "dask" in dir(ppt95)
