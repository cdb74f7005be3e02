# Run by the install tests with the interpreter under test, from outside the
# source tree: imports the installed ppt95, opens the presentation given and,
# where the package draws, writes a PDF/A through the module it carries beside
# its extension. Prints the version, where the package was found and the slides.
import sys
import tempfile

import ppt95

print(ppt95.__version__)
print(ppt95.__file__)
with ppt95.open(sys.argv[1]) as deck:
    print(len(deck.slides))
    if ppt95._ppt95.has_renderer:
        with tempfile.TemporaryDirectory() as folder:
            [archival] = deck.convert(folder, to="pdfa")
            assert b"<pdfaid:part>2</pdfaid:part>" in open(archival, "rb").read()
import ppt95.dask  # noqa: E402,F401
