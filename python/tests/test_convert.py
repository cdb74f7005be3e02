"""Conversion through the renderer, where the build has it."""

import shutil
import struct
import subprocess

import pytest

import ppt95
from ppt95 import _ppt95

pytestmark = pytest.mark.skipif(not _ppt95.has_renderer, reason="this build has no renderer")


def _png_size(path):
    with open(path, "rb") as file:
        header = file.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", header[16:24])


def test_pdf_holds_a_page_per_slide(tmp_path, real_path):
    with ppt95.open(real_path) as deck:
        files = deck.convert(tmp_path)
    assert files == [str(tmp_path / "PPT95.pdf")]
    with open(files[0], "rb") as file:
        assert file.read(5) == b"%PDF-"
    if shutil.which("pdfinfo"):
        info = subprocess.run(["pdfinfo", files[0]], capture_output=True, text=True, check=True).stdout
        facts = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
        assert facts["Pages"].strip() == "42"
        assert facts["Page size"].strip().startswith("720 x 540 pts")
        assert facts["Title"].strip() == "An XML Introduction"


def test_png_is_a_file_per_slide_at_the_resolution_asked(tmp_path, real_bytes):
    with ppt95.open(real_bytes) as deck:
        files = deck.convert(tmp_path, to="png", dpi=48)
    assert len(files) == 42
    assert files[0] == str(tmp_path / "presentation-01.png")
    assert {_png_size(path) for path in files} == {(480, 360)}


def test_an_unknown_target_is_refused(tmp_path, real_path):
    with ppt95.open(real_path) as deck, pytest.raises(ValueError, match="bmp"):
        deck.convert(tmp_path, to="bmp")
    assert not list(tmp_path.iterdir())


def test_a_folder_that_cannot_be_written_raises(tmp_path, real_path):
    blocker = tmp_path / "file"
    blocker.write_text("not a folder")
    with ppt95.open(real_path) as deck, pytest.raises(ppt95.CannotWriteError) as raised:
        deck.convert(blocker / "inside")
    # An OSError too, as any output that cannot be written, naming the folder.
    assert isinstance(raised.value, OSError)
    assert raised.value.failure == "cannot-write"
    assert str(blocker / "inside") in raised.value.reason


@pytest.mark.parametrize("dpi", [0, -1, float("nan"), float("inf"), 9.5, 3000])
def test_a_resolution_that_cannot_be_drawn_is_refused_before_drawing(tmp_path, real_path, dpi):
    with ppt95.open(real_path) as deck:
        with pytest.raises(ValueError, match="dpi must be a number from 10 to 1200"):
            deck.convert(tmp_path / "out", to="png", dpi=dpi)
    assert not (tmp_path / "out").exists()


def test_each_target_of_the_table_writes_files_of_its_extension(tmp_path, testing):
    """The command's --to, the renderer and the package read one table of targets."""
    names = [name for name, _extension, _description in _ppt95.targets]
    assert {"pdf", "png", "svg", "html"} <= set(names)
    source = tmp_path / "deck.ppt"
    source.write_bytes(testing.odd_file("sound"))
    for name, extension, description in _ppt95.targets:
        assert description
        folder = tmp_path / name
        with ppt95.open(str(source)) as deck:
            files = deck.convert(folder, to=name, dpi=24)
        assert files, name
        if extension:
            assert all(file.endswith(extension) for file in files), (name, files)
        else:
            assert str(folder / "deck" / "index.html") in files, name


def test_pptx_is_a_package_of_the_slides_and_the_properties(tmp_path, real_path):
    import zipfile
    import xml.etree.ElementTree as ElementTree

    with ppt95.open(real_path) as deck:
        files = deck.convert(tmp_path, to="pptx")
    assert files == [str(tmp_path / "PPT95.pptx")]
    with zipfile.ZipFile(files[0]) as package:
        assert package.testzip() is None
        parts = {name: package.read(name) for name in package.namelist()}
    for name, data in parts.items():
        if name.endswith((".xml", ".rels")):
            ElementTree.fromstring(data)
    slides = [name for name in parts if name.startswith("ppt/slides/slide") and name.endswith(".xml")]
    assert len(slides) == 42
    core = ElementTree.fromstring(parts["docProps/core.xml"])
    title = core.find("{http://purl.org/dc/elements/1.1/}title")
    assert title is not None and title.text == "An XML Introduction"


def test_odp_is_an_opendocument_package_of_the_slides_and_the_properties(tmp_path, real_path):
    import zipfile
    import xml.etree.ElementTree as ElementTree

    with ppt95.open(real_path) as deck:
        files = deck.convert(tmp_path, to="odp")
    assert files == [str(tmp_path / "PPT95.odp")]
    with zipfile.ZipFile(files[0]) as package:
        assert package.testzip() is None
        first = package.infolist()[0]
        assert first.filename == "mimetype" and first.compress_type == zipfile.ZIP_STORED
        assert package.read("mimetype") == b"application/vnd.oasis.opendocument.presentation"
        content = ElementTree.fromstring(package.read("content.xml"))
        meta = ElementTree.fromstring(package.read("meta.xml"))
    draw = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
    assert len(content.findall(f".//{{{draw}}}page")) == 42
    title = meta.find(".//{http://purl.org/dc/elements/1.1/}title")
    assert title is not None and title.text == "An XML Introduction"
