// The conversion server's two most used JavaScript clients, as their READMEs
// use them, against ppt95 serve on loopback: each converts the real
// presentation merged and not, with page ranges and PDF/A, and the PDFs are
// read back with poppler (pages, text, the PDF/A part declared).
//
// usage: node conversion_clients_test.mjs CLIENTS PPT95 PRESENTATION
// CLIENTS: the folder the clients are installed in (scripts/install-node-packages).

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const [clients, program, presentation] = process.argv.slice(2);
if (!presentation) {
  console.error('usage: node conversion_clients_test.mjs CLIENTS PPT95 PRESENTATION');
  process.exit(2);
}
const require = createRequire(path.join(path.resolve(clients), 'package.json'));
const { Chromiumly, LibreOffice, PdfFormat, System } = require('chromiumly');
const got = require('gotenberg-js-client');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ppt95-clients-'));
const demo = path.join(scratch, 'demo.ppt');
execFileSync(path.join(path.dirname(program), 'ppt95-demo'), ['--write-demo', demo], { stdio: 'ignore' });

// ---- Reading PDFs back ------------------------------------------------------

let written = 0;
function saved(bytes, extension = '.pdf') {
  const file = path.join(scratch, `answer-${++written}${extension}`);
  fs.writeFileSync(file, bytes);
  return file;
}

// The text of each page, as pdftotext separates them.
function pageTexts(file) {
  const pages = Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [file]).toString())[1]);
  const text = execFileSync('pdftotext', ['-layout', file, '-']).toString().split('\f').slice(0, pages);
  assert.equal(text.length, pages, `${file}: pdftotext gave ${text.length} pages of ${pages}`);
  return text;
}

function archivalPart(file) {
  const xmp = execFileSync('pdfinfo', ['-meta', file]).toString();
  const part = /<pdfaid:part>(\d)<\/pdfaid:part>/.exec(xmp);
  const conformance = /<pdfaid:conformance>([AB])<\/pdfaid:conformance>/.exec(xmp);
  return part ? `PDF/A-${part[1]}${(conformance ? conformance[1] : '?').toLowerCase()}` : 'none';
}

function zipEntries(file) {
  return execFileSync('zipinfo', ['-1', file]).toString().split('\n').filter(Boolean).sort();
}

function unzipped(file, entry) {
  return saved(execFileSync('unzip', ['-p', file, entry], { maxBuffer: 1 << 28 }));
}

async function streamed(stream) {
  const chunks = [];
  for await (const chunk of stream) chunks.push(chunk);
  return Buffer.concat(chunks);
}

// The command's own PDF of each deck, page by page: what every answer is held to.
function reference(deck) {
  return pageTexts(saved(execFileSync(program, ['convert', '-q', '--to', 'pdf', '-o', '-', deck], { maxBuffer: 1 << 28 })));
}
const expected = { [presentation]: reference(presentation), [demo]: reference(demo) };

// `file` holds the pages `from`..`to` of each deck in turn.
function checkPages(file, decks, from, to, what) {
  const pages = pageTexts(file);
  const wanted = decks.flatMap((deck) => expected[deck].slice(from - 1, to ?? expected[deck].length));
  assert.equal(pages.length, wanted.length, `${what}: ${pages.length} pages, not ${wanted.length}`);
  pages.forEach((text, index) => assert.equal(text, wanted[index], `${what}: page ${index + 1} differs`));
}

// ---- The server -------------------------------------------------------------

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(program, ['serve', '--listen', '127.0.0.1:0', '--workers', '2'], {
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let log = '';
    server.stderr.on('data', (data) => {
      log += data;
      const found = /listening on (127\.0\.0\.1:\d+)/.exec(log);
      if (found && !server.url) {
        server.url = `http://${found[1]}`;
        resolve(server);
      }
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code}) before it listened: ${log}`)));
  });
}

function stopServer(server) {
  return new Promise((resolve, reject) => {
    server.removeAllListeners('exit');
    server.on('exit', (code, signal) =>
      code === 0 ? resolve() : reject(new Error(`the server ended with ${code ?? signal} after SIGTERM`)));
    server.kill('SIGTERM');
  });
}

// ---- chromiumly -------------------------------------------------------------

// A path as its README gives one; where Node cannot open a file as a Blob
// (before 19.8, Debian 12's 18), its bytes.
const deckFile = (file) => (fs.openAsBlob ? file : { data: fs.readFileSync(file), ext: 'ppt' });

async function chromiumly(url) {
  Chromiumly.configure({ endpoint: url });

  const health = JSON.parse((await System.getHealth('health-check')).toString());
  assert.equal(health.status, 'up');
  assert.equal(health.details.libreoffice.status, 'up');

  checkPages(saved(await LibreOffice.convert({ files: [deckFile(presentation)] })), [presentation], 1, undefined, 'chromiumly, one deck');

  // The files are sent in whatever order their reads end, as file01.ppt, file02.ppt: merged by name.
  const merged = saved(await LibreOffice.convert({
    files: [deckFile(presentation), deckFile(demo)], merge: true, properties: { nativePageRanges: { from: 2, to: 4 } },
  }));
  checkPages(merged, [presentation, demo], 2, 4, 'chromiumly, merged with page ranges');
  assert.equal(archivalPart(merged), 'none');

  const zip = saved(await LibreOffice.convert({
    files: [deckFile(presentation), deckFile(demo)], properties: { nativePageRanges: { from: 1, to: 2 } }, pdfa: PdfFormat.A_2b,
  }), '.zip');
  assert.deepEqual(zipEntries(zip), ['file01.ppt.pdf', 'file02.ppt.pdf']);
  for (const [entry, deck] of [['file01.ppt.pdf', presentation], ['file02.ppt.pdf', demo]]) {
    const file = unzipped(zip, entry);
    checkPages(file, [deck], 1, 2, `chromiumly, ${entry} of the ZIP`);
    assert.equal(archivalPart(file), 'PDF/A-2b', entry);
  }

  for (const [level, decks] of [[PdfFormat.A_2b, [presentation, demo]], [PdfFormat.A_3b, [presentation, demo]],
                                [PdfFormat.A_3b, [presentation]]]) {
    const file = saved(await LibreOffice.convert({
      files: decks.map(deckFile), merge: true, pdfa: level, properties: { nativePageRanges: { from: 5, to: 7 } },
    }));
    checkPages(file, decks, 5, 7, `chromiumly, ${level} of ${decks.length} merged`);
    assert.equal(archivalPart(file), level, `chromiumly, ${level} of ${decks.length}`);
  }

  // A PDF/A-3b carries files: attached, associated with the document.
  const invoice = path.join(scratch, 'invoice.xml');
  fs.writeFileSync(invoice, '<invoice/>');
  const attached = saved(await LibreOffice.convert({
    files: [deckFile(demo)], pdfa: PdfFormat.A_3b, embeds: [fs.openAsBlob ? invoice : fs.createReadStream(invoice)],
  }));
  checkPages(attached, [demo], 1, undefined, 'chromiumly, PDF/A-3b with a file');
  assert.equal(archivalPart(attached), 'PDF/A-3b');
  const listed = execFileSync('pdfdetach', ['-list', attached]).toString();
  assert.match(listed, new RegExp(`^1 embedded files\n1: ${fs.openAsBlob ? 'invoice\\.xml' : 'file1'}$`, 'm'), listed);
  const detached = path.join(scratch, 'detached.xml');
  execFileSync('pdfdetach', ['-save', '1', '-o', detached, attached]);
  assert.equal(fs.readFileSync(detached, 'utf8'), '<invoice/>');

  await assert.rejects(LibreOffice.convert({ files: [deckFile(presentation)], pdfa: PdfFormat.A_1b }),
                       (error) => /Status: 400/.test(error.message) && /PDF\/A-2b and PDF\/A-3b/.test(error.message));
}

// The headers chromiumly sends, read back with Node's own fetch: chromiumly
// hands over the body only.
async function outputHeaders(url) {
  const form = new FormData();
  form.append('files', new Blob([fs.readFileSync(demo)]), 'demo.ppt');
  form.append('merge', 'true');
  const headers = { 'Gotenberg-Output-Filename': 'quarterly', 'Gotenberg-Trace': 'trace-7' };
  const answer = await fetch(`${url}/forms/libreoffice/convert`, { method: 'POST', body: form, headers });
  assert.equal(answer.status, 200);
  assert.equal(answer.headers.get('content-disposition'), 'attachment; filename="quarterly.pdf"');
  assert.equal(answer.headers.get('gotenberg-trace'), 'trace-7');
  checkPages(saved(Buffer.from(await answer.arrayBuffer())), [demo], 1, undefined, 'fetch, named');
  const unnamed = await fetch(`${url}/health`);
  assert.match(unnamed.headers.get('gotenberg-trace'), /^[0-9a-f]{8}-[0-9a-f]{4}-4/);
}

// ---- gotenberg-js-client ----------------------------------------------------

async function gotenbergJsClient(url) {
  await got.pipe(got.gotenberg(url), got.ping, got.please)();

  // The README's office pipeline: the older route, which always merges; the form goes in chunks.
  const toPdf = got.pipe(got.gotenberg(url), got.convert, got.office, got.set(got.filename('deck.pdf'), got.range('3-5')),
                         got.please);
  const merged = saved(await streamed(await toPdf({ 'b-demo.ppt': `file://${demo}`, 'a-real.ppt': `file://${presentation}` })));
  checkPages(merged, [presentation, demo], 3, 5, 'gotenberg-js-client, /convert/office');

  checkPages(saved(await streamed(await toPdf(`file://${presentation}`))), [presentation], 3, 5,
             'gotenberg-js-client, one file');

  const bad = got.pipe(got.gotenberg(url), got.convert, got.office, got.set(got.range('x')), got.please);
  await assert.rejects(bad(`file://${presentation}`), (error) => /^400 .*\(slides=x: /.test(error.message));

  // Its README's way to the current route: the URL adjusted and the fields set.
  const current = (fields) => got.pipe(got.gotenberg(url), got.convert, got.office,
                                       got.adjust({ url: `${url}/forms/libreoffice/convert` }), got.set(fields), got.please);
  const zip = saved(await streamed(await current({ nativePageRanges: '1-3' })({ 'real.ppt': `file://${presentation}`,
                                                                                'demo.ppt': `file://${demo}` })), '.zip');
  assert.deepEqual(zipEntries(zip), ['demo.ppt.pdf', 'real.ppt.pdf']);
  checkPages(unzipped(zip, 'real.ppt.pdf'), [presentation], 1, 3, 'gotenberg-js-client, ZIP entry');

  const archival = saved(await streamed(await current({ merge: true, pdfa: 'PDF/A-3b', nativePageRanges: '8-10' })(
    { 'real.ppt': `file://${presentation}`, 'demo.ppt': `file://${demo}` })));
  checkPages(archival, [demo, presentation], 8, 10, 'gotenberg-js-client, PDF/A-3b merged');
  assert.equal(archivalPart(archival), 'PDF/A-3b');
}

// ---- Running ----------------------------------------------------------------

const server = await startServer();
try {
  await chromiumly(server.url);
  await outputHeaders(server.url);
  await gotenbergJsClient(server.url);
  await stopServer(server);
  console.log('conversion clients: passed');
} catch (error) {
  server.kill('SIGKILL');
  console.error(`FAILED: ${error.stack || error}`);
  process.exitCode = 1;
} finally {
  fs.rmSync(scratch, { recursive: true, force: true });
}
