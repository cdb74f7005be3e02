#!/usr/bin/python3
"""ppt95 serve driven by real clients over loopback: curl for every route,
raw sockets for slow, idle and vanishing clients, hey for load.

usage: serve_test.py CASE PPT95 PRESENTATION [--requests N]
CASE: routes, faults, limits, stop or load. PPT95 is the ppt95 program;
PRESENTATION the real presentation. Damaged copies are made on the fly.
"""

import argparse
import json
import os
import re
import signal
import socket
import subprocess
import sys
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

    def __init__(self, program, *options):
        self.process = subprocess.Popen([program, "serve", "--listen", "127.0.0.1:0", *options],
                                        stderr=subprocess.PIPE, text=True)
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
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers
        self.body = body

    def header(self, name):
        return self.headers.get(name.lower(), "")

    def text(self):
        return self.body.decode("utf-8")

    def json(self):
        return json.loads(self.body)


def curl(url, *options):
    """One request with curl: its status, headers (lower-case names) and body."""
    with tempfile.TemporaryDirectory() as folder:
        body_file = os.path.join(folder, "body")
        header_file = os.path.join(folder, "headers")
        result = subprocess.run(["curl", "-sS", "-o", body_file, "-D", header_file, "-w", "%{http_code}",
                                 *options, url], capture_output=True, text=True, timeout=120)
        check(result.returncode == 0, "curl %s failed: %s" % (url, result.stderr))
        headers = {}
        for line in Path(header_file).read_text(errors="replace").splitlines()[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        body = Path(body_file).read_bytes() if os.path.exists(body_file) else b""
        return Answer(int(result.stdout), headers, body)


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

    def __init__(self, presentation, folder):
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
        self.text_file = self.folder / "notes.txt"
        self.text_file.write_text("not a presentation\n")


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


def metric(text, name, labels=""):
    found = re.search("^" + re.escape(name + labels) + r" (\S+)$", text, re.M)
    return float(found.group(1)) if found else 0.0


def case_routes(program, fixtures, _):
    presentation = fixtures.presentation
    plain = run(program, "text", presentation)
    with Server(program, "--workers", "2") as server:
        url = server.url
        answer = curl(url + "/tika", "-T", presentation)
        check(answer.status == 200 and answer.body == plain, "/tika: the text differs from ppt95 text")
        check(answer.header("content-type").startswith("text/plain"), "/tika: not text/plain")

        answer = curl(url + "/tika", "-T", presentation, "-H", "Accept: text/html")
        check(answer.status == 200 and "html" in answer.header("content-type"), "/tika as XHTML: %d" % answer.status)
        xhtml = ElementTree.fromstring(answer.body)
        namespace = {"x": "http://www.w3.org/1999/xhtml"}
        slides = xhtml.findall(".//x:body/x:div[@class='slide']", namespace)
        check(len(slides) == 42, "/tika as XHTML: %d slide divs" % len(slides))
        check(slides[0].find("x:p", namespace).text == "XML, HTML and All That", "/tika as XHTML: first paragraph")

        for route, content in (("/rmeta", "xhtml"), ("/rmeta/text", "text")):
            answer = curl(url + route, "-T", presentation)
            check(answer.status == 200 and answer.header("content-type").startswith("application/json"),
                  route + ": %d" % answer.status)
            array = answer.json()
            check(isinstance(array, list) and len(array) == 1, route + ": not an array of one object")
            check_metadata(array[0], route)
            body = array[0].get("X-TIKA:content", "")
            if content == "text":
                check(body.encode() == plain, route + ": X-TIKA:content differs from ppt95 text")
            else:
                check(len(ElementTree.fromstring(body).findall(".//x:div[@class='slide']", namespace)) == 42,
                      route + ": X-TIKA:content is not the XHTML")

        answer = curl(url + "/meta", "-T", presentation)
        check(answer.status == 200, "/meta: %d" % answer.status)
        check_metadata(answer.json(), "/meta")
        check("X-TIKA:content" not in answer.json(), "/meta: holds the content")

        for path, media_type in ((presentation, PPT_TYPE), (str(fixtures.text_file), "text/plain")):
            answer = curl(url + "/detect/stream", "-T", path)
            check(answer.status == 200 and answer.text() == media_type, "/detect/stream of %s: %r" % (path, answer.body))

        answer = curl(url + "/unpack", "-T", presentation)
        check(answer.status == 200 and answer.header("content-type") == "application/zip", "/unpack: %d" % answer.status)
        with tempfile.TemporaryDirectory() as folder:
            run(program, "extract", "-q", "-o", folder, presentation)
            with zipfile.ZipFile(__import__("io").BytesIO(answer.body)) as archive:
                names = sorted(archive.namelist())
                check(names == sorted(os.listdir(folder)), "/unpack: %s" % names)
                for name in names:
                    check(archive.read(name) == Path(folder, name).read_bytes(), "/unpack: %s differs" % name)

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
            check(sorted(archive.namelist()) == ["PPT95-2.pdf", "PPT95.pdf"], "two files: %s" % archive.namelist())
            check(pdf_pages_and_text(archive.read("PPT95-2.pdf")) == (pages, text), "two files: the second PDF")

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
        check(metric(text, "ppt95_requests_total", '{route="/tika",status="200"}') == 3, "/metrics: /tika 200 count")
        check(metric(text, "ppt95_documents_total", '{grade="done"}') > 0, "/metrics: documents done")
        check(metric(text, "ppt95_received_bytes_total") >= 2 * os.path.getsize(presentation), "/metrics: bytes in")
        check('ppt95_request_duration_seconds_bucket{route="/tika",le="+Inf"} 3' in text, "/metrics: histogram")
        check(metric(text, "ppt95_in_flight_requests") == 1, "/metrics: in flight (this request)")


def case_faults(program, fixtures, _):
    with Server(program, "--workers", "2") as server:
        url = server.url
        answer = curl(url + "/tika", "-T", str(fixtures.text_file))
        check(answer.status == 415, "not a presentation: %d" % answer.status)
        for route in ("/tika", "/meta", "/rmeta", "/unpack", "/convert?to=pdf"):
            for damaged in fixtures.damaged:
                method = ["--data-binary", "@" + damaged] if route.startswith("/convert") else ["-T", damaged]
                answer = curl(url + route, *method)
                check(answer.status == 422, "%s of %s: %d" % (route, damaged, answer.status))
                check(answer.header("x-ppt95-failure") == "damaged", "%s: failure %r" % (route, answer.header("x-ppt95-failure")))
        damaged = fixtures.damaged[0]
        answer = curl(url + "/forms/libreoffice/convert", "-F", "files=@" + fixtures.presentation, "-F", "files=@" + damaged)
        check(answer.status == 422 and os.path.basename(damaged) in answer.text(), "a form with a damaged file: %d" % answer.status)
        check(curl(url + "/tika", "-X", "PUT", "--data-binary", "").status == 400, "an empty body is not 400")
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
        check(answer.status == 411, "a chunked form: %d" % answer.status)

    with tempfile.TemporaryDirectory() as folder:
        token_file = Path(folder, "token")
        token_file.write_text("letmein\n")
        with Server(program, "--token", str(token_file)) as server:
            for options, status in (([], 401), (["-H", "Authorization: Bearer wrong"], 401),
                                    (["-H", "Authorization: Bearer letmeinX"], 401),
                                    (["-H", "Authorization: Bearer letmein"], 200)):
                for route in ("/tika", "/health"):
                    method = ["-T", fixtures.presentation] if route == "/tika" else []
                    answer = curl(server.url + route, *method, *options)
                    check(answer.status == status, "%s with %s: %d" % (route, options, answer.status))
                    if status == 401:
                        check(answer.header("www-authenticate").startswith("Bearer"), "401 without WWW-Authenticate")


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
    plain = run(program, "text", fixtures.presentation)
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
    damaged copy 422, and memory back to its level after warm-up."""
    # hey sends a whole number of requests per client; a quarter of the
    # clients send damaged copies.
    each = max(requests // 32, 1)
    requests = 32 * each
    damaged_share = 8 * each
    runs = [("/tika", fixtures.presentation, 24 * each, 24, 200),
            ("/tika", fixtures.damaged[0], 4 * each, 4, 422),
            ("/rmeta/text", fixtures.damaged[1], 4 * each, 4, 422)]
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


CASES = {"routes": case_routes, "faults": case_faults, "limits": case_limits, "stop": case_stop, "load": case_load}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("program")
    parser.add_argument("presentation")
    parser.add_argument("--requests", type=int, default=20000)
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        try:
            CASES[arguments.case](arguments.program, Fixtures(arguments.presentation, folder), arguments.requests)
        except Failed as failure:
            print("FAILED: %s" % failure, file=sys.stderr)
            return 1
    print("%s: passed" % arguments.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
