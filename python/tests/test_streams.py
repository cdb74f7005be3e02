"""What the libraries under the package print about a damaged file reaches
neither standard output nor standard error of the Python process."""

import struct

import ppt95

_UNKNOWN_FORMAT = bytes(range(16))


def _property_set_of_an_unknown_format() -> bytes:
    """A summary stream whose one section is of a format no reader knows
    (libgsf prints its bytes as a hex dump on standard output)."""
    header = struct.pack("<HHI16sI", 0xFFFE, 0, 0x00020004, bytes(16), 1)
    entries = _UNKNOWN_FORMAT + struct.pack("<I", len(header) + 20)
    section = struct.pack("<II", 8, 0)
    return header + entries + section


def test_a_damaged_property_set_prints_nothing(tmp_path, testing, capfd):
    sound = tmp_path / "sound.ppt"
    sound.write_bytes(testing.odd_file("sound"))
    streams = testing.streams(str(sound))
    streams["\x05SummaryInformation"] = _property_set_of_an_unknown_format()
    damaged = tmp_path / "damaged.ppt"
    damaged.write_bytes(testing.compound_file(streams))
    capfd.readouterr()
    with ppt95.open(str(damaged)) as deck:
        assert deck.text()
        assert isinstance(deck.properties, dict)
    assert ppt95.identify(str(damaged))
    out, err = capfd.readouterr()
    assert out == ""
    assert err == ""
