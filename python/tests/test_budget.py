"""A time budget as the command's --timeout: ``open(..., timeout=)`` for each
reading, ``convert(..., timeout=)`` for reading and drawing; past it
TimedOutError names the file and where it was, and nothing is left behind."""

import math

import pytest

import ppt95
from ppt95 import _ppt95

MANY_SLIDES = 5010


@pytest.fixture(scope="module")
def many(tmp_path_factory, testing) -> str:
    path = tmp_path_factory.mktemp("budget") / "many.ppt"
    path.write_bytes(testing.sample_with_slides(MANY_SLIDES))
    return str(path)


def test_a_reading_past_its_budget_raises_naming_the_file_and_slide(many):
    with ppt95.open(many, timeout=0.001) as deck:
        with pytest.raises(ppt95.TimedOutError) as raised:
            deck.text()
    error = raised.value
    assert isinstance(error, ppt95.Error) and isinstance(error, TimeoutError)
    assert error.filename == many
    assert error.reason.startswith("took longer than its time budget of 0.001 s while ")
    assert str(error).startswith(f"{many}: took longer than")


@pytest.mark.parametrize("timeout", [None, 0])
def test_without_a_budget_every_slide_is_read(many, timeout):
    with ppt95.open(many, timeout=timeout) as deck:
        slides = list(deck.slides)
    assert len(slides) == MANY_SLIDES
    assert slides[-1].number == MANY_SLIDES


@pytest.mark.parametrize("timeout", [-1, math.nan, math.inf])
def test_a_budget_that_is_no_number_of_seconds_is_refused(many, timeout):
    with pytest.raises(ValueError, match="timeout must be a number of seconds"):
        ppt95.open(many, timeout=timeout)


@pytest.mark.skipif(not _ppt95.has_renderer, reason="this build has no renderer")
@pytest.mark.parametrize("to", ["pdf", "png", "svg", "html"])
def test_a_drawing_past_its_budget_raises_and_leaves_nothing(tmp_path, many, to):
    with ppt95.open(many) as deck:
        deck.slides[0]  # the slide read alone: the drawing reads the whole deck under its budget
        with pytest.raises(ppt95.TimedOutError, match=r"took longer than its time budget of 0\.2 s while (opening|reading|drawing)"):
            deck.convert(tmp_path, to=to, dpi=10, timeout=0.2)
    assert list(tmp_path.iterdir()) == []


@pytest.mark.skipif(not _ppt95.has_renderer, reason="this build has no renderer")
def test_convert_takes_the_budget_given_to_open_and_zero_lifts_it(tmp_path, testing):
    few = tmp_path / "few.ppt"
    few.write_bytes(testing.sample_with_slides(3))
    out = tmp_path / "out"
    with ppt95.open(str(few), timeout=3600) as deck:
        assert len(deck.convert(out, to="svg", timeout=0)) == 3
        assert len(deck.convert(out, to="svg")) == 3
