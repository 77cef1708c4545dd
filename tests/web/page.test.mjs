// The browser page, driven in headless Chromium as a user drives it, against veltrano-cli:
// what the page shows and every file it hands out must be what the command line gives for
// the same input.
//
//   node tests/web/page.test.mjs --page build/web/veltrano.html --cli build/bin/veltrano-cli \
//     --nsf-dir build/example [--screenshot docs/web-page.png]
//   node tests/web/page.test.mjs PAGE CLI NSF_DIR [SCREENSHOT]
//
// The same from the environment: VELTRANO_PAGE, VELTRANO_CLI, VELTRANO_NSF_DIR,
// VELTRANO_SCREENSHOT; CHROMIUM names the browser (default: chromium on PATH).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
// The page's own npm packages: web/ installs them with npm ci.
const webRequire = createRequire(path.join(root, 'web/package.json'));
const { unzipSync, zipSync } = webRequire('fflate');
const { compileGrammars, startState, tokenizeLine } = await import(
  pathToFileURL(path.join(root, 'web/page/textmate.js')).href
);

// Options by name, or in this order without names: PAGE CLI NSF_DIR [SCREENSHOT].
const NAMED = ['page', 'cli', 'nsf-dir', 'screenshot'];
const positional = [];
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (NAMED.includes(a.replace(/^--/, '')) && a.startsWith('--')) i++;
  else if (!a.startsWith('--')) positional.push(a);
}
function option(name, env, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  if (i >= 0 && i + 1 < process.argv.length) return process.argv[i + 1];
  const at = NAMED.indexOf(name);
  if (positional[at] !== undefined) return positional[at];
  return process.env[env] || fallback;
}


const pagePath = path.resolve(option('page', 'VELTRANO_PAGE', path.join(root, 'build/web/veltrano.html')));
const cliPath = path.resolve(option('cli', 'VELTRANO_CLI', path.join(root, 'build/bin/veltrano-cli')));
const nsfDir = path.resolve(option('nsf-dir', 'VELTRANO_NSF_DIR', path.join(root, 'build/example')));
const screenshotPath = option('screenshot', 'VELTRANO_SCREENSHOT', '');
const { chromiumPath, launchHeadless } = await import(pathToFileURL(path.join(root, 'web/headless.mjs')).href);
const browserPath = chromiumPath();

for (const [what, p] of [['the page', pagePath], ['veltrano-cli', cliPath], ['the NSF folder', nsfDir]]) {
  if (!fs.existsSync(p)) {
    console.error(`page.test.mjs: ${what} is not at ${p}`);
    process.exit(2);
  }
}
if (!browserPath) {
  console.error('page.test.mjs: no chromium on PATH; set CHROMIUM to the browser');
  process.exit(2);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrano-page-'));
const nsfFiles = fs
  .readdirSync(nsfDir)
  .filter((n) => /\.nsf$/i.test(n))
  .sort()
  .map((n) => path.join(nsfDir, n));

function cli(args, cwd = work) {
  const r = spawnSync(cliPath, args, { cwd, encoding: 'utf8' });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}
function cliOk(args, cwd) {
  const r = cli(args, cwd);
  assert.equal(r.status, 0, `veltrano-cli ${args.join(' ')} failed: ${r.stderr}`);
  return r;
}
// A message as the CLI prints it, without the program's or the file's name before it.
const bare = (line) => line.replace(/^veltrano-cli: /, '').replace(/^[^\s:]+\.(?:nes|nsf|txt): /, '');
const messageLines = (stderr) => stderr.split('\n').filter(Boolean).map(bare);

// The tracks as `veltrano-cli tracks` lists them: [number, kind, address].
function cliTracks(nsf) {
  return cliOk(['tracks', nsf])
    .stdout.split('\n')
    .slice(1)
    .filter(Boolean)
    .map((l) => l.split(' '));
}
const KIND = { music: '曲', se: '効果音', null: 'NULL' };

function readDir(dir) {
  const out = {};
  for (const n of fs.readdirSync(dir)) out[n] = fs.readFileSync(path.join(dir, n));
  return out;
}
// The file name of track 00's text in an export of nsf.
function decodedNameOf(nsf) {
  return path.basename(cliOk(['decode', nsf, '0', fs.mkdtempSync(path.join(work, 'decode-'))]).stdout.trim());
}
function cliExport(nsf, name) {
  const dir = fs.mkdtempSync(path.join(work, 'export-'));
  const copy = path.join(dir, name);
  fs.copyFileSync(nsf, copy);
  const out = path.join(dir, 'out');
  fs.mkdirSync(out);
  // From inside the folder, as the list file names the files beside it: "./NAME".
  cliOk(['export', copy, '.'], out);
  return out;
}
// Lines of a CP932 CR LF file, split on the bytes: a CP932 trail byte is never CR or LF.
function splitLines(bytes) {
  const lines = [];
  let start = 0;
  for (let i = 0; i + 1 < bytes.length; i++) {
    if (bytes[i] === 13 && bytes[i + 1] === 10) {
      lines.push(bytes.subarray(start, i));
      start = i + 2;
      i++;
    }
  }
  lines.push(bytes.subarray(start));
  return lines;
}
function joinLines(lines) {
  const parts = [];
  lines.forEach((l, i) => parts.push(i ? Buffer.from('\r\n') : Buffer.alloc(0), Buffer.from(l)));
  return Buffer.concat(parts);
}

let browser;
let context;
let page;
const requests = [];
const questions = [];
let answerYes = true;

before(async () => {
  browser = await launchHeadless(['--autoplay-policy=no-user-gesture-required']);
  context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1400, height: 900 } });
  page = await context.newPage();
  page.setDefaultTimeout(10000);
  page.on('request', (r) => requests.push(r.url()));
  page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
  // The page asks before it drops what the user has not kept; the flow below says yes.
  page.on('dialog', (d) => {
    questions.push(d.message());
    return answerYes ? d.accept() : d.dismiss();
  });
});

after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

async function downloadOf(action, count = 1) {
  const seen = [];
  const all = new Promise((resolve) => {
    page.on('download', function on(d) {
      seen.push(d);
      if (seen.length === count) {
        page.off('download', on);
        resolve(seen);
      }
    });
  });
  await action();
  let timer;
  const downloads = await Promise.race([
    all,
    new Promise((_, fail) => {
      timer = setTimeout(async () => fail(new Error(`no download came; messages: ${(await messages()).join(' | ')}`)), 10000);
    }),
  ]);
  clearTimeout(timer);
  return Promise.all(
    downloads.map(async (d) => ({ name: d.suggestedFilename(), bytes: fs.readFileSync(await d.path()) })),
  );
}

async function messages() {
  return page.locator('#messages li').allTextContents();
}
// The newest message that came after `before` of them.
async function newMessages(count) {
  const all = await messages();
  return all.slice(0, all.length - count);
}

// Clicks 1トラック書き込み and, when the page asks about an overwrite, answers it
// ('continue', 'move' or 'cancel'); the question's text, '' when none was asked.
async function clickWrite(answer = 'continue') {
  const before = (await messages()).length;
  await page.click('#write-track');
  await page.waitForFunction(
    (n) => document.querySelector('#write-question').open || document.querySelectorAll('#messages li').length > n,
    before,
  );
  const asked = await page.evaluate(() =>
    document.querySelector('#write-question').open ? document.querySelector('#write-question-text').textContent : '',
  );
  if (asked) await page.click(`#write-${answer}`);
  if (asked && answer !== 'cancel')
    await page.waitForFunction((n) => document.querySelectorAll('#messages li').length > n, before);
  return { asked, before };
}

// Files dropped on the page as a file manager drops them.
async function drop(files) {
  const payload = files.map((f) => ({ name: path.basename(f), bytes: [...fs.readFileSync(f)] }));
  await page.evaluate((list) => {
    const dt = new DataTransfer();
    for (const f of list) dt.items.add(new File([new Uint8Array(f.bytes)], f.name));
    document.querySelector('main').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, payload);
}

async function loadNsf(nsf, { dropped = false } = {}) {
  // The page names the NSF it holds only once its tracks are listed and the first opened.
  await page.evaluate(() => (document.querySelector('#nsf-name').textContent = ''));
  if (dropped) await drop([nsf]);
  else await page.setInputFiles('#nsf-input', nsf);
  await page.waitForFunction((n) => document.querySelector('#nsf-name').textContent === n, path.basename(nsf));
}

async function trackRows() {
  return page.$$eval('#track-list li', (lis) =>
    lis.map((li) => [...li.querySelectorAll('span')].map((s) => s.textContent)),
  );
}

async function editorText() {
  // The document as the editor holds it (CodeMirror's own view of it, as the pinned
  // version keeps it on its content element); the page writes its lines with CR LF.
  return page.$eval('#editor .cm-content', (el) => el.cmTile.root.view.state.doc.toString());
}

function decodeCp932(bytes) {
  return page.evaluate((b) => new TextDecoder('shift_jis').decode(new Uint8Array(b)), [...bytes]);
}

test('the TextMate grammars colour the shared token cases as every other editor does', () => {
  const dir = path.join(root, 'editors/vscode/syntaxes');
  const grammars = compileGrammars(
    fs.readdirSync(dir).map((f) => JSON.parse(fs.readFileSync(path.join(dir, f), 'utf8'))),
  );
  const unescape = (s) => s.replace(/\\(t|\\)/g, (_, c) => (c === 't' ? '\t' : '\\'));
  const wrong = [];
  let cases = 0;
  for (const row of fs.readFileSync(path.join(root, 'tests/editors/token-cases.tsv'), 'utf8').split('\n')) {
    if (!row.trim() || row.startsWith('#')) continue;
    const [kind, rawLine, rawWord, cls, occurrence] = row.split('\t');
    const line = unescape(rawLine);
    const word = unescape(rawWord);
    const grammar = grammars.grammar(`source.veltrano.${kind}`);
    const { tokens } = tokenizeLine(grammar, line, startState(grammar));
    let at = -1;
    for (let k = 0; k < (Number(occurrence) || 1); k++) at = line.indexOf(word, at + 1);
    assert.ok(at >= 0, `${word} not in ${line}`);
    const got = new Set();
    for (let i = at; i < at + word.length; i++) got.add(tokens.find((t) => t.start <= i && i < t.end)?.cls ?? 'none');
    cases++;
    if (got.size !== 1 || !got.has(cls)) wrong.push(`${kind} ${JSON.stringify(line)} ${word}: ${[...got]} for ${cls}`);
  }
  assert.ok(cases > 50, 'the token cases were not read');
  assert.deepEqual(wrong, []);
  // A second line of a music track is never a header, whatever it holds.
  const music = grammars.grammar('source.veltrano.music');
  const first = tokenizeLine(music, '// x', startState(music));
  assert.equal(tokenizeLine(music, '#music', first.state).tokens.some((t) => t.cls === 'header'), false);
});

// How soon it is ready is the benchmark's to measure (bench/PageStart.mjs), not a test's.
test('the page opens from file:// on its own, under 3 MB, fetching nothing', async () => {
  const size = fs.statSync(pagePath).size;
  assert.ok(size < 3 * 1024 * 1024, `the page is ${size} bytes`);
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  const types = await page.$$eval('#rom-type option', (os) => os.map((o) => o.value).filter(Boolean));
  assert.deepEqual(types, ['3', '4', '5', '6', '4x']);
});

test('every NSF: its track list, each track text, the export ZIP and the map as veltrano-cli gives them', async () => {
  assert.ok(nsfFiles.length > 0, `no NSF in ${nsfDir}`);
  for (const [k, nsf] of nsfFiles.entries()) {
    const name = path.basename(nsf);
    // Chosen, then dropped, by turns.
    await loadNsf(nsf, { dropped: k % 2 === 1 });
    const expected = cliTracks(nsf).map(([number, address, kind]) => [number, KIND[kind], address]);
    assert.deepEqual(await trackRows(), expected, `${name}: track list`);
    assert.equal(await page.textContent('#track-count'), String(expected.length));

    const exported = cliExport(nsf, name);
    const files = readDir(exported);
    // Every track of a small image; of a large one a dozen spread over it, first and last
    // among them (the ZIP below holds every text).
    const step = Math.max(1, Math.ceil((expected.length - 1) / 11));
    const opened = [];
    for (let i = 0; i < expected.length; i += step) opened.push(i);
    if (opened[opened.length - 1] !== expected.length - 1) opened.push(expected.length - 1);
    for (const i of opened) {
      await page.locator('#track-list li').nth(i).click();
      await page.waitForFunction((n) => document.querySelector('#track-number').textContent === n, expected[i][0]);
      const file = (await page.textContent('#editor-file')).trim();
      assert.ok(files[file], `${name}: the page names track ${i} ${file}, which the export has not`);
      await page.waitForFunction((f) => document.querySelector('#editor-file').textContent === f, file);
      const want = (await decodeCp932(files[file])).replace(/\r\n/g, '\n');
      assert.equal(await editorText(), want, `${name}: text of track ${i}`);
      assert.equal(await page.inputValue('#write-address'), expected[i][2].slice(1));
    }

    // The last track opened, and the definitions, each as its own file.
    const [text] = await downloadOf(() => page.click('#decode-track'));
    assert.ok(files[text.name] && text.bytes.equals(files[text.name]), `${name}: ${text.name} differs`);
    const [moddefs] = await downloadOf(() => page.click('#decode-moddefs'));
    const alone = path.join(path.dirname(exported), 'alone-' + name);
    fs.copyFileSync(nsf, alone);
    const written = cliOk(['moddefs', alone]).stdout.trim();
    assert.equal(moddefs.name, path.basename(written).replace('alone-', ''));
    assert.ok(moddefs.bytes.equals(fs.readFileSync(written)), `${name}: ${moddefs.name} differs`);

    const [zip] = await downloadOf(() => page.click('#export-all'));
    assert.equal(zip.name, name.replace(/\.nsf$/i, '.zip'));
    const entries = unzipSync(new Uint8Array(zip.bytes));
    assert.deepEqual(Object.keys(entries).sort(), Object.keys(files).sort(), `${name}: files in the ZIP`);
    for (const [n, bytes] of Object.entries(files)) {
      assert.ok(Buffer.from(entries[n]).equals(bytes), `${name}: ${n} in the ZIP differs from veltrano-cli's`);
    }

    const map = cliOk(['map', nsf]).stdout;
    assert.equal((await page.textContent('#map')).trimEnd(), map.trimEnd(), `${name}: map`);
  }
});

// The edit, write, build and ROM flow on the first NSF with a music track that has notes.
const flow = {};

test('a typed error shows at its line as the assembler words it, and goes when fixed', async () => {
  for (const nsf of nsfFiles) {
    const tracks = cliTracks(nsf);
    const t = tracks.findIndex(([, , kind]) => kind === 'music');
    if (t < 0) continue;
    const notes = cliOk(['notes', nsf, String(t + 1)]).stdout;
    const lines = [...notes.matchAll(/line (\d+)/g)].map((m) => Number(m[1]));
    if (!lines.length) continue;
    Object.assign(flow, { nsf, track: t, address: tracks[t][1].slice(1), noteLines: new Set(lines), line: lines[0] });
    break;
  }
  assert.ok(flow.nsf, 'no NSF with a music track that plays notes');
  const name = path.basename(flow.nsf);
  await loadNsf(flow.nsf);
  await page.locator('#track-list li').nth(flow.track).click();
  const file = (await page.textContent('#editor-file')).trim();
  await page.waitForFunction(
    (n) => document.querySelector('#track-number').textContent.startsWith(n),
    flow.track.toString(16).toUpperCase().padStart(2, '0'),
  );
  const decoded = path.join(work, 'decoded');
  fs.mkdirSync(decoded, { recursive: true });
  const trackFile = cliOk(['decode', flow.nsf, String(flow.track), decoded]).stdout.trim();
  const original = fs.readFileSync(path.resolve(work, trackFile));
  flow.original = original;
  assert.equal(path.basename(trackFile), file);

  // The line's first word becomes a bad one, then another note: the track keeps its size,
  // so that it still fits where it is and the image stays whole for the later steps.
  const lines = splitLines(original);
  const target = Buffer.from(lines[flow.line - 1]).toString('latin1');
  const word = /^([ \t]*)([0-9A-Fa-f]+)/.exec(target);
  assert.ok(word, `line ${flow.line} does not start with a note: ${target}`);
  const note = word[2].toUpperCase() === '8A' ? '8C' : '8A';
  const withWord = (w) => {
    const copy = lines.slice();
    copy[flow.line - 1] = Buffer.from(word[1] + w + target.slice(word[0].length), 'latin1');
    return joinLines(copy);
  };
  const badFile = path.join(work, file);
  fs.writeFileSync(badFile, withWord('8Z'));
  const refused = cli(['write', flow.nsf, flow.address, badFile, path.join(work, 'bad.nsf')]);
  assert.notEqual(refused.status, 0, 'veltrano-cli took the bad word');
  const m = /:(\d+): (.*)$/m.exec(refused.stderr);
  assert.ok(m, `no line in ${refused.stderr}`);
  assert.equal(Number(m[1]), flow.line);

  const line = page.locator('#editor .cm-line').nth(flow.line - 1);
  await line.click({ position: { x: 2, y: 4 } });
  await page.keyboard.press('Home');
  for (let i = 0; i < word[2].length; i++) await page.keyboard.press('Shift+ArrowRight');
  await page.keyboard.type('8Z');
  const shown = `${flow.line}行目: ${m[2]}`;
  await page.waitForFunction((s) => [...document.querySelectorAll('#diagnostics li.error')].some((li) => li.textContent === s), shown);
  assert.equal(await line.locator('.cm-lintRange-error').count(), 1, 'no error mark on the line');
  assert.equal(await page.locator('#editor .cm-lintRange-error').count(), 1, 'error marks elsewhere');
  if (process.env.VELTRANO_ERROR_SHOT) await page.screenshot({ path: process.env.VELTRANO_ERROR_SHOT });

  await page.keyboard.press('Backspace');
  await page.keyboard.type(note.slice(1));
  await page.waitForFunction(() => document.querySelectorAll('#diagnostics li').length === 0);
  assert.equal(await page.locator('#editor .cm-lintRange-error').count(), 0);
  flow.fixed = withWord(note);
  flow.note = note;
  flow.file = file;
  flow.name = name;
});

test('1トラック書き込み gives the NSF veltrano-cli write gives, with its warnings', async () => {
  assert.ok(flow.fixed, 'the edit did not happen');
  const trackFile = path.join(work, flow.file);
  fs.writeFileSync(trackFile, flow.fixed);
  flow.written = path.join(work, 'written.nsf');
  const r = cliOk(['write', flow.nsf, flow.address, trackFile, flow.written]);
  const warnings = messageLines(r.stderr);

  const { before } = await clickWrite('continue');
  const said = await newMessages(before);
  assert.equal(said.filter((s) => /書き込みました$/.test(s)).length, 1, `messages: ${said.join(' | ')}`);
  const shownWarnings = await page.$$eval('#messages li.warning', (lis) => lis.map((li) => li.textContent));
  for (const w of warnings) assert.ok(shownWarnings.some((s) => bare(s) === w), `warning ${w} not shown`);
  assert.equal(await page.title(), `${flow.name}* - Veltrano`);

  const expected = cliTracks(flow.written).map(([number, address, kind]) => [number, KIND[kind], address]);
  assert.deepEqual(await trackRows(), expected);
  assert.equal((await page.textContent('#map')).trimEnd(), cliOk(['map', flow.written]).stdout.trimEnd());

  const [saved] = await downloadOf(() => page.click('#save-nsf'));
  assert.equal(saved.name, flow.name);
  assert.ok(saved.bytes.equals(fs.readFileSync(flow.written)), 'the saved NSF differs from veltrano-cli write');
  assert.equal(await page.title(), `${flow.name} - Veltrano`);
});

test('the editor colours a music track by the grammar', async () => {
  const classes = await page.$$eval('#editor .cm-line span', (spans) => [...new Set(spans.map((s) => s.className))]);
  for (const c of ['vt-header', 'vt-command', 'vt-operand', 'vt-note', 'vt-comment', 'vt-labeldef', 'vt-labelref']) {
    assert.ok(classes.includes(c), `no ${c} in ${classes}`);
  }
});

// A ZIP as Windows' own compressor writes one on a Japanese system: stored entries, their
// names in CP932 without the UTF-8 mark.
function windowsZip(files) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc32 = (data) => {
    let c = 0xffffffff;
    for (const b of data) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  // A header of `size` bytes, each [offset, width, value] little-endian, the rest zero.
  const header = (size, fields) => {
    const bytes = Buffer.alloc(size);
    for (const [at, width, value] of fields) {
      if (width === 2) bytes.writeUInt16LE(value, at);
      else bytes.writeUInt32LE(value, at);
    }
    return bytes;
  };
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const [name, data] of Object.entries(files)) {
    const nameBytes = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: name }).stdout;
    const [crc, size, length] = [crc32(data), data.length, nameBytes.length];
    const local = header(30, [[0, 4, 0x04034b50], [4, 2, 20], [14, 4, crc], [18, 4, size], [22, 4, size], [26, 2, length]]);
    const central = header(46, [
      [0, 4, 0x02014b50], [4, 2, 20], [6, 2, 20], [16, 4, crc], [20, 4, size], [24, 4, size],
      [28, 2, length], [42, 4, offset],
    ]);
    locals.push(local, nameBytes, data);
    centrals.push(central, nameBytes);
    offset += local.length + length + size;
  }
  const directory = Buffer.concat(centrals);
  const count = Object.keys(files).length;
  const end = header(22, [[0, 4, 0x06054b50], [8, 2, count], [10, 2, count], [12, 4, directory.length], [16, 4, offset]]);
  return Buffer.concat([...locals, directory, end]);
}

test('NSF構築 from the 一括出力 ZIP and from a folder builds as veltrano-cli build', async () => {
  assert.ok(flow.written, 'nothing was written');
  const exported = cliExport(flow.written, flow.name);
  const list = fs.readdirSync(exported).find((n) => n.endsWith('_TrackList.txt'));

  const [zip] = await downloadOf(() => page.click('#export-all'));
  const zipPath = path.join(work, zip.name);
  fs.writeFileSync(zipPath, zip.bytes);
  const fromZip = path.join(work, 'from-zip.nsf');
  cliOk(['build', flow.written, list, fromZip], exported);
  const [built] = await downloadOf(() => page.setInputFiles('#build-input', zipPath));
  assert.equal(built.name, flow.name.replace(/\.nsf$/i, '_built.nsf'));
  assert.ok(built.bytes.equals(fs.readFileSync(fromZip)), 'the NSF built from the ZIP differs');

  // A folder whose edited track goes back to the text before the edit: the build must
  // take the folder's files, not the image's own tracks.
  const folder = path.join(work, 'folder');
  fs.cpSync(exported, folder, { recursive: true });
  const edited = fs.readdirSync(folder).find((n) => n.toLowerCase() === flow.file.toLowerCase());
  fs.writeFileSync(path.join(folder, edited), flow.original);
  const fromFolder = path.join(work, 'from-folder.nsf');
  cliOk(['build', flow.written, list, fromFolder], folder);
  assert.ok(!fs.readFileSync(fromFolder).equals(fs.readFileSync(flow.written)), 'the folder changes nothing');
  const [fromPage] = await downloadOf(() => page.setInputFiles('#build-folder-input', folder));
  assert.ok(fromPage.bytes.equals(fs.readFileSync(fromFolder)), 'the NSF built from the folder differs');

  // A dropped ZIP with both folders: the page asks which list to build, and builds the
  // chosen one from the files beside it.
  const files = {};
  for (const [dir, tree] of [['a', exported], ['b', folder]]) {
    for (const n of fs.readdirSync(tree)) files[`${dir}/${n}`] = new Uint8Array(fs.readFileSync(path.join(tree, n)));
  }
  const both = path.join(work, 'both.zip');
  fs.writeFileSync(both, zipSync(files));
  await drop([both]);
  await page.locator('#build-choose').waitFor();
  assert.deepEqual(await page.$$eval('#build-list option', (os) => os.map((o) => o.value)), [`a/${list}`, `b/${list}`]);
  await page.selectOption('#build-list', `b/${list}`);
  const [chosen] = await downloadOf(() => page.click('#build-run'));
  assert.ok(chosen.bytes.equals(fs.readFileSync(fromFolder)), 'the NSF built from the chosen list differs');
  assert.equal(await page.isVisible('#build-choose'), false);
});

test('ROMに書き込み writes as veltrano-cli rom does, with its BPS; another game only when told to', async () => {
  assert.ok(flow.written, 'nothing was written');
  const types = ['3', '4', '5', '6', '4x'];
  const out = path.join(work, 'rom-out.nes');
  // A blank ROM as large as the largest game: no sound driver where any game has it.
  const blank = path.join(work, 'blank.nes');
  const bytes = Buffer.alloc(0x80010);
  Buffer.from('NES\x1a', 'latin1').copy(bytes);
  fs.writeFileSync(blank, bytes);
  // The game's own ROM where the NSF folder has one (romT.nes), with room for the image.
  const own = types.find((t) => fs.existsSync(path.join(nsfDir, `rom${t}.nes`)) &&
    cli(['rom', flow.written, t, path.join(nsfDir, `rom${t}.nes`), out]).status === 0);
  const type = own ?? types.find((t) => cli(['rom', flow.written, t, blank, out, '--force']).status === 0);
  const shownType = type ?? '4x';

  await page.selectOption('#rom-type', shownType);
  await page.setChecked('#rom-bps', true);
  const refusedOnPage = async (rom) => {
    const before = (await messages()).length;
    await page.setInputFiles('#rom-input', rom);
    await page.waitForFunction((n) => document.querySelectorAll('#messages li').length > n, before);
    const said = await newMessages(before);
    assert.equal(said.length, 1, said.join(' | '));
    assert.equal(await page.locator('#messages li').first().getAttribute('class'), 'message error');
    return said[0].split('\n').map(bare).join('\n');
  };
  const writtenOnPage = async (rom, args) => {
    cliOk(['rom', flow.written, type, rom, out, ...args]);
    const patch = path.join(work, 'rom-out.bps');
    cliOk(['patch', rom, out, patch]);
    const files = await downloadOf(() => page.setInputFiles('#rom-input', rom), 2);
    const byName = Object.fromEntries(files.map((f) => [f.name, f.bytes]));
    const base = path.basename(rom, '.nes');
    assert.deepEqual(Object.keys(byName).sort(), [`${base}.bps`, `${base}.nes`]);
    assert.ok(byName[`${base}.nes`].equals(fs.readFileSync(out)), `the ROM differs from veltrano-cli rom ${args}`);
    assert.ok(byName[`${base}.bps`].equals(fs.readFileSync(patch)), 'the BPS differs from veltrano-cli patch');
  };

  if (own) {
    await page.setChecked('#rom-any-game', false);
    await writtenOnPage(path.join(nsfDir, `rom${own}.nes`), []);
  }
  await page.setChecked('#rom-any-game', false);
  const refusal = cli(['rom', flow.written, shownType, blank, path.join(work, 'refused.nes')]);
  assert.notEqual(refusal.status, 0);
  assert.equal(await refusedOnPage(blank), messageLines(refusal.stderr).join('\n'));

  await page.setChecked('#rom-any-game', true);
  if (type === undefined) {
    // Too large for every ROM: told so even past the game check.
    const forced = cli(['rom', flow.written, shownType, blank, out, '--force']);
    assert.equal(await refusedOnPage(blank), messageLines(forced.stderr).join('\n'));
    return;
  }
  await writtenOnPage(blank, ['--force']);
});

test('再生 sounds the song and follows its notes in the open track; 停止 ends it', async () => {
  assert.ok(flow.noteLines, 'no song to play');
  await page.locator('#track-list li').nth(flow.track).click();
  await page.waitForFunction(
    (n) => document.querySelector('#track-number').textContent.startsWith(n),
    flow.track.toString(16).toUpperCase().padStart(2, '0'),
  );
  await page.click('#play');
  const seen = new Set();
  const lineOf = () =>
    page.evaluate(() => {
      const lines = [...document.querySelectorAll('#editor .cm-line')];
      const i = lines.findIndex((l) => l.classList.contains('vt-playing'));
      return i + 1;
    });
  const until = Date.now() + 8000;
  while (Date.now() < until && seen.size < 3) {
    const l = await lineOf();
    if (l) seen.add(l);
    await page.waitForTimeout(50);
  }
  const notes = cliOk(['notes', flow.written, String(flow.track + 1)]).stdout;
  const noteLines = new Set([...notes.matchAll(/line (\d+)/g)].map((m) => Number(m[1])));
  assert.ok(seen.size >= 3, `highlighted lines: ${[...seen]}`);
  for (const l of seen) assert.ok(noteLines.has(l), `line ${l} is no note line`);
  assert.match(await page.textContent('#now-playing'), /曲番号 \d+/);

  // 一時停止 holds the song where it is, 再生 goes on from there (the clock shows whole
  // seconds, so 1.2 s of playing always moves it).
  assert.equal(await page.textContent('#play'), '一時停止');
  await page.click('#play');
  assert.equal(await page.textContent('#play'), '再生');
  const held = await page.textContent('#now-playing');
  await page.waitForTimeout(1200);
  assert.equal(await page.textContent('#now-playing'), held, 'a paused song stands still');
  await page.click('#play');
  await page.waitForTimeout(1200);
  assert.notEqual(await page.textContent('#now-playing'), held, 'the song goes on');

  await page.setChecked('#mute-0', true);
  await page.waitForTimeout(200);
  if (screenshotPath) {
    fs.mkdirSync(path.dirname(path.resolve(screenshotPath)), { recursive: true });
    await page.screenshot({ path: screenshotPath });
  }
  // 次の曲 and 前の曲 step the track, and the song playing with it.
  // (A generated song the driver cannot run says so instead of playing.)
  const number = await page.textContent('#track-number');
  const told = (await messages()).length;
  await page.click('#next-song');
  await page.waitForFunction((n) => document.querySelector('#track-number').textContent !== n, number);
  await page.waitForFunction(
    ([song, n]) =>
      document.querySelector('#now-playing').textContent.startsWith(`曲番号 ${song} `) ||
      document.querySelectorAll('#messages li').length > n,
    [flow.track + 2, told],
  );
  await page.click('#prev-song');
  await page.waitForFunction((n) => document.querySelector('#track-number').textContent === n, number);

  await page.click('#stop');
  await page.waitForFunction(() => !document.querySelector('#editor .vt-playing'));
  assert.equal(await page.textContent('#now-playing'), '');
  assert.equal(await page.textContent('#play'), '再生');
});

// The line shown as playing, by its number in the text (CodeMirror draws only the lines in
// sight; its view is reached as editorText reaches it).
function playingLine() {
  return page.evaluate(() => {
    const line = document.querySelector('#editor .cm-line.vt-playing');
    if (!line) return 0;
    const view = document.querySelector('#editor .cm-content').cmTile.root.view;
    return view.state.doc.lineAt(view.posAtDOM(line)).number;
  });
}

async function cursorTo(line) {
  await page.locator('#editor .cm-content').click();
  await page.keyboard.press('Control+Home');
  for (let i = 1; i < line; i++) await page.keyboard.press('ArrowDown');
}

test('ここから再生 starts at the cursor\'s note; Ctrl+Enter writes the text and plays from there', async () => {
  assert.ok(flow.noteLines, 'no song to play');
  await page.locator('#track-list li').nth(flow.track).click();
  const notes = cliOk(['notes', flow.written, String(flow.track + 1)]).stdout;
  // A note well into the song: its line and the frame it is read in.
  const listed = [...notes.matchAll(/^\s+(\d+)\s+\d+\s+\S+\s+\d+\s+line (\d+)$/gm)].map((m) => [Number(m[1]), Number(m[2])]);
  const [, line] = listed[Math.min(4, listed.length - 1)];
  await cursorTo(line);
  await page.click('#play-here');
  await page.waitForFunction(() => document.querySelector('#editor .vt-playing'));
  assert.equal(await playingLine(), line, 'the first line heard is the cursor\'s');
  await page.click('#stop');

  // A comment added on that line: the bytes stay, the text is written, and it sounds.
  await cursorTo(line);
  await page.keyboard.press('End');
  await page.keyboard.type(' // ここ');
  const before = (await messages()).length;
  await page.keyboard.press('Control+Enter');
  await page.waitForFunction(() => document.querySelector('#editor .vt-playing'));
  assert.ok((await newMessages(before)).some((m) => /書き込みました$/.test(m)), 'Ctrl+Enter wrote the track');
  assert.equal(await playingLine(), line);
  await page.click('#stop');
});

test('a write over another track asks first, as the desktop does: cancel, continue or move', async (t) => {
  // The first NSF whose track 00, written back as decoded, runs over another owner's bytes.
  let subject = null;
  for (const nsf of nsfFiles) {
    const [, address] = cliTracks(nsf)[0];
    const text = path.join(cliExport(nsf, path.basename(nsf)), decodedNameOf(nsf));
    const refused = cli(['write', nsf, address.slice(1), text, path.join(work, 'x.nsf'), '--no-overwrite']);
    // Refused for the overwrite alone, not for an address no track has.
    if (refused.status === 1 && refused.stderr.includes('(--no-overwrite)'))
      subject = { nsf, address: address.slice(1), text, refused };
    if (subject) break;
  }
  if (!subject) return t.skip('no NSF whose track 00 runs over another');
  await loadNsf(subject.nsf);
  const warning = subject.refused.stderr.split('\n').slice(1).filter(Boolean);

  const cancelled = await clickWrite('cancel');
  assert.deepEqual(cancelled.asked.split(/\r?\n/), [...warning, '続行しますか？']);
  assert.ok(!(await page.textContent('#nsf-name')).includes('未保存'), 'a cancel writes nothing');

  const placed = path.join(work, 'placed.nsf');
  const out = cliOk(['place', subject.nsf, '0', subject.text, placed]).stdout.trim().split('\n').pop();
  await clickWrite('move');
  assert.equal('$' + (await page.inputValue('#write-address')), out, 'the address box shows where it went');
  const [moved] = await downloadOf(() => page.click('#save-nsf'));
  assert.ok(moved.bytes.equals(fs.readFileSync(placed)), 'the moved track differs from veltrano-cli place');

  await loadNsf(subject.nsf);
  const written = path.join(work, 'over.nsf');
  cliOk(['write', subject.nsf, subject.address, subject.text, written]);
  await clickWrite('continue');
  const [over] = await downloadOf(() => page.click('#save-nsf'));
  assert.ok(over.bytes.equals(fs.readFileSync(written)), 'the write over differs from veltrano-cli write');
});

test('an edit not written, and writes not saved, are dropped only when the user says so', async () => {
  const nsf = nsfFiles.find((n) => cliTracks(n).length > 1);
  await loadNsf(nsf);
  await page.locator('.cm-line').first().click();
  await page.keyboard.press('End');
  await page.keyboard.type(' // 編集');
  questions.length = 0;
  answerYes = false;
  await page.locator('#track-list li').nth(1).click();
  assert.deepEqual(questions, ['書き込んでいない編集があります。破棄しますか？']);
  assert.equal(await page.textContent('#track-number'), '00(0)', 'a "no" keeps the track open');
  answerYes = true;
  await page.locator('#track-list li').nth(1).click();
  await page.waitForFunction(() => document.querySelector('#track-number').textContent === '01(1)');

  // Written into the image but not downloaded: loading another NSF asks first.
  await page.click('#write-track');
  await page.waitForFunction(() => document.querySelector('#nsf-name').textContent.includes('未保存'));
  questions.length = 0;
  answerYes = false;
  await page.setInputFiles('#nsf-input', nsf);
  await page.waitForTimeout(200);
  assert.deepEqual(questions, ['保存していない書き込みがあります。破棄しますか？']);
  assert.ok((await page.textContent('#nsf-name')).includes('未保存'), 'a "no" keeps the image');
  answerYes = true;
  await loadNsf(nsf);
});

test('NSF構築 reads the names of a ZIP that Windows wrote in CP932', async () => {
  const nsf = path.join(work, 'ロックマン.nsf');
  fs.copyFileSync(nsfFiles[0], nsf);
  const exported = cliExport(nsf, 'ロックマン.nsf');
  const list = fs.readdirSync(exported).find((n) => n.endsWith('_TrackList.txt'));
  assert.equal(list, 'ロックマン_TrackList.txt');
  const expected = path.join(work, 'ロックマン_cli.nsf');
  cliOk(['build', nsf, list, expected], exported);
  const zipPath = path.join(work, 'windows.zip');
  fs.writeFileSync(zipPath, windowsZip(readDir(exported)));
  await loadNsf(nsf);
  const [built] = await downloadOf(() => page.setInputFiles('#build-input', zipPath));
  assert.ok(built.bytes.equals(fs.readFileSync(expected)), 'the NSF built from the ZIP differs');
});

test('nothing was fetched but the page itself', () => {
  const outside = requests.filter((u) => !/^(file|data|blob):/.test(u));
  assert.deepEqual(outside, []);
});

test('from a static server the page works the same, and fetches nothing but itself', async () => {
  const http = await import('node:http');
  const html = fs.readFileSync(pagePath);
  const server = http.createServer((req, res) => {
    res.writeHead(req.url === '/veltrano.html' ? 200 : 404, { 'content-type': 'text/html; charset=utf-8' });
    res.end(req.url === '/veltrano.html' ? html : '');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/veltrano.html`;
  const served = await context.newPage();
  const asked = [];
  served.on('request', (r) => asked.push(r.url()));
  try {
    await served.goto(url);
    await served.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    await served.setInputFiles('#nsf-input', flow.nsf ?? nsfFiles[0]);
    await served.waitForFunction((n) => document.querySelector('#nsf-name').textContent === n, path.basename(flow.nsf ?? nsfFiles[0]));
    assert.equal(await served.locator('#track-list li').count(), cliTracks(flow.nsf ?? nsfFiles[0]).length);
    if (flow.noteLines) {
      // The worklet loads under an origin too.
      await served.locator('#track-list li').nth(flow.track).click();
      await served.click('#play');
      await served.locator('#editor .vt-playing').waitFor();
      await served.click('#stop');
    }
    assert.deepEqual(asked.filter((u) => u !== url && !/^(data|blob):/.test(u)), []);
  } finally {
    await served.close();
    await new Promise((resolve) => server.close(resolve));
  }
});
