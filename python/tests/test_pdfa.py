"""PDF/A-2b of the real presentation and of the demo deck, checked clause by
clause with qpdf (through pikepdf and its command), pdffonts and pdftotext."""

import datetime
import pathlib
import re
import subprocess

import pytest

import ppt95
from ppt95 import _ppt95

pikepdf = pytest.importorskip("pikepdf")

pytestmark = pytest.mark.skipif(not _ppt95.has_renderer, reason="this build has no renderer")

# Actions, keys and names PDF/A does not allow anywhere in the file.
FORBIDDEN_ACTIONS = {"/JavaScript", "/Launch", "/Sound", "/Movie", "/ResetForm", "/ImportData", "/Hide",
                     "/SetOCGState", "/Rendition", "/Trans", "/GoTo3DView"}
FORBIDDEN_KEYS = {"/JS", "/AA", "/EF", "/OPI", "/Alternates", "/TR", "/HTP", "/XFA"}
# Flags of an annotation: printed, and neither hidden nor invisible.
PRINT, INVISIBLE, HIDDEN, NO_VIEW = 4, 1, 2, 32


def _run(*arguments: str) -> str:
    return subprocess.run(arguments, capture_output=True, text=True, check=True).stdout


@pytest.fixture(scope="module")
def decks(tmp_path_factory, real_path, command):
    """{name: (plain PDF, PDF/A, the deck's properties)} for the real presentation and the demo deck."""
    folder = tmp_path_factory.mktemp("pdfa")
    demo = folder / "demo.ppt"
    demo_program = pathlib.Path(command).with_name("ppt95-demo")
    subprocess.run([str(demo_program), "--write-demo", str(demo)], capture_output=True, check=True)
    made = {}
    for name, source in (("real", real_path), ("demo", str(demo))):
        with ppt95.open(source) as deck:
            [plain] = deck.convert(folder / name / "plain")
            [archival] = deck.convert(folder / name / "archival", to="pdfa")
            made[name] = (plain, archival, deck.properties)
    return made


DECKS = ["real", "demo"]


@pytest.mark.parametrize("name", DECKS)
def test_every_font_is_embedded(decks, name):
    _plain, archival, _properties = decks[name]
    rows = _run("pdffonts", archival).splitlines()[2:]
    assert rows, "the slides show text, so the file has fonts"
    for row in rows:
        # name, type (one or two words), encoding, then emb sub uni and the object's number
        emb, _sub, _uni = row.split()[-5:-2]
        assert emb == "yes", row


@pytest.mark.parametrize("name", DECKS)
def test_output_intent_carries_the_srgb_profile(decks, name):
    _plain, archival, _properties = decks[name]
    with pikepdf.open(archival) as pdf:
        intents = pdf.Root.OutputIntents
        assert len(intents) == 1
        intent = intents[0]
        assert intent.S == "/GTS_PDFA1"
        assert str(intent.OutputConditionIdentifier)
        profile = intent.DestOutputProfile
        assert profile.N == 3
        data = profile.read_bytes()
        assert data[36:40] == b"acsp" and data[16:20] == b"RGB "
        debian = pathlib.Path("/usr/share/color/icc/sRGB.icc")
        if debian.exists():
            assert data == debian.read_bytes()


def _pdf_date(text: str) -> datetime.datetime:
    match = re.fullmatch(r"D:(\d{14})(Z|[+-]\d\d'\d\d'?)?", text)
    assert match, text
    moment = datetime.datetime.strptime(match.group(1), "%Y%m%d%H%M%S")
    zone = match.group(2) or "Z"
    offset = datetime.timedelta() if zone == "Z" else \
        (1 if zone[0] == "+" else -1) * datetime.timedelta(hours=int(zone[1:3]), minutes=int(zone[4:6]))
    return moment.replace(tzinfo=datetime.timezone(offset))


def _xmp_date(text: str) -> datetime.datetime:
    return datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))


@pytest.mark.parametrize("name", DECKS)
def test_xmp_identifies_pdfa_2b_and_agrees_with_the_document_information(decks, name):
    _plain, archival, properties = decks[name]
    with pikepdf.open(archival) as pdf:
        stream = pdf.Root.Metadata
        assert stream.Type == "/Metadata" and stream.Subtype == "/XML"
        assert "/Filter" not in stream, "PDF/A keeps the XMP packet unfiltered"
        packet = stream.read_bytes()
        header = packet.split(b"?>", 1)[0]
        assert header.startswith(b'<?xpacket begin="\xef\xbb\xbf"') and b"bytes=" not in header
        assert b"encoding=" not in header

        meta = pdf.open_metadata()   # parses the packet: a malformed one raises
        assert meta["pdfaid:part"] == "2"
        assert meta["pdfaid:conformance"] == "B"
        info = pdf.docinfo
        assert str(info.Title) == meta["dc:title"] == properties["title"]
        assert [str(info.Author)] == list(meta["dc:creator"]) == [properties["author"]]
        assert str(info.Creator) == meta["xmp:CreatorTool"] == "ppt95"
        assert str(info.Producer) == meta["pdf:Producer"]
        for key, xmp_key, property_name in (("/Subject", "dc:description", "subject"),
                                            ("/Keywords", "pdf:Keywords", "keywords")):
            assert (str(info[key]) if key in info else None) == meta.get(xmp_key) == properties.get(property_name)
        for key, xmp_key, property_name in (("/CreationDate", "xmp:CreateDate", "created"),
                                            ("/ModDate", "xmp:ModifyDate", "last_saved")):
            assert _pdf_date(str(info[key])) == _xmp_date(meta[xmp_key]) == properties[property_name], key


def _dictionaries(pdf):
    """Every dictionary of the file, stream dictionaries and direct ones inside others too."""
    pending = [obj for obj in pdf.objects if isinstance(obj, (pikepdf.Dictionary, pikepdf.Stream, pikepdf.Array))]
    pending.append(pdf.trailer)
    while pending:
        obj = pending.pop()
        if isinstance(obj, (pikepdf.Dictionary, pikepdf.Stream)):
            yield obj
            children = [obj[key] for key in obj.keys()]
        elif isinstance(obj, pikepdf.Array):
            children = list(obj)
        else:
            continue
        pending.extend(child for child in children
                       if isinstance(child, (pikepdf.Dictionary, pikepdf.Array)) and not child.is_indirect)


@pytest.mark.parametrize("name", DECKS)
def test_nothing_that_pdfa_forbids(decks, name):
    _plain, archival, _properties = decks[name]
    _run("qpdf", "--check", archival)   # fails on any syntax or stream error
    with open(archival, "rb") as file:
        head = file.read(64)
    assert re.match(rb"%PDF-1\.[0-7]\r?\n%[\x80-\xff]{4}", head), head[:20]
    with pikepdf.open(archival) as pdf:
        assert not pdf.is_encrypted and "/Encrypt" not in pdf.trailer
        ids = pdf.trailer.ID
        assert len(ids) == 2 and all(len(bytes(part)) == 16 for part in ids)
        assert "/Names" not in pdf.Root or all(key not in pdf.Root.Names for key in ("/JavaScript", "/EmbeddedFiles"))
        for obj in _dictionaries(pdf):
            keys = set(obj.keys())
            assert not keys & FORBIDDEN_KEYS, keys & FORBIDDEN_KEYS
            assert str(obj.get("/S", "")) not in FORBIDDEN_ACTIONS
            assert obj.get("/Type") != "/EmbeddedFile"
            filters = obj.get("/Filter")
            names = [str(f) for f in filters] if isinstance(filters, pikepdf.Array) else [str(filters)]
            assert "/LZWDecode" not in names
            if obj.get("/Subtype") == "/Image":
                assert not bool(obj.get("/Interpolate", False))
            if obj.get("/Subtype") == "/CIDFontType2":
                assert "/CIDToGIDMap" in obj
        for page in pdf.pages:
            for annotation in page.obj.get("/Annots", []):
                flags = int(annotation.get("/F", 0))
                assert flags & PRINT and not flags & (INVISIBLE | HIDDEN | NO_VIEW)


@pytest.mark.parametrize("name", DECKS)
def test_pages_and_text_are_those_of_the_plain_pdf(decks, name):
    plain, archival, _properties = decks[name]
    def pages(path):
        return re.search(r"^Pages:\s+(\d+)$", _run("pdfinfo", path), re.M).group(1)
    assert pages(archival) == pages(plain)
    assert int(pages(archival)) == (42 if name == "real" else int(pages(plain)))
    text = _run("pdftotext", "-layout", archival, "-")
    assert text.strip() and text == _run("pdftotext", "-layout", plain, "-")
