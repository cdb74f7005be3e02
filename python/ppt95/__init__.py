"""Presentations saved by PowerPoint for Windows 95 (PowerPoint 7), in Python.

    import ppt95

    with ppt95.open("talk.ppt") as deck:
        print(deck.properties.get("title"), deck.properties.get("author"))
        for slide in deck.slides:
            print(slide.number, slide.title)
        print(deck.text())

``open`` takes a path, the bytes of a whole file, or a binary file object.
Files that cannot be read raise a subclass of :class:`ppt95.Error` that names
the file; a missing file raises :class:`FileNotFoundError`. What the reading
met but could not show (damaged slides, unreadable pictures, characters no
character set converts) goes to the :mod:`warnings` module as
:class:`ppt95.Ppt95Warning`.

The extension releases the interpreter lock while it reads, so threads that
read different presentations run in parallel. For batch work over many files
on a Dask cluster, see :mod:`ppt95.dask`.
"""

from __future__ import annotations

import collections.abc
import dataclasses
import errno
import json as _json
import os
import math
import threading
import time
import warnings
from typing import IO, Any, Dict, Iterator, List, Optional, Sequence, Tuple, Union, overload

from . import _ppt95
from ._version import __version__

__all__ = [
    "open",
    "identify",
    "Presentation",
    "Slides",
    "Slide",
    "Paragraph",
    "Shape",
    "Bounds",
    "Picture",
    "Identification",
    "Error",
    "UnreadableError",
    "NotCompoundFileError",
    "NoPresentationStreamError",
    "LaterPowerPointError",
    "OlderPowerPointError",
    "EncryptedError",
    "DamagedError",
    "ReadFailedError",
    "TimedOutError",
    "CannotWriteError",
    "NoSuchSlidesError",
    "InternalError",
    "Ppt95Warning",
]

Source = Union[str, "os.PathLike[str]", bytes, bytearray, memoryview, IO[bytes]]


def __dir__() -> List[str]:
    """What the package offers, without the modules and typing names it uses itself."""
    submodules = [name for name in ("dask",) if name in globals()]
    return sorted([*__all__, "__version__", *submodules])


# ---- Errors and warnings ------------------------------------------------------


class Error(Exception):
    """A file that cannot be read as a presentation. ``filename`` names it,
    ``reason`` says why in one line, ``failure`` is the failure's stable name
    ("damaged", "timed-out", ...) as the command's report gives it."""

    failure = "internal"

    def __init__(self, filename: str, reason: str) -> None:
        super().__init__(f"{filename}: {reason}")
        self.filename = filename
        self.reason = reason


class UnreadableError(Error):
    """The file exists but cannot be read (permissions, a folder, a read error)."""


class NotCompoundFileError(Error):
    """The file is not a compound file, so no PowerPoint file of any version."""


class NoPresentationStreamError(Error):
    """A compound file without a presentation in it (a document of another program)."""


class LaterPowerPointError(Error):
    """A presentation of PowerPoint 97 or later; ``version`` is what the file says it is."""

    def __init__(self, filename: str, reason: str, version: str) -> None:
        super().__init__(filename, reason)
        self.version = version


class OlderPowerPointError(Error):
    """A presentation of PowerPoint 4 or before; ``version`` is what the file says it is."""

    def __init__(self, filename: str, reason: str, version: str) -> None:
        super().__init__(filename, reason)
        self.version = version


class EncryptedError(Error):
    """A presentation saved with a password."""


class DamagedError(Error):
    """A PowerPoint 95 presentation too damaged to open."""


class TimedOutError(Error, TimeoutError):
    """Reading or drawing the file took longer than the ``timeout`` it was given."""

    def __str__(self) -> str:
        # The message as every Error gives it, not OSError's "[Errno ...]" form.
        return BaseException.__str__(self)


class Ppt95Warning(UserWarning):
    """Something the reading met that the result lacks, as the command warns of
    it: ``filename`` names the file, ``kind`` is ``"damaged-slide"`` (with its
    number in ``slide``), ``"unread-slides"`` (listed slides of which nothing
    could be read), ``"slide-list-cut-short"``, ``"document-cut-short"``,
    ``"unreadable-pictures"`` or ``"unconverted-characters"``, and ``count``
    says how many."""

    def __init__(self, filename: str, kind: str, count: int, slide: Optional[int], message: str) -> None:
        super().__init__(f"{filename}: {message}")
        self.filename = filename
        self.kind = kind
        self.count = count
        self.slide = slide


class ReadFailedError(Error):
    """Reading stopped part way: memory ran out, or the memory limit was reached."""


class CannotWriteError(Error, OSError):
    """An output could not be written."""

    def __str__(self) -> str:
        return BaseException.__str__(self)


class NoSuchSlidesError(Error):
    """None of the slides asked for is in the presentation."""


class InternalError(Error):
    """A fault of ppt95's own, not of the file: please report it."""


# The exception of each failure, from the one failure table the command and
# the server answer from too.
_ERRORS = {
    row["name"]: globals().get(row["python_class"]) or getattr(__import__("builtins"), row["python_class"])
    for row in _ppt95.failures
    if row["name"]
}
_VERSIONED = (LaterPowerPointError, OlderPowerPointError)


def _snake_case(key: str) -> str:
    """A JSON key as a Python name: ``damagedSlides`` is ``damaged_slides``."""
    return "".join("_" + character.lower() if character.isupper() else character for character in key)


def _budget(timeout: Optional[float]) -> Optional[float]:
    """A time budget in seconds as the extension takes it: None (or 0, as for
    the command's --timeout) for none."""
    if timeout is None:
        return None
    seconds = float(timeout)
    if not math.isfinite(seconds) or seconds < 0:
        raise ValueError(f"timeout must be a number of seconds, 0 or more, or None; not {timeout!r}")
    return seconds or None


# The budget given to open, for the readings that take no other.
_OPEN_BUDGET = object()


def _error(failure: str, filename: str, reason: str, version: str = "") -> Exception:
    """The exception for a failure as the extension names it."""
    kind = _ERRORS.get(failure, InternalError)
    if kind is FileNotFoundError:
        return FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), filename)
    if kind in _VERSIONED:
        error = kind(filename, reason, version)
    elif failure not in _ERRORS:
        error = kind(filename, f"internal error: an unknown failure {failure!r}: {reason}")
        failure = "internal"
    else:
        error = kind(filename, reason)
    error.failure = failure
    return error


# ---- Identification -----------------------------------------------------------


@dataclasses.dataclass(frozen=True)
class Identification:
    """What a file is, by its content alone, as ``ppt95 identify`` reports it;
    each field is the JSON key of ``ppt95 identify --json`` in snake_case."""

    file: str
    kind: str  #: stable identifier: "powerpoint95", "dual-storage", ...
    name: str  #: for a person: "PowerPoint 95", "PowerPoint 97-2003", ...
    pronom: str  #: the PRONOM format identifier where one applies, else ""
    byte_order: Optional[str]  #: "little-endian" or "big-endian" when known
    slide_count: Optional[int]
    code_page: Optional[int]
    storage: str  #: the storage that holds the PowerPoint 95 stream ("" the root)
    detail: str  #: one line: what was found
    readable: bool  #: whether ppt95.open reads it

    @property
    def path(self) -> str:
        """The former name of :attr:`file`."""
        warnings.warn("Identification.path is now Identification.file", DeprecationWarning, stacklevel=2)
        return self.file

    @property
    def slides(self) -> Optional[int]:
        """The former name of :attr:`slide_count`."""
        warnings.warn("Identification.slides is now Identification.slide_count", DeprecationWarning, stacklevel=2)
        return self.slide_count


def _source_of(source: Source) -> "_ppt95.Source":
    if isinstance(source, (bytes, bytearray, memoryview)):
        return _ppt95.Source.from_bytes(bytes(source), "<bytes>")
    if isinstance(source, (str, os.PathLike)):
        return _ppt95.Source.from_path(os.fsdecode(os.fspath(source)))
    read = getattr(source, "read", None)
    if read is None:
        raise TypeError(f"ppt95 reads a path, bytes or a binary file object, not {type(source).__name__}")
    data = read()
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise TypeError("ppt95 reads binary file objects; this one gave " + type(data).__name__)
    name = getattr(source, "name", None)
    return _ppt95.Source.from_bytes(bytes(data), name if isinstance(name, str) else "<file object>")


def _identification(fields: Dict[str, Any], name: str) -> Tuple[Identification, str, str]:
    """The identification, the failure that opening the file meets ("" if
    it reads) and the command's reason for it, from the extension's fields."""
    found = dict(fields)
    failure = found.pop("failure")
    reason = found.pop("reason")
    identification = Identification(file=name, **found)
    if failure == "missing":
        raise _error(failure, name, reason)
    return identification, failure, reason


def identify(source: Source) -> Identification:
    """What the file is, by its content, whatever it is; a missing file raises
    :class:`FileNotFoundError`."""
    prepared = _source_of(source)
    return _identification(_ppt95.identify(prepared), prepared.name)[0]


# ---- The document -------------------------------------------------------------


@dataclasses.dataclass(frozen=True)
class Bounds:
    """A box in points (72 to the inch) from the slide's top-left corner."""

    left: float
    top: float
    right: float
    bottom: float

    @property
    def width(self) -> float:
        return self.right - self.left

    @property
    def height(self) -> float:
        return self.bottom - self.top


@dataclasses.dataclass(frozen=True)
class Picture:
    """A picture the presentation holds: ``kind`` ("WMF", "EMF", "PICT", "BMP",
    "PNG", "JPEG", "GIF", "TIFF" or "Unknown"), its bytes as stored, and the
    numbers of the slides that show it (of the slides that were read)."""

    kind: str
    extension: str
    data: bytes = dataclasses.field(repr=False)
    slides: Tuple[int, ...] = dataclasses.field(compare=False)


@dataclasses.dataclass(frozen=True)
class Paragraph:
    text: str
    level: int  #: 0 for the outermost indent of its text frame
    bullet: bool


@dataclasses.dataclass(frozen=True)
class Shape:
    """Something drawn on a slide, in drawing order: ``kind`` is "polygon",
    "polyline", "curve", "line", "box", "ellipse", "rounded-box", "arc", "pie", "group"
    (its members in ``shapes``), "text" (with its ``text``) or "picture" (with
    its ``picture``). ``master`` marks text the master drew on the slide."""

    kind: str
    bounds: Bounds
    text: Optional[str] = None
    picture: Optional[Picture] = None
    master: bool = False
    shapes: Tuple["Shape", ...] = ()


@dataclasses.dataclass(frozen=True)
class Slide:
    """One slide: its title and text are its own, without what the master adds."""

    number: int  #: 1-based, in document order
    size: Tuple[float, float]  #: width and height in points
    title: str
    text: str
    words: int
    paragraphs: Tuple[Paragraph, ...] = dataclasses.field(repr=False)
    shapes: Tuple[Shape, ...] = dataclasses.field(repr=False)
    pictures: Tuple[Picture, ...] = dataclasses.field(repr=False)
    damaged: bool = False  #: the document ended inside this slide, or nothing of it could be read


def _bounds(values: Sequence[float]) -> Bounds:
    return Bounds(*values)


def _picture(value: Dict[str, Any]) -> Picture:
    return Picture(kind=value["kind"], extension=value["extension"], data=value["data"], slides=tuple(value["slides"]))


def _shape(value: Dict[str, Any], pictures: Sequence[Picture]) -> Shape:
    index = value["picture"]
    return Shape(
        kind=value["kind"],
        bounds=_bounds(value["bounds"]),
        text=value["text"],
        picture=pictures[index] if index is not None and 0 <= index < len(pictures) else None,
        master=value["master"],
        shapes=tuple(_shape(child, pictures) for child in value["shapes"]),
    )


def _slide(value: Dict[str, Any], pictures: Sequence[Picture]) -> Slide:
    return Slide(
        number=value["number"],
        size=tuple(value["size"]),
        title=value["title"],
        text=value["text"],
        words=value["words"],
        paragraphs=tuple(Paragraph(*paragraph) for paragraph in value["paragraphs"]),
        shapes=tuple(_shape(shape, pictures) for shape in value["shapes"]),
        pictures=tuple(pictures[index] for index in value["pictures"] if 0 <= index < len(pictures)),
        damaged=value["damaged"],
    )


class _Loaded:
    """One load of the presentation, with its pictures wrapped once. It holds
    every slide the presentation lists: one that could not be read is a
    damaged slide without content."""

    def __init__(self, handle: "_ppt95.Document") -> None:
        self.handle = handle
        self.pictures = tuple(_picture(value) for value in handle.pictures())
        self._index = {number: index for index, number in enumerate(handle.slide_numbers())}
        self._numbers = sorted(set(range(1, handle.listed_slides + 1)) | set(self._index))
        self.count = len(self._numbers)

    def slide(self, index: int) -> Slide:
        return _slide(self.handle.slide(index), self.pictures)

    def holds(self, number: int) -> bool:
        """Whether the presentation lists the slide (read or not)."""
        return number in self._index or 1 <= number <= self.handle.listed_slides

    def numbered(self, number: int) -> Slide:
        """The slide of that number, read or a damaged entry in its place."""
        index = self._index.get(number)
        if index is not None:
            return self.slide(index)
        size = tuple(self.handle.slide(0)["size"]) if self._index else (0.0, 0.0)
        return Slide(number=number, size=size, title="", text="", words=0, paragraphs=(), shapes=(), pictures=(),
                     damaged=True)

    def numbers(self) -> List[int]:
        """Every slide number it holds, in order: those listed, then any read beyond the list."""
        return self._numbers


_TARGETS = tuple(name for name, _extension, _description in _ppt95.targets)


class Presentation:
    """An open presentation. Use it as a context manager, or call :meth:`close`.

    Opening identifies the file; the slides are read when first asked for:
    ``slides[i]`` reads that slide alone, everything else reads the whole
    presentation once. Each reading has the ``timeout`` given to :func:`open`."""

    def __init__(
        self,
        source: "_ppt95.Source",
        opened: "_ppt95.Opened",
        identification: Identification,
        timeout: Optional[float] = None,
    ) -> None:
        self._source = source
        self._timeout = timeout
        self._opened = opened
        self._identification = identification
        self._lock = threading.RLock()
        self._full: Optional[_Loaded] = None  # every slide, the pictures' bytes too
        self._text: Optional[_Loaded] = None  # every slide, without the pictures' bytes
        self._slides: Dict[int, Slide] = {}
        self._properties: Optional[Dict[str, Any]] = None
        self._warned: set = set()
        self._closed = False

    # -- lifetime

    def close(self) -> None:
        """Drops what was read and closes the file; the presentation cannot be read afterwards."""
        with self._lock:
            self._closed = True
            self._opened.close()
            self._full = None
            self._text = None
            self._slides.clear()

    @property
    def closed(self) -> bool:
        return self._closed

    def __enter__(self) -> "Presentation":
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self._closed else self._identification.name
        return f"<ppt95.Presentation {self.name!r} {state}>"

    # -- loading

    def _load(self, slides: Sequence[int] = (), picture_data: bool = True, timeout: Any = _OPEN_BUDGET) -> _Loaded:
        if self._closed:
            raise ValueError(f"{self.name}: the presentation is closed")
        budget = self._timeout if timeout is _OPEN_BUDGET else timeout
        failure, reason, handle = self._opened.load(list(slides), picture_data, budget)
        if handle is None:
            raise _error(failure, self.name, reason, self._identification.name)
        self._warn(handle.warning_lines())
        return _Loaded(handle)

    def _whole(self, timeout: Any = _OPEN_BUDGET) -> _Loaded:
        with self._lock:
            if self._full is None:
                self._full = self._load(timeout=timeout)
                self._text = None
            return self._full

    def _reading(self) -> _Loaded:
        """Every slide, with the pictures' bytes only if they were read already:
        the text needs no pictures, and the command reads none for it."""
        with self._lock:
            if self._full is not None:
                return self._full
            if self._text is None:
                self._text = self._load(picture_data=False)
            return self._text

    def _warn(self, lines: Sequence[Tuple[str, int, int, str]]) -> None:
        """Each of the command's warnings once, however many reads met it."""
        for kind, count, slide, message in lines:
            if message in self._warned:
                continue
            self._warned.add(message)
            warnings.warn(Ppt95Warning(self.name, kind, count, slide or None, message), stacklevel=5)

    def _slides_at(self, positions: Sequence[int]) -> List[Slide]:
        """The slides at these 0-based positions; those not read yet are read
        together, going back through the document as far as needed."""
        with self._lock:
            if self._full is not None:
                numbers = self._full.numbers()
                return [self._full.numbered(numbers[position]) for position in positions]
            wanted = sorted({position for position in positions if position not in self._slides})
            if wanted:
                loaded = self._load([position + 1 for position in wanted])
                for position in wanted:
                    if not loaded.holds(position + 1):
                        raise IndexError("slide index out of range")
                    self._slides[position] = loaded.numbered(position + 1)
            return [self._slides[position] for position in positions]

    def _slide_texts(self) -> List[Tuple[int, str, str, int]]:
        """(number, title, text, words) of every slide, for batch work."""
        return self._reading().handle.slide_texts()

    def _slide_count(self) -> int:
        loaded = self._full or self._text
        if loaded is None and self._identification.slide_count is not None:
            return self._identification.slide_count
        return (loaded or self._reading()).count

    # -- what it holds

    @property
    def name(self) -> str:
        """The file, as it was given (``"<bytes>"`` for bytes)."""
        return self._source.name

    @property
    def identification(self) -> Identification:
        return self._identification

    @property
    def format(self) -> str:
        """The format as :func:`identify` names it, e.g. "PowerPoint 95"."""
        return self._identification.name

    @property
    def byte_order(self) -> str:
        """ "little-endian" or "big-endian": the order of the document stream."""
        if self._identification.byte_order is not None:
            return self._identification.byte_order
        return self._reading().handle.byte_order

    @property
    def properties(self) -> Dict[str, Any]:
        """The document properties by name: the standard ones by their JSON
        keys of ``ppt95 info --json`` in snake_case ("title", "author",
        "last_author", "last_saved", "slide_count", ...), the user-defined ones
        by their own names; text as str, numbers as int or float, dates as
        timezone-aware datetime."""
        with self._lock:
            if self._properties is None:
                loaded = self._full if self._full is not None else self._load([1], picture_data=False)
                properties: Dict[str, Any] = {}
                for name, _user_defined, value in loaded.handle.properties():
                    properties.setdefault(name, value)
                self._properties = properties
            return dict(self._properties)

    @property
    def slides(self) -> "Slides":
        return Slides(self)

    @property
    def pictures(self) -> List[Picture]:
        """Every picture the presentation holds, in the order it holds them."""
        return list(self._whole().pictures)

    @property
    def title(self) -> str:
        """The "title" property, else the first slide's title."""
        return self._reading().handle.title

    @property
    def words(self) -> int:
        return self._reading().handle.words

    @property
    def warnings(self) -> Dict[str, Any]:
        """What reading the whole presentation met: the ``warnings`` of the
        command's report for it, key for key in snake_case (``damagedSlides``
        is ``damaged_slides``): damaged slide numbers, the counts of
        unreadable pictures and unconverted characters, always; the others
        (``unread_slides``, ``document_read_to``, ...) when there is something
        to say."""
        reported = _json.loads(self._whole().handle.warnings_json())
        return {_snake_case(key): value for key, value in reported.items()}

    def text(self) -> str:
        """The presentation's text, exactly as ``ppt95 text`` prints it."""
        return self._reading().handle.text(self.name)

    def markdown(self) -> str:
        """The text as Markdown, exactly as ``ppt95 text --format markdown`` prints it."""
        return self._reading().handle.markdown(self.name)

    def json(self) -> str:
        """The text as JSON, exactly as ``ppt95 text --format json`` prints it."""
        return self._reading().handle.json(self.name)

    def to_dict(self) -> Dict[str, Any]:
        """What ``ppt95 text --format json`` prints, as Python values."""
        return _json.loads(self.json())

    def convert(
        self,
        path: Union[str, "os.PathLike[str]"],
        to: str = "pdf",
        dpi: float = 96,
        timeout: Optional[float] = None,
    ) -> List[str]:
        """Draws the slides into `path`, a folder, as ``ppt95 convert`` does:
        ``to`` is "pdf" (one file), "pdfa" (one PDF/A-2b file for archives),
        "png" or "svg" (a file per slide), "html" (a viewer in one
        self-contained page), "pptx" or "odp" (an editable presentation, Office
        Open XML or OpenDocument). Returns the files written.

        ``timeout`` is the budget in seconds for reading (when the slides were
        not read yet) and drawing together, the ``timeout`` given to
        :func:`open` when None; past it :class:`TimedOutError` is raised and
        nothing of the drawing is left in `path`."""
        if not _ppt95.has_renderer:
            raise NotImplementedError("this build of ppt95 has no renderer")
        if to not in _TARGETS:
            raise ValueError(f"to must be one of {', '.join(_TARGETS)}, not {to!r}")
        folder = os.fspath(path)
        stem = os.path.splitext(os.path.basename(self.name))[0] if self._source.is_path else "presentation"
        budget = self._timeout if timeout is None else _budget(timeout)
        started = time.monotonic()
        loaded = self._whole(budget)
        left = budget - (time.monotonic() - started) if budget is not None else 0.0
        files, failure, reason = loaded.handle.convert(folder, stem, to, float(dpi), budget, left)
        if failure:
            raise _error(failure, self.name, reason)
        return list(files)


class Slides(collections.abc.Sequence):
    """The slides of a presentation: ``len()``, indexing (a slide read alone) and
    slicing (the slides asked for, read together)."""

    def __init__(self, presentation: Presentation) -> None:
        self._presentation = presentation

    def __len__(self) -> int:
        return self._presentation._slide_count()

    @overload
    def __getitem__(self, index: int) -> Slide: ...

    @overload
    def __getitem__(self, index: slice) -> List[Slide]: ...

    def __getitem__(self, index: Union[int, slice]) -> Union[Slide, List[Slide]]:
        count = len(self)
        if isinstance(index, slice):
            return self._presentation._slides_at(range(*index.indices(count)))
        position = index.__index__()
        if position < 0:
            position += count
        if not 0 <= position < count:
            raise IndexError("slide index out of range")
        return self._presentation._slides_at([position])[0]

    def __iter__(self) -> Iterator[Slide]:
        whole = self._presentation._whole()
        for number in whole.numbers():
            yield whole.numbered(number)

    def __repr__(self) -> str:
        return f"<ppt95.Slides of {self._presentation.name!r}>"


def open(source: Source, timeout: Optional[float] = None) -> Presentation:  # noqa: A001 - reads like the builtin
    """Opens a presentation: `source` is a path (str or os.PathLike), the bytes
    of a whole file, or a binary file object (read whole).

    ``timeout`` is a budget in seconds for each reading of the slides, as the
    command's ``--timeout`` (None or 0: none); a reading that takes longer
    raises :class:`TimedOutError` naming the slide it had reached.

    Opening identifies the file by its content and raises a subclass of
    :class:`ppt95.Error` when it is no PowerPoint 95 presentation,
    :class:`FileNotFoundError` when there is no such file. The slides are read
    when first asked for; a presentation too damaged to read raises
    :class:`DamagedError` then."""
    budget = _budget(timeout)
    prepared = _source_of(source)
    opened = _ppt95.open(prepared)
    try:
        identification, failure, reason = _identification(opened.identification(), prepared.name)
        if failure:
            raise _error(failure, prepared.name, reason, identification.name)
    except BaseException:
        opened.close()
        raise
    return Presentation(prepared, opened, identification, budget)

