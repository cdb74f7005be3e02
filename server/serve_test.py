#!/usr/bin/python3
"""ppt95 serve driven by real clients over loopback: curl for every route,
raw sockets for slow, idle and vanishing clients, hey for load.

usage: serve_test.py CASE PPT95 PRESENTATION [--requests N] [--sanitized]
CASE: documented, routes, faults, hostile, limits, stop or load. PPT95 is the ppt95
program; PRESENTATION the real presentation. Damaged copies are made on the
fly. --sanitized: the program is built with the sanitizers, which reserve
more address space than any limit the hostile case would set.
"""

import argparse
import io
import json
import os
import re
import resource
import select
import signal
import socket
import shlex
import subprocess
import sys
import tarfile
import tempfile
import threading
import time
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

PPT_TYPE = "application/vnd.ms-powerpoint"


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


class Server:
    """ppt95 serve on a free loopback port, stopped with SIGTERM."""

    def __init__(self, program, *options, env=None, address_space=None):
        def limit():
            if address_space:
                resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
        self.process = subprocess.Popen([program, "serve", "--listen", "127.0.0.1:0", *options],
                                        stderr=subprocess.PIPE, text=True, env=env, preexec_fn=limit)
        line = self.process.stderr.readline()
        found = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
        if not found:
            self.process.kill()
            raise Failed("the server did not start: " + line + self.process.stderr.read())
        self.port = int(found.group(1))
        self.url = "http://127.0.0.1:%d" % self.port
        self.log = []
        self.reader = threading.Thread(target=lambda: self.log.extend(self.process.stderr), daemon=True)
        self.reader.start()

    def rss_kib(self):
        for line in Path("/proc/%d/status" % self.process.pid).read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
        raise Failed("no VmRSS for the server")

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        code = self.process.wait(timeout=60)
        check(code == 0, "the server exited with %d after SIGTERM: %s" % (code, "".join(self.log)))

    def __enter__(self):
        return self

    def __exit__(self, kind, value, traceback):
        if self.process.poll() is None:
            if kind is None:
                self.stop()
            else:
                self.process.kill()
                self.process.wait()


class Answer:
    def __init__(self, status, headers, body, lines=()):
        self.status = status
        self.headers = headers
        self.body = body
        self.lines = list(lines)  # (name, value) of every header, in order

    def header(self, name):
        return self.headers.get(name.lower(), "")

    def header_values(self, name):
        return [value for key, value in self.lines if key == name.lower()]

    def text(self):
        return self.body.decode("utf-8")

    def json(self):
        return json.loads(self.body)


def curl(url, *options):
    """One request with curl: its status, headers (lower-case names) and body."""
    return curl_arguments([*options, url])


def curl_arguments(arguments):
    """curl with these arguments, its answer kept as curl() gives it."""
    with tempfile.TemporaryDirectory() as folder:
        body_file = os.path.join(folder, "body")
        header_file = os.path.join(folder, "headers")
        result = subprocess.run(["curl", "-sS", "-o", body_file, "-D", header_file, "-w", "%{http_code}",
                                 *arguments], capture_output=True, text=True, timeout=120)
        check(result.returncode == 0, "curl %s failed: %s" % (arguments, result.stderr))
        headers = {}
        lines = []
        # The last answer's, after any "100 Continue".
        head = re.split(r"\r?\n\r?\n(?=HTTP/)", Path(header_file).read_text(errors="replace"))[-1]
        for line in head.splitlines()[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
            lines.append((name.strip().lower(), value.strip()))
        body = Path(body_file).read_bytes() if os.path.exists(body_file) else b""
        return Answer(int(result.stdout), headers, body, lines)


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, **options).stdout


def pdf_pages_and_text(pdf):
    with tempfile.NamedTemporaryFile(suffix=".pdf") as file:
        file.write(pdf)
        file.flush()
        info = run("pdfinfo", file.name).decode()
        pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        return pages, run("pdftotext", "-layout", file.name, "-")


class Fixtures:
    """The presentation, damaged copies of it and a file that is none."""

    def __init__(self, program, presentation, folder):
        self.presentation = presentation
        data = Path(presentation).read_bytes()
        self.folder = Path(folder)
        # Cut short after the slide list starts, and inside the pictures:
        # both still read as PowerPoint 95, and neither can be read.
        self.damaged = []
        for size in (100000, 600000):
            path = self.folder / ("cut-%d.ppt" % size)
            path.write_bytes(data[:size])
            self.damaged.append(str(path))
        # A slide damaged in the middle: the deck reads, with a warning.
        damaged_slide = bytearray(data)
        damaged_slide[1150000:1150064] = b"\xff" * 64
        self.damaged_slide = str(self.folder / "damaged-slide.ppt")
        Path(self.damaged_slide).write_bytes(bytes(damaged_slide))
        self.text_file = self.folder / "notes.txt"
        self.text_file.write_text("not a presentation\n")
        # The demo deck, and a copy whose user-defined property's name holds a line break.
        self.demo = str(self.folder / "demo.ppt")
        run(str(Path(program).with_name("ppt95-demo")), "--write-demo", self.demo)
        deck = Path(self.demo).read_bytes()
        check(deck.count(b"Purpose") == 1, "the demo deck has no property named Purpose")
        self.demo_line_break = self.folder / "line-break.ppt"
        self.demo_line_break.write_bytes(deck.replace(b"Purpose", b"Pur\npse"))
        # Read in a fraction of a second, packaged in about a second.
        self.slow = str(self.folder / "slow.ppt")
        run(str(Path(program).with_name("ppt95-demo")), "--write-slides", "4000", self.slow)


def expected_metadata():
    return {
        "dc:title": "An XML Introduction",
        "dc:creator": "Ian S. Graham",
        "meta:last-author": "David Sitsky",
        "cp:revision": "20",
        "meta:page-count": "42",
        "meta:slide-count": "42",
        "dcterms:created": "1999-08-24T01:02:06Z",
        "dcterms:modified": "2006-10-25T06:16:17Z",
        "extended-properties:Application": "Microsoft PowerPoint 7.0",
        "Content-Type": PPT_TYPE,
    }


def check_metadata(metadata, route):
    check(isinstance(metadata, dict), route + ": not an object")
    for key, value in expected_metadata().items():
        check(metadata.get(key) == value, "%s: %s is %r, not %r" % (route, key, metadata.get(key), value))
    for key, value in metadata.items():
        check(isinstance(value, str) or (isinstance(value, list) and all(isinstance(v, str) for v in value)),
              "%s: %s is neither a string nor an array of strings" % (route, key))


XHTML = {"x": "http://www.w3.org/1999/xhtml"}


def text_lines(plain):
    """The lines of a text that hold something, without the slide headings
    ppt95 text gives: what any text of the deck must hold, in order."""
    return [line.strip() for line in plain.decode().splitlines()
            if line.strip() and not re.fullmatch(r"=== Slide \d+ ===", line)]


def check_extracted_text(body, plain, route):
    check(b"=== Slide" not in body, route + ": the text holds slide markers")
    check(text_lines(body) == text_lines(plain), route + ": the text's lines differ from ppt95 text's")


def check_slide_show(xhtml, route, slides=42):
    """XHTML of the deck as an extraction parser gives a presentation."""
    document = ElementTree.fromstring(xhtml)
    shows = document.findall("./x:body/x:div[@class='slideShow']", XHTML)
    check(len(shows) == 1, route + ": no single slideShow div")
    found = shows[0].findall("./x:div[@class='slide']", XHTML)
    check(len(found) == slides, "%s: %d slide divs" % (route, len(found)))
    content = found[0].find("./x:div[@class='slide-content']", XHTML)
    check(content is not None and content.find("x:p", XHTML).text == "XML, HTML and All That",
          route + ": the first slide's content")
    return document


def read_csv(body):
    """/meta's CSV: a row per key, its values after it."""
    return {row[0]: row[1:] for row in __import__("csv").reader(io.StringIO(body.decode()))}


def picture_names(program, presentation):
    with tempfile.TemporaryDirectory() as folder:
        run(program, "extract", "-q", "-o", folder, presentation)
        return {name: Path(folder, name).read_bytes() for name in os.listdir(folder)}


def archive_files(body, kind):
    """The files of a ZIP or tar answer, by name."""
    if kind == "zip":
        with zipfile.ZipFile(io.BytesIO(body)) as archive:
            return {name: archive.read(name) for name in archive.namelist()}
    with tarfile.open(fileobj=io.BytesIO(body)) as archive:
        return {member.name: archive.extractfile(member).read() for member in archive.getmembers()}


def metric(text, name, labels=""):
    found = re.search("^" + re.escape(name + labels) + r" (\S+)$", text, re.M)
    return float(found.group(1)) if found else 0.0


def case_routes(program, fixtures, _):
    presentation = fixtures.presentation
    plain = run(program, "text", presentation)
    with Server(program, "--workers", "2") as server:
        url = server.url
        answer = curl(url + "/tika", "-T", presentation)
        check(answer.status == 200 and answer.header("content-type").startswith("text/plain"), "/tika: %d" % answer.status)
        check_extracted_text(answer.body, plain, "/tika")
        body_text = answer.body
        for accept, media_type in (("text/html", "text/html"), ("text/xml", "text/xml")):
            answer = curl(url + "/tika", "-T", presentation, "-H", "Accept: " + accept)
            check(answer.status == 200 and answer.header("content-type").startswith(media_type),
                  "/tika as %s: %d %s" % (accept, answer.status, answer.header("content-type")))
            check_slide_show(answer.body, "/tika as " + accept)

        # The container, then each picture as its own entry, named as extract names it.
        pictures = picture_names(program, presentation)
        named = ["-H", "Content-Disposition: attachment; filename=talk.ppt"]
        for route, content in (("/rmeta", "xhtml"), ("/rmeta/text", "text"), ("/rmeta/ignore", None)):
            answer = curl(url + route, "-T", presentation, *named)
            check(answer.status == 200 and answer.header("content-type").startswith("application/json"),
                  route + ": %d" % answer.status)
            entries = answer.json()
            check(isinstance(entries, list) and len(entries) == 1 + len(pictures),
                  "%s: %d entries for %d pictures" % (route, len(entries), len(pictures)))
            container = entries[0]
            check_metadata(container, route)
            check(container.get("resourceName") == "talk.ppt", route + ": resourceName %r" % container.get("resourceName"))
            check(isinstance(container.get("X-TIKA:Parsed-By"), list) and
                  re.fullmatch(r"\d+", container.get("X-TIKA:parse_time_millis", "")), route + ": Parsed-By or parse time")
            body = container.get("X-TIKA:content")
            if content == "text":
                head = body[:-len(body_text.decode())]
                check(body.endswith(body_text.decode()) and head.strip() == "An XML Introduction",
                      route + ": X-TIKA:content is not the document's text")
            elif content == "xhtml":
                check_slide_show(body, route)
            else:
                check(body is None, route + ": holds the content")
            for entry in entries[1:]:
                name = entry.get("resourceName")
                check(name in pictures and entry.get("X-TIKA:embedded_resource_path") == "/" + name and
                      entry.get("X-TIKA:embedded_depth") == "1" and entry.get("Content-Type") == "image/wmf",
                      "%s: an embedded entry %r" % (route, {k: v for k, v in entry.items() if k != "X-TIKA:content"}))
            check(sorted(entry["resourceName"] for entry in entries[1:]) == sorted(pictures), route + ": the pictures")

        answer = curl(url + "/meta", "-T", presentation)
        check(answer.status == 200 and answer.header("content-type").startswith("text/csv"), "/meta: %d" % answer.status)
        rows = read_csv(answer.body)
        check_metadata({key: values[0] if len(values) == 1 else values for key, values in rows.items()}, "/meta as CSV")
        answer = curl(url + "/meta", "-T", presentation, "-H", "Accept: application/json")
        check(answer.status == 200 and answer.header("content-type").startswith("application/json"), "/meta as JSON")
        check_metadata(answer.json(), "/meta")
        check("X-TIKA:content" not in answer.json(), "/meta: holds the content")

        # By content first, by the name given when the content says nothing.
        unknown = fixtures.folder / "unknown"
        unknown.write_bytes(b"\0\1\2\3" * 64)
        pdf_name = ["-H", "Content-Disposition: attachment; filename=scan.PDF"]
        for path, options, media_type in ((presentation, [], PPT_TYPE), (presentation, pdf_name, PPT_TYPE),
                                          (str(fixtures.text_file), [], "text/plain"),
                                          (str(unknown), [], "application/octet-stream"),
                                          (str(unknown), pdf_name, "application/pdf")):
            answer = curl(url + "/detect/stream", "-T", path, *options)
            check(answer.status == 200 and answer.text() == media_type, "/detect/stream of %s: %r" % (path, answer.body))

        # The pictures as extract writes them, as ZIP or tar; with the text and metadata for /unpack/all.
        for route, accept, kind in (("/unpack", None, "zip"), ("/unpack", "application/x-tar", "tar"),
                                    ("/unpack/all", None, "zip"), ("/unpack/all", "application/x-tar", "tar")):
            answer = curl(url + route, "-T", presentation, *(["-H", "Accept: " + accept] if accept else []))
            media_type = "application/x-tar" if kind == "tar" else "application/zip"
            check(answer.status == 200 and answer.header("content-type") == media_type,
                  "%s as %s: %d %s" % (route, kind, answer.status, answer.header("content-type")))
            files = archive_files(answer.body, kind)
            if route == "/unpack/all":
                check(files.pop("__TEXT__") == body_text, route + ": __TEXT__ is not the text")
                metadata = read_csv(files.pop("__METADATA__"))
                check(metadata.get("dc:title") == ["An XML Introduction"], route + ": __METADATA__ %r" % metadata)
            check(files == pictures, "%s as %s: %s" % (route, kind, sorted(files)))

        greeting = curl(url + "/tika")
        check(greeting.status == 200 and "Please PUT" in greeting.text(), "GET /tika: %r" % greeting.body)
        version = curl(url + "/version")
        check(version.status == 200 and version.text().startswith("ppt95 "), "/version: %r" % version.body)
        health = curl(url + "/health")
        check(health.status == 200 and health.json().get("status") == "up", "/health: %r" % health.body)

        # The conversion routes against the command's own PDF.
        pages, text = pdf_pages_and_text(run(program, "convert", "-q", "--to", "pdf", "-o", "-", presentation))
        for route, options in (("/convert?to=pdf", ["--data-binary", "@" + presentation]),
                               ("/forms/libreoffice/convert", ["-F", "files=@" + presentation])):
            answer = curl(url + route, *options)
            check(answer.status == 200 and answer.header("content-type") == "application/pdf", route + ": %d" % answer.status)
            check(pdf_pages_and_text(answer.body) == (pages, text), route + ": pages or text differ from ppt95 convert")
        answer = curl(url + "/forms/libreoffice/convert", "-F", "files=@" + presentation, "-F", "files=@" + presentation)
        check(answer.status == 200 and answer.header("content-type") == "application/zip", "two files: %d" % answer.status)
        with zipfile.ZipFile(__import__("io").BytesIO(answer.body)) as archive:
            check(sorted(archive.namelist()) == ["PPT95.ppt-2.pdf", "PPT95.ppt.pdf"], "two files: %s" % archive.namelist())
            check(pdf_pages_and_text(archive.read("PPT95.ppt-2.pdf")) == (pages, text), "two files: the second PDF")

        # One slide as PNG is the command's picture; every target the
        # command knows converts.
        with tempfile.TemporaryDirectory() as folder:
            run(program, "convert", "-q", "--to", "png", "--slides", "2", "-o", folder, presentation)
            expected_png = Path(folder, os.listdir(folder)[0]).read_bytes()
        answer = curl(url + "/convert?to=png&slides=2", "--data-binary", "@" + presentation)
        check(answer.status == 200 and answer.body == expected_png, "/convert?to=png&slides=2 differs from ppt95 convert")
        refusal = curl(url + "/convert?to=none", "--data-binary", "@" + presentation)
        check(refusal.status == 400, "/convert?to=none: %d" % refusal.status)
        targets = re.findall(r"[a-z]+", refusal.text().split("give", 1)[1])
        targets = [target for target in targets if target != "or"]
        check("pdf" in targets and "pptx" in targets, "the targets: %s" % targets)
        for target in targets:
            answer = curl(url + "/convert?to=%s&slides=1" % target, "--data-binary", "@" + presentation)
            check(answer.status == 200 and len(answer.body) > 0, "/convert?to=%s: %d" % (target, answer.status))
        check(curl(url + "/convert?to=pdf&slides=x", "--data-binary", "@" + presentation).status == 400,
              "a malformed slide list is not 400")

        metrics = curl(url + "/metrics")
        check(metrics.status == 200 and "text/plain" in metrics.header("content-type"), "/metrics: %d" % metrics.status)
        text = metrics.text()
        check(metric(text, "ppt95_requests_total", '{route="/tika",status="200"}') == 4, "/metrics: /tika 200 count")
        check(metric(text, "ppt95_documents_total", '{grade="done"}') > 0, "/metrics: documents done")
        check(metric(text, "ppt95_received_bytes_total") >= 2 * os.path.getsize(presentation), "/metrics: bytes in")
        check('ppt95_request_duration_seconds_bucket{route="/tika",le="+Inf"} 4' in text, "/metrics: histogram")
        check(metric(text, "ppt95_in_flight_requests") == 1, "/metrics: in flight (this request)")


def warning_lines(program, path):
    """The warnings the command prints for the file, without its prefix."""
    result = subprocess.run([program, "text", path], capture_output=True, text=True)
    check(result.returncode == 3, "the damaged deck reads without warnings: %d" % result.returncode)
    prefix = "ppt95: %s: warning: " % path
    return [line[len(prefix):] for line in result.stderr.splitlines() if line.startswith(prefix)]


def check_warnings_on_every_route(url, fixtures, program):
    """Every answer about a deck read with warnings says so, as the command does."""
    deck = fixtures.damaged_slide
    expected = warning_lines(program, deck)
    check(expected, "the damaged deck has no warning lines")
    json = ["-H", "Accept: application/json"]
    routes = [("/tika", ["-T", deck]), ("/tika", ["-T", deck, "-H", "Accept: text/html"]), ("/tika", ["-T", deck, *json]),
              ("/tika/text", ["-T", deck]), ("/tika/form", ["-F", "upload=@" + deck]),
              ("/tika/formtext", ["-F", "upload=@" + deck]), ("/tika/main", ["-T", deck]),
              ("/rmeta", ["-T", deck]), ("/rmeta/text", ["-T", deck]), ("/rmeta/form", ["-F", "upload=@" + deck]),
              ("/meta", ["-T", deck]), ("/meta", ["-T", deck, *json]), ("/meta/form", ["-F", "upload=@" + deck, *json]),
              ("/meta/X-TIKA:EXCEPTION:warn", ["-T", deck, *json]),
              ("/unpack", ["-T", deck]), ("/unpack/all", ["-T", deck]),
              ("/convert?to=pdf", ["--data-binary", "@" + deck]), ("/forms/libreoffice/convert", ["-F", "files=@" + deck])]
    for route, options in routes:
        answer = curl(url + route, *options)
        check(answer.status == 200, "%s of the damaged deck: %d" % (route, answer.status))
        check(answer.header("x-ppt95-warnings") == str(len(expected)),
              "%s: X-Ppt95-Warnings %r, not %d" % (route, answer.header("x-ppt95-warnings"), len(expected)))
        check(answer.header_values("x-ppt95-warning") == expected,
              "%s: X-Ppt95-Warning %s, not %s" % (route, answer.header_values("x-ppt95-warning"), expected))
        media_type = answer.header("content-type")
        if media_type.startswith("application/json") or media_type.startswith("text/csv"):
            if media_type.startswith("text/csv"):
                warn = read_csv(answer.body).get("X-TIKA:EXCEPTION:warn")
            else:
                metadata = answer.json()
                metadata = metadata[0] if isinstance(metadata, list) else metadata
                warn = metadata.get("X-TIKA:EXCEPTION:warn")
            warn = [warn] if isinstance(warn, str) else warn
            check(warn == expected, "%s: X-TIKA:EXCEPTION:warn %r" % (route, warn))
    # A form of two such decks counts the warnings of both.
    answer = curl(url + "/forms/libreoffice/convert", "-F", "files=@" + deck, "-F", "files=@" + deck)
    check(answer.status == 200 and answer.header("x-ppt95-warnings") == str(2 * len(expected)) and
          answer.header_values("x-ppt95-warning") == 2 * expected,
          "a form of two damaged decks: %d, %r" % (answer.status, answer.header("x-ppt95-warnings")))
    answer = curl(url + "/meta", "-T", fixtures.presentation, *json)
    check("x-ppt95-warnings" not in answer.headers and "X-TIKA:EXCEPTION:warn" not in answer.json(),
          "/meta of a sound deck carries warnings")


def check_conversions_in_memory(program, fixtures):
    """Conversions are made in memory: a $TMPDIR that cannot be made changes
    nothing for any target, and the time budget bounds the package writers
    as it bounds the drawing."""
    env = dict(os.environ, TMPDIR=str(fixtures.text_file / "tmp"))
    with Server(program, "--workers", "2", env=env) as server:
        for target in ("pdf", "pdfa", "png", "svg", "html", "pptx", "odp"):
            answer = curl(server.url + "/convert?to=%s&slides=2" % target, "--data-binary", "@" + fixtures.demo)
            check(answer.status == 200 and answer.body, "to=%s with no $TMPDIR: %d %s" % (target, answer.status, answer.body[:200]))
    budget = 0.5
    with Server(program, "--workers", "1", "--timeout", str(budget)) as server:
        for target in ("pptx", "odp"):
            started = time.monotonic()
            answer = curl(server.url + "/convert?to=" + target, "--data-binary", "@" + fixtures.slow)
            took = time.monotonic() - started
            check(answer.status == 422 and answer.header("x-ppt95-failure") == "timed-out",
                  "to=%s past --timeout: %d %s" % (target, answer.status, answer.body[:200]))
            check(took < budget + 1.5, "to=%s past a %g s budget answered after %.2f s" % (target, budget, took))


def case_faults(program, fixtures, _):
    with Server(program, "--workers", "2") as server:
        url = server.url
        answer = curl(url + "/tika", "-T", str(fixtures.text_file))
        check(answer.status == 415, "not a presentation: %d" % answer.status)
        # Not a presentation: of a type not parsed (415), but the field of what does not parse is 400;
        # a damaged one cannot be processed (422), but /rmeta lists it with why.
        text_file = str(fixtures.text_file)
        cases = [("/tika", ["-T", text_file], 415, "not-compound-file"), ("/meta/dc:title", ["-T", text_file], 400, "not-compound-file"),
                 ("/rmeta", ["-T", text_file], 415, "not-compound-file")]
        for damaged in fixtures.damaged:
            cases += [(route, ["-T", damaged], 422, "damaged") for route in ("/tika", "/tika/text", "/meta", "/unpack", "/unpack/all")]
            cases += [("/meta/dc:title", ["-T", damaged], 400, "damaged"), ("/rmeta", ["-T", damaged], 200, "damaged"),
                      ("/rmeta/form/text", ["-F", "upload=@" + damaged], 200, "damaged"),
                      ("/convert?to=pdf", ["--data-binary", "@" + damaged], 422, "damaged")]
        for route, options, status, failure in cases:
            answer = curl(url + route, *options)
            check(answer.status == status and answer.header("x-ppt95-failure") == failure,
                  "%s %s: %d %r" % (route, options, answer.status, answer.header("x-ppt95-failure")))
            if route.startswith("/rmeta") and status == 200:
                entries = answer.json()
                check(len(entries) == 1 and
                      entries[0].get("X-TIKA:EXCEPTION:container_exception", "").startswith("a damaged presentation")
                      and entries[0].get("Content-Type") == PPT_TYPE, "%s of a damaged deck: %r" % (route, entries))
        damaged = fixtures.damaged[0]
        answer = curl(url + "/forms/libreoffice/convert", "-F", "files=@" + fixtures.presentation, "-F", "files=@" + damaged)
        check(answer.status == 422 and os.path.basename(damaged) in answer.text(), "a form with a damaged file: %d" % answer.status)
        check(curl(url + "/tika", "-X", "PUT", "--data-binary", "").status == 400, "an empty body is not 400")
        check_warnings_on_every_route(url, fixtures, program)
        answer = curl(url + "/convert?to=pdf&slides=99", "--data-binary", "@" + fixtures.presentation)
        check(answer.status == 422 and answer.header("x-ppt95-failure") == "no-such-slides",
              "slides not in the deck: %d %r" % (answer.status, answer.header("x-ppt95-failure")))
        check(curl(url + "/forms/libreoffice/convert", "-F", "other=1").status == 400, "a form without files is not 400")

        # Malformed requests and vanishing clients leave the server serving.
        for junk in (b"\x00\xff garbage\r\n\r\n", b"PUT /tika HTTP/1.1\r\nContent-Length: nope\r\n\r\n",
                     b"GET /" + b"a" * 20000 + b" HTTP/1.1\r\n\r\n"):
            with socket.create_connection(("127.0.0.1", server.port)) as client:
                client.sendall(junk)
                # Nothing more comes: the server answers or closes now, not at its read timeout.
                client.shutdown(socket.SHUT_WR)
                client.settimeout(15)
                reply = client.recv(100)
                check(reply == b"" or re.match(rb"HTTP/1\.1 4\d\d", reply), "junk answered %r" % reply)
        size = os.path.getsize(fixtures.presentation)
        with socket.create_connection(("127.0.0.1", server.port)) as client:
            client.sendall(b"PUT /tika HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % size + b"\xd0" * 1000)
        with socket.create_connection(("127.0.0.1", server.port)) as client:
            body = Path(fixtures.presentation).read_bytes()
            client.sendall(b"POST /convert?to=pdf HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % size + body)
            client.recv(10)
        check(curl(url + "/tika", "-T", fixtures.presentation).status == 200, "the server stopped serving")

        # A client that sends a byte a second and 200 idle connections block nobody.
        slow = socket.create_connection(("127.0.0.1", server.port))
        idle = [socket.create_connection(("127.0.0.1", server.port)) for _ in range(200)]
        request = b"PUT /tika HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % size
        for index in range(4):
            slow.send(request[index:index + 1])
            answer = curl(url + "/tika", "-T", fixtures.presentation, "--max-time", "10")
            check(answer.status == 200, "with a slow and 200 idle clients: %d" % answer.status)
            time.sleep(1)
        for connection in idle + [slow]:
            connection.close()

    with Server(program, "--max-body", "1M") as server:
        answer = curl(server.url + "/tika", "-T", fixtures.presentation)
        check(answer.status == 413, "over --max-body: %d" % answer.status)
        check(curl(server.url + "/tika", "-T", fixtures.damaged[0]).status == 422, "under --max-body")
        # A body sent in chunks announces no length: the limit holds all the same.
        chunked = ["-H", "Transfer-Encoding: chunked"]
        answer = curl(server.url + "/tika", "-T", fixtures.presentation, *chunked)
        check(answer.status == 413, "a chunked body over --max-body: %d" % answer.status)
        answer = curl(server.url + "/forms/libreoffice/convert", "-F", "files=@%s" % fixtures.presentation, *chunked)
        check(answer.status == 413, "a chunked form over --max-body: %d" % answer.status)
        # A real client of the conversion route sends its form in chunks.
        answer = curl(server.url + "/forms/libreoffice/convert", "-F", "files=@%s" % fixtures.demo, *chunked)
        check(answer.status == 200 and answer.body.startswith(b"%PDF"), "a chunked form: %d" % answer.status)

    with tempfile.TemporaryDirectory() as folder:
        token_file = Path(folder, "token")
        token_file.write_text("letmein\n")
        with Server(program, "--token", str(token_file)) as server:
            for options, status in (([], 401), (["-H", "Authorization: Bearer wrong"], 401),
                                    (["-H", "Authorization: Bearer letmeinX"], 401),
                                    (["-H", "Authorization: Bearer letmein"], 200)):
                for route in ("/tika", "/metrics"):
                    method = ["-T", fixtures.presentation] if route == "/tika" else []
                    answer = curl(server.url + route, *method, *options)
                    check(answer.status == status, "%s with %s: %d" % (route, options, answer.status))
                    if status == 401:
                        check(answer.header("www-authenticate").startswith("Bearer"), "401 without WWW-Authenticate")
                # A balancer's health check needs no token.
                check(curl(server.url + "/health", *options).status == 200, "/health with %s" % options)
                check(curl(server.url + "/health", "-I", *options).status == 200, "HEAD /health with %s" % options)
    check_conversions_in_memory(program, fixtures)


def read_until_closed(client, seconds):
    """What the server sends until it closes the connection, or `seconds`
    pass: the bytes, and whether it closed."""
    received = b""
    deadline = time.monotonic() + seconds
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            return received, False
        client.settimeout(left)
        try:
            chunk = client.recv(1 << 16)
        except socket.timeout:
            return received, False
        except ConnectionResetError:
            return received, True
        if not chunk:
            return received, True
        received += chunk


def readable(client):
    """Whether `client` has bytes (or its end) to read now; for any descriptor number."""
    poller = select.poll()
    poller.register(client, select.POLLIN)
    return bool(poller.poll(0))


def parse_answers(raw):
    """The answers in `raw`, in order: (status, headers with lower-case names, body)."""
    answers = []
    while raw:
        head, separator, rest = raw.partition(b"\r\n\r\n")
        if not separator:
            break
        lines = head.decode("latin-1").split("\r\n")
        status = int(lines[0].split()[1])
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        length = int(headers.get("content-length", "0")) if status >= 200 else 0
        answers.append((status, headers, rest[:length]))
        raw = rest[length:]
    return answers


def exchange(port, request, seconds=10):
    """Sends `request` on a connection of its own and reads what comes until
    the server closes it: the answers, and whether it closed within `seconds`."""
    with socket.create_connection(("127.0.0.1", port), timeout=seconds) as client:
        try:
            client.sendall(request)
        except (BrokenPipeError, ConnectionResetError):
            pass
        raw, closed = read_until_closed(client, seconds)
    return parse_answers(raw), closed


def endless_head(port, line, prefix=b"GET /health HTTP/1.1\r\nHost: x\r\n", limit=64 << 20):
    """Sends `line` again and again after `prefix` until the server answers:
    the answers, whether it closed, and how many bytes it took to answer."""
    sent = 0
    with socket.create_connection(("127.0.0.1", port), timeout=10) as client:
        client.sendall(prefix)
        deadline = time.monotonic() + 30
        while sent < limit and time.monotonic() < deadline:
            readable, writable, _ = select.select([client], [client], [], 5)
            if readable:
                break
            if writable:
                try:
                    sent += client.send(line)
                except OSError:
                    break
        raw, closed = read_until_closed(client, 10)
    return parse_answers(raw), closed, sent


def request(method, path, headers=(), body=b""):
    head = "%s %s HTTP/1.1\r\nHost: x\r\n" % (method, path)
    return head.encode() + b"".join(header + b"\r\n" for header in headers) + b"\r\n" + body


def form(fields, boundary=b"ppt95-boundary"):
    """A multipart/form-data body of (name, file name or None, bytes) parts."""
    body = b""
    for name, file_name, content in fields:
        disposition = b'form-data; name="' + name + b'"'
        if file_name is not None:
            disposition += b'; filename="' + file_name + b'"'
        body += b"--" + boundary + b"\r\nContent-Disposition: " + disposition + b"\r\n\r\n" + content + b"\r\n"
    return body + b"--" + boundary + b"--\r\n", b"Content-Type: multipart/form-data; boundary=" + boundary


def form_request(path, fields, extra=()):
    body, content_type = form(fields)
    return request("POST", path, [content_type, b"Content-Length: %d" % len(body), *extra], body)


# Requests no proxy in front may read otherwise than the server: each is
# refused with its status and the connection closed, and nothing hidden in
# it is answered.
HIDDEN = b"GET /health HTTP/1.1\r\nHost: x\r\n\r\n"
SMUGGLING = [
    ("Content-Length with chunked", [b"Content-Length: 40", b"Transfer-Encoding: chunked"], b"0\r\n\r\n" + HIDDEN, 400),
    ("a signed Content-Length", [b"Content-Length: +35"], HIDDEN, 400),
    ("two different lengths", [b"Content-Length: 35", b"Content-Length: 36"], HIDDEN, 400),
    ("a list of lengths", [b"Content-Length: 35, 36"], HIDDEN, 400),
    ("a coding before chunked", [b"Transfer-Encoding: gzip, chunked"], b"0\r\n\r\n" + HIDDEN, 501),
    ("chunked not last", [b"Transfer-Encoding: chunked, gzip"], b"0\r\n\r\n" + HIDDEN, 400),
    ("chunked in HTTP/1.0", None, b"PUT /tika HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + HIDDEN, 400),
    ("a folded header", [b"Content-Length: 35", b" 1"], HIDDEN, 400),
    ("white space before a colon", [b"Content-Length : 35"], HIDDEN, 400),
    ("a bare CR", [b"X-Note: a\rb", b"Content-Length: 35"], HIDDEN, 400),
    ("two hosts", [b"Host: y", b"Content-Length: 35"], HIDDEN, 400),
    ("a malformed chunk size", [b"Transfer-Encoding: chunked"], b"zz\r\n" + HIDDEN, 400),
    ("a chunk without its CRLF", [b"Transfer-Encoding: chunked"], b"3\r\nabcX\r\n0\r\n\r\n" + HIDDEN, 400),
    ("an unknown expectation", [b"Expect: 200-ok", b"Content-Length: 35"], HIDDEN, 417),
    ("HTTP/2 spoken as text", None, b"PUT /tika HTTP/2.0\r\nHost: x\r\n\r\n" + HIDDEN, 505),
]


def check_smuggling(port):
    for name, headers, body, status in SMUGGLING:
        whole = body if headers is None else request("PUT", "/tika", headers, body)
        answers, closed = exchange(port, whole)
        check([answer[0] for answer in answers] == [status],
              "%s: answered %s, not %d alone" % (name, [answer[0] for answer in answers], status))
        check(answers[0][2].strip(), "%s: %d without a reason" % (name, status))
        check(closed, "%s: the connection stays open after %d" % (name, status))


def check_heads_past_their_caps(server):
    port = server.port
    before = server.rss_kib()
    # An endless run of 4 KB lines: refused once past the cap, not held.
    answers, closed, sent = endless_head(port, b"X-Filler: " + b"a" * 4084 + b"\r\n")
    check(answers and answers[0][0] == 431 and closed, "endless header lines: %s" % answers)
    check(server.rss_kib() < before + 32 * 1024, "endless header lines grew the server by %d KiB"
          % (server.rss_kib() - before))
    # One endless line: refused as soon as it passes the cap.
    answers, closed, _ = endless_head(port, b"a" * 4096)
    check(answers and answers[0][0] == 431 and closed, "an endless header line: %s" % answers)
    answers, closed, _ = endless_head(port, b"a" * 4096, prefix=b"GET /")
    check(answers and answers[0][0] == 414 and closed, "an endless request line: %s" % answers)
    many = [b"X-Field-%d: 1" % index for index in range(101)]
    answers, closed = exchange(port, request("GET", "/health", many))
    check([answer[0] for answer in answers] == [431] and closed, "101 header fields: %s" % answers)
    answers, _ = exchange(port, request("GET", "/health", many[:90]) + b"")
    check(answers and answers[0][0] == 200, "90 header fields: %s" % answers)


def check_close_means_close(server, fixtures):
    """An answer that leaves a body unread closes its connection: a request
    hidden in the body is never answered."""
    port = server.port
    health_before = metric(curl(server.url + "/metrics").text(), "ppt95_requests_total", '{route="/health",status="200"}')
    hidden = HIDDEN * 2000
    # A chunked form past --max-body (2 MiB): 413, then nothing.
    body = b"%x\r\n" % (3 << 20) + hidden
    answers, closed = exchange(port, request("POST", "/forms/libreoffice/convert",
                                             [b"Transfer-Encoding: chunked",
                                              b"Content-Type: multipart/form-data; boundary=b"], body))
    check([answer[0] for answer in answers] == [413] and closed, "a chunked form past the limit: %s" % answers)
    # A body where no route reads one: 405 and closed, not read as requests.
    answers, closed = exchange(port, request("GET", "/version", [b"Content-Length: %d" % len(hidden)], hidden))
    check([answer[0] for answer in answers] == [200] and closed, "a GET with a body: %s" % answers)
    answers, closed = exchange(port, request("POST", "/nowhere", [b"Content-Length: %d" % len(hidden)], hidden))
    check([answer[0] for answer in answers] == [404] and closed, "a body to no route: %s" % answers)
    # Expect: 100-continue past the limit is refused without inviting the body.
    answers, closed = exchange(port, request("PUT", "/tika", [b"Content-Length: %d" % (3 << 20),
                                                               b"Expect: 100-continue"]))
    check([answer[0] for answer in answers] == [413] and closed, "Expect past the limit: %s" % answers)
    # Within the limit, the body is asked for once a route wants it.
    deck = Path(fixtures.demo).read_bytes()
    with socket.create_connection(("127.0.0.1", port), timeout=10) as client:
        client.sendall(request("PUT", "/tika", [b"Content-Length: %d" % len(deck), b"Expect: 100-continue"]))
        check(client.recv(100).startswith(b"HTTP/1.1 100 Continue\r\n\r\n"), "Expect within the limit: no 100")
        client.sendall(deck + request("GET", "/health", [b"Connection: close"]))
        answers = parse_answers(read_until_closed(client, 30)[0])
        check([answer[0] for answer in answers] == [200, 200], "a kept-alive PUT then GET: %s" % answers)
    health_after = metric(curl(server.url + "/metrics").text(), "ppt95_requests_total", '{route="/health",status="200"}')
    check(health_after == health_before + 1, "a hidden /health was answered: %d, not %d"
          % (health_after, health_before + 1))


def check_amplification(server, fixtures):
    """Slide lists that repeat themselves and Range headers make no more work."""
    deck = Path(fixtures.demo).read_bytes()
    answers, _ = exchange(server.port, form_request("/forms/libreoffice/convert", [
        (b"files", b"demo.ppt", deck), (b"nativePageRanges", None, b",".join([b"1-10"] * 6553))]), seconds=120)
    check(answers and answers[0][0] == 200, "6,553 times 1-10: %s" % [answer[:2] for answer in answers])
    check(pdf_pages_and_text(answers[0][2])[0] == 10, "6,553 times 1-10 is not 10 pages")
    answer = curl(server.url + "/convert?to=png&slides=" + ",".join(["1-10"] * 700), "--data-binary", "@" + fixtures.demo)
    with zipfile.ZipFile(__import__("io").BytesIO(answer.body)) as archive:
        check(len(archive.namelist()) == 10, "700 times 1-10: %d pictures" % len(archive.namelist()))
    ranges = "bytes=" + ",".join("%d-%d" % (index, index) for index in range(1000))
    for route, options in (("/metrics", []), ("/convert?to=pdf", ["--data-binary", "@" + fixtures.demo])):
        answer = curl(server.url + route, "-H", "Range: " + ranges, *options)
        check(answer.status == 200 and "multipart" not in answer.header("content-type"),
              "%s with 1,000 ranges: %d %s" % (route, answer.status, answer.header("content-type")))


def check_names(server, fixtures):
    """Names that are not UTF-8, or hold controls and overrides, come back as valid UTF-8 without them."""
    deck = Path(fixtures.demo).read_bytes()
    bad = b"cut\xe2\x82 raw\xff\xff over\xe2\x80\xaeride del\x7f \xc3\xa9t\xc3\xa9"

    def check_name(name, where):
        check("\u202e" not in name and "\x7f" not in name and "\ufffd" not in name, "%s: %r" % (where, name))
        check("été" in name, "%s: the accents are lost: %r" % (where, name))

    # A header cannot carry DEL (it is refused with 400); its extended form can.
    from urllib.parse import quote, unquote
    extended_name = quote(bad + b".ppt", safe="").encode()
    answers, _ = exchange(server.port, request("POST", "/convert?to=png&slides=1-2", [
        b"Content-Disposition: attachment; filename*=UTF-8''" + extended_name, b"Content-Length: %d" % len(deck)], deck))
    check(answers and answers[0][0] == 200, "a bad upload name: %s" % [answer[:2] for answer in answers])
    disposition = answers[0][1]["content-disposition"]
    check(all(ord(c) < 0x80 for c in disposition), "Content-Disposition is not ASCII: %r" % disposition)
    extended = re.search(r"filename\*=UTF-8''(\S+)", disposition)
    check(extended, "no filename*: %r" % disposition)
    check_name(unquote(extended.group(1), errors="strict"), "filename*")
    with zipfile.ZipFile(__import__("io").BytesIO(answers[0][2])) as archive:
        for info in archive.infolist():
            check(info.flag_bits & 0x800, "a ZIP entry not marked UTF-8: %r" % info.filename)
            check_name(info.filename, "a ZIP entry")
    answers, _ = exchange(server.port, form_request("/forms/libreoffice/convert", [
        (b"files", bad + b".ppt", deck), (b"files", bad + b".ppt", deck)]), seconds=120)
    check(answers and answers[0][0] == 200, "bad form names: %s" % [answer[:2] for answer in answers])
    with zipfile.ZipFile(__import__("io").BytesIO(answers[0][2])) as archive:
        check(len(archive.namelist()) == 2, "two files, %s" % archive.namelist())
        for name in archive.namelist():
            check_name(name, "a form's ZIP entry")


def check_answers_say_what_they_are(server, fixtures):
    deck = Path(fixtures.demo).read_bytes()
    # Slides the deck does not have: the request's fault.
    for target in ("png", "pdf", "svg"):
        answer = curl(server.url + "/convert?to=%s&slides=11-13" % target, "--data-binary", "@" + fixtures.demo)
        check(answer.status == 422 and answer.text().strip(), "slides absent as %s: %d" % (target, answer.status))
    # A form of 10,000 fields: 400, saying why.
    fields = [(b"files", b"demo.ppt", deck)] + [(b"field%d" % index, None, b"x") for index in range(10000)]
    answers, _ = exchange(server.port, form_request("/forms/libreoffice/convert", fields))
    check(answers and answers[0][0] == 400 and b"parts" in answers[0][2], "10,000 fields: %s" % answers[:1])
    # A part whose head never ends, and a form whose boundary is missing.
    body = b"--b\r\nContent-Disposition: form-data; name=\"files\"; filename=\"" + b"a" * 100000
    answers, _ = exchange(server.port, request("POST", "/forms/libreoffice/convert", [
        b"Content-Type: multipart/form-data; boundary=b", b"Content-Length: %d" % len(body)], body))
    check(answers and answers[0][0] == 400 and answers[0][2].strip(), "an endless part head: %s" % answers[:1])
    # A multipart Content-Type on a route that takes the document as it is.
    answers, _ = exchange(server.port, request("PUT", "/tika", [
        b"Content-Type: multipart/form-data; boundary=b", b"Content-Length: %d" % len(deck)], deck))
    check(answers and answers[0][0] == 200, "a multipart Content-Type on /tika: %s" % answers[:1])
    # A property name holding a line break stays well-formed XHTML.
    answer = curl(server.url + "/tika", "-T", str(fixtures.demo_line_break), "-H", "Accept: text/html")
    check(answer.status == 200, "/tika as XHTML: %d" % answer.status)
    names = [meta.get("name") for meta in ElementTree.fromstring(answer.body).iter("{http://www.w3.org/1999/xhtml}meta")]
    check("custom:Pur\npse" in names, "the property's name: %s" % names)
    for route in ("/rmeta", "/rmeta/html"):
        answer = curl(server.url + route, "-T", str(fixtures.demo_line_break))
        check(answer.status == 200, "%s: %d" % (route, answer.status))
        ElementTree.fromstring(answer.json()[0]["X-TIKA:content"])
    # The library's own refusals say what they are.
    for method, path, status in (("OPTIONS", "/tika", 405), ("GET", "/nowhere", 404), ("DELETE", "/meta", 405)):
        answers, _ = exchange(server.port, request(method, path, [b"Connection: close"]))
        check(answers and answers[0][0] == status and answers[0][2].strip(), "%s %s: %s" % (method, path, answers))
    # A body the client does not finish in time, a head it does not finish.
    with socket.create_connection(("127.0.0.1", server.port), timeout=30) as client:
        client.sendall(b"GET /health HTTP/1.1\r\n")
        answers = parse_answers(read_until_closed(client, 45)[0])
        check([answer[0] for answer in answers] == [408], "a head that never ends: %s" % answers)


def check_long_paths(server):
    """Paths as long as a request line may be, on every kind of route: each
    is answered (its route matched in steps, not in stack), and the server goes on."""
    long_part = "a" * 8000
    for path in ("/tika/" + long_part, "/meta/" + long_part, "/rmeta/form/" + long_part,
                 "/mime-types/%s/%s" % (long_part[:4000], long_part[:4000]), "/x" * 4000, "/" + long_part):
        for method in ("PUT", "POST", "GET"):
            answers, _ = exchange(server.port, request(method, path, [b"Content-Length: 4", b"Connection: close"], b"abcd"))
            check(answers and 400 <= answers[0][0] < 500, "%s of a %d-byte path: %s" % (method, len(path), answers[:1]))
    check(curl(server.url + "/health").status == 200, "the server stopped serving after long paths")


def check_connections_past_what_fits(server, sanitized):
    """Far more connections than threads and queue: the excess is refused
    with 503 at once, the server lives on."""
    before = server.rss_kib()
    limit = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (limit[1], limit[1]))
    count = min(1800, limit[1] - 100)
    held = []
    try:
        for _ in range(count):
            client = socket.create_connection(("127.0.0.1", server.port), timeout=10)
            # A head begun and never finished holds its thread.
            client.sendall(b"GET /health HTTP/1.1\r\n")
            held.append(client)
        # Those past the threads and the queue are answered at once; a slow
        # build takes a while to accept them all.
        expected = count - 512 - 1024 - 64
        waiting = list(held)
        refused = 0
        deadline = time.monotonic() + 30
        while refused < expected and time.monotonic() < deadline:
            time.sleep(0.2)
            for client in [client for client in waiting if readable(client)]:
                reply = client.recv(100)
                check(reply.startswith(b"HTTP/1.1 503") or reply == b"", "a held connection got %r" % reply[:40])
                waiting.remove(client)
                refused += 1
        check(server.process.poll() is None, "the server ended under %d connections" % count)
        check(refused >= expected, "%d of %d connections refused" % (refused, count))
    finally:
        for client in held:
            client.close()
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        if curl(server.url + "/health", "--max-time", "5").status == 200:
            # What the connections held is given back; their threads stay, on
            # small stacks (a sanitizer keeps much more for each thread).
            after = server.rss_kib()
            check(sanitized or after < before + 128 * 1024,
                  "RSS %d KiB after %d connections, %d KiB before" % (after, count, before))
            return
        time.sleep(0.5)
    raise Failed("the server does not answer after the connections closed")


def check_out_of_memory(server):
    """Bodies announced that the address space cannot hold: their requests
    fail with 503 and a reason, and the server goes on."""
    clients = []
    statuses = []
    try:
        for _ in range(8):
            client = socket.create_connection(("127.0.0.1", server.port), timeout=30)
            client.sendall(request("PUT", "/tika", [b"Content-Length: %d" % (900 << 20)]))
            clients.append(client)
        waiting = list(clients)
        deadline = time.monotonic() + 30
        while 503 not in statuses and time.monotonic() < deadline:
            time.sleep(0.2)
            for client in [client for client in waiting if readable(client)]:
                waiting.remove(client)
                answers = parse_answers(client.recv(4096))
                if answers:
                    statuses.append(answers[0][0])
                    check(answers[0][0] != 503 or b"memory" in answers[0][2], "503 without its reason: %s" % answers)
    finally:
        for client in clients:
            client.close()
    check(503 in statuses, "no request failed for memory: %s" % statuses)
    check(curl(server.url + "/health").status == 200, "the server does not answer after running out of memory")


def case_hostile(program, fixtures, options):
    """Each way a client could take the server down, as a request: the
    server answers it (4xx, or 503 for what does not fit), goes on, keeps
    its memory, leaves nothing in $TMPDIR and exits 0 on SIGTERM."""
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ, TMPDIR=scratch)
        with Server(program, "--workers", "2", "--max-body", "2M", env=env) as server:
            check(curl(server.url + "/convert?to=pdf", "--data-binary", "@" + fixtures.demo).status == 200, "warm-up")
            warm = server.rss_kib()
            check_smuggling(server.port)
            check_heads_past_their_caps(server)
            check_close_means_close(server, fixtures)
            check_amplification(server, fixtures)
            check_names(server, fixtures)
            check_answers_say_what_they_are(server, fixtures)
            check_long_paths(server)
            time.sleep(0.5)
            after = server.rss_kib()
            check(after < 2 * warm + 64 * 1024, "RSS %d KiB after, %d KiB after warm-up" % (after, warm))
            check(server.process.poll() is None, "the server ended")
        # Under an address-space limit of 4 GiB (the sanitizers reserve more than that).
        space = None if options.sanitized else 4 << 30
        with Server(program, "--workers", "2", "--max-body", "1G", env=env, address_space=space) as server:
            check_connections_past_what_fits(server, options.sanitized)
            if space:
                check_out_of_memory(server)
        check(os.listdir(scratch) == [], "left in $TMPDIR: %s" % os.listdir(scratch))


def case_limits(program, fixtures, _):
    """One worker and many clients at once: beyond the queue, 503 with Retry-After."""
    with Server(program, "--workers", "1") as server:
        with tempfile.TemporaryDirectory() as folder:
            config = Path(folder, "requests")
            lines = []
            for index in range(160):
                if index != 0:
                    # Without it, curl joins every data option into each body.
                    lines.append("next")
                lines += ["silent", "show-error", 'url = "%s/convert?to=png&slides=1"' % server.url, 'data-binary = "@%s"' % fixtures.presentation,
                          'output = "%s/%d.body"' % (folder, index), 'dump-header = "%s/%d.headers"' % (folder, index)]
            config.write_text("\n".join(lines) + "\n")
            subprocess.run(["curl", "-sS", "--parallel", "--parallel-immediate", "--parallel-max", "160",
                            "-K", str(config)], check=True, timeout=300)
            statuses = {}
            for index in range(160):
                headers = Path(folder, "%d.headers" % index).read_text()
                # After the "100 Continue" of the upload, the answer.
                status = int(re.findall(r"^HTTP/1\.1 (\d+)", headers, re.M)[-1])
                statuses[status] = statuses.get(status, 0) + 1
                if status == 503:
                    check(re.search(r"^Retry-After: \d+", headers, re.M | re.I), "a 503 without Retry-After")
                else:
                    check(status == 200 and Path(folder, "%d.body" % index).read_bytes().startswith(b"\x89PNG"),
                          "status %d" % status)
            check(statuses.get(503, 0) > 0 and statuses.get(200, 0) >= 65, "statuses %s" % statuses)
        metrics = curl(server.url + "/metrics").text()
        check(metric(metrics, "ppt95_refused_total") == statuses[503], "/metrics: refused")


def case_stop(program, fixtures, _):
    """SIGTERM under load: every request the server accepted is answered."""
    body = Path(fixtures.presentation).read_bytes()
    outcomes = {"answered": 0, "refused": 0}
    failures = []
    stopping = threading.Event()
    lock = threading.Lock()

    def client(port, route):
        request = (b"%s %s HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: %d\r\n\r\n"
                   % (b"POST" if route.startswith("/convert") else b"PUT", route.encode(), len(body)))
        while True:
            try:
                connection = socket.create_connection(("127.0.0.1", port), timeout=60)
            except ConnectionRefusedError:
                with lock:
                    outcomes["refused"] += 1
                return
            try:
                connection.sendall(request + body)
                reply = b""
                while True:
                    chunk = connection.recv(1 << 16)
                    if not chunk:
                        break
                    reply += chunk
                head, _, content = reply.partition(b"\r\n\r\n")
                good = head.startswith(b"HTTP/1.1 200") and (content == plain if route == "/tika"
                                                            else content.startswith(b"%PDF") and content.rstrip().endswith(b"%%EOF"))
                with lock:
                    if good:
                        outcomes["answered"] += 1
                    else:
                        failures.append("%s: %r" % (route, head[:80]))
            except OSError as error:
                with lock:
                    failures.append("%s: %s after the connection was accepted" % (route, error))
            finally:
                connection.close()

    with Server(program, "--workers", "2") as server:
        plain = curl(server.url + "/tika", "-T", fixtures.presentation).body
        threads = [threading.Thread(target=client, args=(server.port, route))
                   for route in ["/tika"] * 6 + ["/convert?to=pdf"] * 2]
        for thread in threads:
            thread.start()
        time.sleep(2)
        answered_before = outcomes["answered"]
        server.stop()
        stopping.set()
        for thread in threads:
            thread.join(timeout=120)
    check(not failures, "requests lost on SIGTERM: %s" % failures[:5])
    check(answered_before > 0 and outcomes["refused"] == len(threads), "outcomes %s" % outcomes)


def hey(url, body, requests, clients):
    """Runs hey; the count of each status."""
    output = run("hey", "-n", str(requests), "-c", str(clients), "-m", "PUT", "-D", body, "-t", "120", url,
                 timeout=900).decode()
    section = output.split("Status code distribution:", 1)
    check(len(section) == 2, "hey gave no statuses:\n" + output)
    statuses = {int(code): int(count) for code, count in re.findall(r"\[(\d+)\]\s+(\d+) responses", section[1])}
    errors = output.split("Error distribution:", 1)
    check(len(errors) == 1, "hey met errors:\n" + (errors[1] if len(errors) > 1 else ""))
    return statuses


def case_load(program, fixtures, requests):
    """32 clients, the real presentation and damaged copies: zero 5xx, every
    damaged copy failed (422, or listed by /rmeta), and memory back to its
    level after warm-up."""
    # hey sends a whole number of requests per client; a quarter of the
    # clients send damaged copies.
    each = max(requests // 32, 1)
    requests = 32 * each
    damaged_share = 8 * each
    runs = [("/tika", fixtures.presentation, 24 * each, 24, 200),
            ("/tika", fixtures.damaged[0], 4 * each, 4, 422),
            # Listed with its exception, as a document that does not parse is there.
            ("/rmeta/text", fixtures.damaged[1], 4 * each, 4, 200)]
    with Server(program) as server:
        # Warm-up: long enough for every connection thread and arena to have held a document.
        hey(server.url + "/tika", fixtures.presentation, 3200, 32)
        # An idle server gives back what a burst left; both readings follow a pause.
        time.sleep(0.5)
        warm = server.rss_kib()
        results = [None] * len(runs)

        def load(index, route, body, count, clients):
            results[index] = hey(server.url + route, body, count, clients)

        threads = [threading.Thread(target=load, args=(index, route, body, count, clients))
                   for index, (route, body, count, clients, _) in enumerate(runs)]
        started = time.monotonic()
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        seconds = time.monotonic() - started
        time.sleep(0.5)
        after = server.rss_kib()
        for (route, body, count, _, status), result in zip(runs, results):
            check(result == {status: count}, "%s of %s: %s, not %d x %d" % (route, body, result, count, status))
        check(after <= 1.5 * warm, "RSS %d KiB after the load, %d KiB after warm-up" % (after, warm))
        metrics = curl(server.url + "/metrics").text()
        check(metric(metrics, "ppt95_document_failures_total", '{failure="damaged"}') == damaged_share,
              "/metrics: damaged failures")
    print("load: %d requests in %.1f s (%.0f per second); RSS %d KiB after warm-up, %d KiB after"
          % (requests, seconds, requests / seconds, warm, after))


# The requests of the extraction interface's documentation, as it writes
# them (its sample files replaced by the presentation), with what each must
# answer: status, media type and a check of the body.
DOCUMENTED = [
    ("curl -X GET {url}/tika", 200, "text/plain", lambda a, d: b"Please PUT" in a.body),
    ("curl -X PUT --data-binary @{deck} {url}/tika --header 'Content-type: application/vnd.ms-powerpoint'",
     200, "text/plain", lambda a, d: text_lines(a.body) == d["lines"]),
    ("curl -T {deck} {url}/tika --header 'Accept: text/html'", 200, "text/html",
     lambda a, d: check_slide_show(a.body, "html") is not None),
    ("curl -T {deck} {url}/tika --header 'Accept: text/plain'", 200, "text/plain", lambda a, d: text_lines(a.body) == d["lines"]),
    ("curl -T {deck} {url}/tika --header 'Accept: text/xml'", 200, "text/xml",
     lambda a, d: check_slide_show(a.body, "xml") is not None),
    ("curl -T {deck} {url}/tika --header 'Accept: application/json'", 200, "application/json",
     lambda a, d: check_slide_show(a.json()["X-TIKA:content"], "json") is not None),
    ("curl -T {deck} {url}/tika --header 'X-Tika-OCRLanguage: eng'", 200, "text/plain", lambda a, d: text_lines(a.body) == d["lines"]),
    ("curl -T {deck} {url}/tika --header 'X-Tika-PDFOcrStrategy: no_ocr'", 200, "text/plain", None),
    ("curl -T {deck} {url}/tika --header 'Content-Disposition: attachment; filename=PPT95.ppt' --header 'Accept: application/json'",
     200, "application/json", lambda a, d: a.json()["resourceName"] == "PPT95.ppt"),
    ("curl -T {deck} {url}/tika --header 'File-Name: PPT95.ppt' --header 'Accept: application/json'",
     200, "application/json", lambda a, d: a.json()["resourceName"] == "PPT95.ppt"),
    ("curl -T {deck} {url}/tika/text", 200, "application/json",
     lambda a, d: text_lines(a.json()["X-TIKA:content"].encode())[1:] == d["lines"]),
    ("curl -T {deck} {url}/tika/html", 200, "application/json",
     lambda a, d: check_slide_show(a.json()["X-TIKA:content"], "tika/html") is not None),
    ("curl -T {deck} {url}/tika/xml", 200, "application/json",
     lambda a, d: a.json()["X-TIKA:content"].startswith("<?xml")),
    ("curl -T {deck} {url}/tika/json", 200, "application/json",
     lambda a, d: a.json()["X-TIKA:content"].startswith("<?xml")),
    ("curl -T {deck} {url}/tika/body", 200, "application/json",
     lambda a, d: text_lines(a.json()["X-TIKA:content"].encode()) == d["lines"]),
    ("curl -T {deck} {url}/tika/ignore", 200, "application/json",
     lambda a, d: "X-TIKA:content" not in a.json() and a.json()["meta:slide-count"] == "42"),
    ("curl -F upload=@{deck} {url}/tika/form", 200, "text/plain", lambda a, d: text_lines(a.body) == d["lines"]),
    ("curl -F upload=@{deck} {url}/tika/form --header 'Accept: text/html'", 200, "text/html",
     lambda a, d: check_slide_show(a.body, "form") is not None),
    ("curl -F upload=@{deck} {url}/tika/formtext", 200, "application/json",
     lambda a, d: a.json()["resourceName"] == "PPT95.ppt" and "XML, HTML and All That" in a.json()["X-TIKA:content"]),
    ("curl -T {deck} {url}/tika/main", 200, "text/plain", lambda a, d: text_lines(a.body) == d["lines"]),
    ("curl -F upload=@{deck} {url}/tika/form/main", 200, "text/plain", lambda a, d: text_lines(a.body) == d["lines"]),
    ("curl -T {deck} {url}/meta", 200, "text/csv",
     lambda a, d: read_csv(a.body)["meta:slide-count"] == ["42"] and read_csv(a.body)["X-TIKA:Parsed-By"][0] == "ppt95"),
    ("curl -T {deck} {url}/meta --header 'Accept: text/csv'", 200, "text/csv",
     lambda a, d: read_csv(a.body)["dc:title"] == ["An XML Introduction"]),
    ("curl -T {deck} {url}/meta --header 'Accept: application/json'", 200, "application/json",
     lambda a, d: a.json()["dc:creator"] == "Ian S. Graham"),
    ("curl -T {deck} {url}/meta --header 'Accept: application/rdf+xml'", 200, "application/rdf+xml",
     lambda a, d: ElementTree.fromstring(a.body).find(".//{http://purl.org/dc/elements/1.1/}title//"
                                                     "{http://www.w3.org/1999/02/22-rdf-syntax-ns#}li").text
     == "An XML Introduction"),
    ("curl -T {deck} {url}/meta/dc:title --header 'Accept: text/plain'", 200, "text/plain",
     lambda a, d: a.body == b"An XML Introduction"),
    ("curl -T {deck} {url}/meta/Content-Type --header 'Accept: application/json'", 200, "application/json",
     lambda a, d: a.json() == {"Content-Type": PPT_TYPE}),
    ("curl -T {deck} {url}/meta/meta:page-count", 200, "text/csv", lambda a, d: a.body == b'"meta:page-count","42"\n'),
    ("curl -T {deck} {url}/meta/Author", 404, "text/plain", None),
    ("curl -F upload=@{deck} {url}/meta/form", 200, "text/csv", lambda a, d: read_csv(a.body)["resourceName"] == ["PPT95.ppt"]),
    ("curl -F upload=@{deck} {url}/meta/form --header 'Accept: application/json'", 200, "application/json",
     lambda a, d: a.json()["meta:slide-count"] == "42"),
    ("curl -X PUT --upload-file {deck} {url}/detect/stream --header 'Content-Disposition: attachment; filename=PPT95.ppt'",
     200, "text/plain", lambda a, d: a.body == PPT_TYPE.encode()),
    ("curl -X PUT --data-binary @{deck} {url}/detect/stream", 200, "text/plain", lambda a, d: a.body == PPT_TYPE.encode()),
    ("curl -X GET {url}/mime-types", 200, "text/html", lambda a, d: PPT_TYPE.encode() in a.body),
    ("curl -X GET {url}/mime-types --header 'Accept: application/json'", 200, "application/json",
     lambda a, d: "parser" in a.json()[PPT_TYPE]),
    ("curl -X GET {url}/mime-types/application/vnd.ms-powerpoint --header 'Accept: application/json'", 200,
     "application/json", lambda a, d: a.json()["type"] == PPT_TYPE),
    ("curl -X GET {url}/detectors", 200, "text/html", None),
    ("curl -X GET {url}/detectors --header 'Accept: application/json'", 200, "application/json", lambda a, d: "name" in a.json()),
    ("curl -X GET {url}/parsers", 200, "text/html", None),
    ("curl -X GET {url}/parsers --header 'Accept: text/plain'", 200, "text/plain", None),
    ("curl -X GET {url}/parsers/details --header 'Accept: application/json'", 200, "application/json",
     lambda a, d: PPT_TYPE in a.json()["children"][0]["supportedTypes"]),
    ("curl -X PUT --data-binary @{deck} {url}/unpack", 200, "application/zip",
     lambda a, d: archive_files(a.body, "zip") == d["pictures"]),
    ("curl -T {deck} {url}/unpack -H 'Accept: application/x-tar'", 200, "application/x-tar",
     lambda a, d: archive_files(a.body, "tar") == d["pictures"]),
    ("curl -T {deck} {url}/unpack/all", 200, "application/zip",
     lambda a, d: {"__TEXT__", "__METADATA__"} <= set(archive_files(a.body, "zip"))),
    ("curl -T {deck} {url}/unpack --header 'unpackMaxBytes: 1000'", 422, "text/plain", None),
    ("curl -T {deck} {url}/rmeta", 200, "application/json", lambda a, d: len(a.json()) == 1 + len(d["pictures"])),
    ("curl -T {deck} {url}/rmeta/text", 200, "application/json", lambda a, d: len(a.json()) == 1 + len(d["pictures"])),
    ("curl -T {deck} {url}/rmeta/ignore", 200, "application/json",
     lambda a, d: all("X-TIKA:content" not in entry for entry in a.json())),
    ("curl -F upload=@{deck} {url}/rmeta/form", 200, "application/json",
     lambda a, d: a.json()[0]["resourceName"] == "PPT95.ppt"),
    ("curl -F upload=@{deck} {url}/rmeta/form/text", 200, "application/json",
     lambda a, d: text_lines(a.json()[0]["X-TIKA:content"].encode())[1:] == d["lines"]),
    ("curl -T {deck} --header 'maxEmbeddedResources: 0' {url}/rmeta", 200, "application/json",
     lambda a, d: len(a.json()) == 1 and a.json()[0]["X-TIKA:EXCEPTION:embedded_resource_limit_reached"] == "true"),
    ("curl -T {deck} --header 'X-Tika-Skip-Embedded: true' {url}/rmeta", 200, "application/json", lambda a, d: len(a.json()) == 1),
    ("curl -T {deck} --header 'writeLimit: 1000' {url}/rmeta/text", 200, "application/json",
     lambda a, d: len(a.json()[0]["X-TIKA:content"]) == 1000 and a.json()[0]["X-TIKA:EXCEPTION:write_limit_reached"] == "true"),
    ("curl -T {deck} --header 'meta_project: archive' --header 'Accept: application/json' {url}/meta", 200,
     "application/json", lambda a, d: a.json()["project"] == "archive"),
    ("curl -X GET {url}/version", 200, "text/plain", lambda a, d: a.body.startswith(b"ppt95 ")),
]


def case_documented(program, fixtures, _):
    """The documentation's requests, each as written, against the server."""
    expected = {"lines": text_lines(run(program, "text", fixtures.presentation)),
                "pictures": picture_names(program, fixtures.presentation)}
    with Server(program, "--workers", "2") as server:
        for line, status, media_type, body_check in DOCUMENTED:
            arguments = shlex.split(line.format(url=server.url, deck=fixtures.presentation))
            check(arguments[0] == "curl", line)
            answer = curl_arguments(arguments[1:])
            check(answer.status == status and answer.header("content-type").startswith(media_type),
                  "%s: %d %s" % (line, answer.status, answer.header("content-type")))
            try:
                good = body_check is None or body_check(answer, expected)
            except (KeyError, IndexError, TypeError, ValueError, Failed) as error:
                good, line = False, "%s (%r)" % (line, error)
            check(good, "%s: %r" % (line, answer.body[:300]))
        # An unknown route is refused before its body is read, even one over the limit.
        for path in ("/meta/dc:title/more", "/tika/text/more", "/nowhere"):
            answers, _ = exchange(server.port, request("PUT", path, [b"Content-Length: %d" % (1 << 40)]))
            check(answers and answers[0][0] == 404, "PUT %s of 1 TiB: %s" % (path, answers[:1]))
        answers, _ = exchange(server.port, request("GET", "/meta", [b"Content-Length: %d" % (1 << 40)]))
        check(answers and answers[0][0] in (405, 413), "GET /meta of 1 TiB: %s" % answers[:1])


CASES = {"documented": case_documented, "routes": case_routes, "faults": case_faults, "hostile": case_hostile, "limits": case_limits, "stop": case_stop, "load": case_load}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("program")
    parser.add_argument("presentation")
    parser.add_argument("--requests", type=int, default=20000)
    parser.add_argument("--sanitized", action="store_true")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        try:
            fixtures = Fixtures(arguments.program, arguments.presentation, folder)
            CASES[arguments.case](arguments.program, fixtures,
                                  arguments if arguments.case == "hostile" else arguments.requests)
        except Failed as failure:
            print("FAILED: %s" % failure, file=sys.stderr)
            return 1
    print("%s: passed" % arguments.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
