// The Node module against veltrano-cli on the same generated inputs: the same files, byte
// for byte, and the same messages.
//   node tests/web/api.test.js MODULE CLI FIXTURES
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [modulePath, cliPath, fixtures] = process.argv.slice(2).map((p) => path.resolve(p));
const createVeltrano = require(modulePath);
const fixture = (name) => fs.readFileSync(path.join(fixtures, name));
const IMAGES = ['three.nsf', 'loops.nsf', 'full.nsf'];

// A fresh folder holding files ({name: bytes}), where the CLI runs as a user in a shell would.
const folders = [];
process.on('exit', () => folders.forEach((f) => fs.rmSync(f, { recursive: true, force: true })));
function folderWith(files) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrano-web-'));
  folders.push(folder);
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), bytes);
  return folder;
}

function cli(folder, ...args) {
  const run = spawnSync(cliPath, args, { cwd: folder, encoding: 'buffer' });
  return { status: run.status, out: run.stdout.toString(), err: run.stderr.toString() };
}

// The CLI's refusal as the module throws it: its standard error without the last LF.
function cliRefusal(folder, ...args) {
  const run = cli(folder, ...args);
  assert.equal(run.status, 1, `veltrano-cli ${args.join(' ')} was not refused`);
  return run.err.replace(/\n$/, '');
}

function cliFile(folder, ...args) {
  const run = cli(folder, ...args);
  assert.equal(run.status, 0, run.err);
  return { bytes: new Uint8Array(fs.readFileSync(path.join(folder, args[args.length - 1]))), warnings: run.err };
}

function filesIn(folder, except) {
  const files = {};
  for (const name of fs.readdirSync(folder).sort())
    if (!except.includes(name)) files[name] = new Uint8Array(fs.readFileSync(path.join(folder, name)));
  return files;
}

// Byte for byte; the module's results also carry their warnings, which this leaves aside.
function assertSameBytes(actual, expected, what) {
  const a = Buffer.from(actual.buffer, actual.byteOffset, actual.byteLength);
  const b = Buffer.from(expected.buffer, expected.byteOffset, expected.byteLength);
  if (a.equals(b)) return;
  let at = 0;
  while (at < a.length && at < b.length && a[at] === b[at]) ++at;
  assert.fail(`${what}: ${a.length} bytes against ${b.length}, first difference at ${at}`);
}

const hex = (n, digits) => n.toString(16).toUpperCase().padStart(digits, '0');
const warningsOf = (bytes) => bytes.warnings.map((line) => line + '\n').join('');
// A track's text from the CLI's decode as the editor would hold it: CP932 bytes in, UTF-8.
const decodedName = (nsfName, index, kind) =>
  `${path.parse(nsfName).name}_Track${hex(index, 2)}_${kind === 'se' ? 'SE' : kind}.txt`;

let v;
test('the module loads', async () => {
  v = await createVeltrano();
});

test('tracks lists what veltrano-cli lists', () => {
  for (const image of IMAGES) {
    const folder = folderWith({ 'image.nsf': fixture(image) });
    const listed = v.tracks(fixture(image));
    const lines = [`tracks: ${listed.length}`].concat(
      listed.map((t) => `${hex(t.index, 2)}(${t.index}) $${hex(t.address, 4)} ${t.kind}`));
    assert.equal(lines.join('\n') + '\n', cli(folder, 'tracks', 'image.nsf').out, image);
  }
});

test('decode and exportAll write the files veltrano-cli writes', () => {
  for (const image of IMAGES) {
    const nsfName = 'game.nsf';
    const folder = folderWith({ [nsfName]: fixture(image) });
    assert.equal(cli(folder, 'export', nsfName, '.').status, 0);
    const expected = filesIn(folder, [nsfName]);
    const exported = v.exportAll(fixture(image), nsfName);
    assert.deepEqual(Object.keys(exported).sort(), Object.keys(expected).sort(), image);
    for (const name of Object.keys(expected)) assertSameBytes(exported[name], expected[name], `${image}: ${name}`);

    const track = v.tracks(fixture(image))[0];
    const decoded = v.decode(fixture(image), 0, nsfName);
    assert.equal(decoded.name, decodedName(nsfName, 0, track.kind));
    assertSameBytes(decoded.bytes, expected[decoded.name], 'decode');
    assert.ok(decoded.text.includes('// '), 'the text comes as UTF-8');
    // The definitions alone, without the export's line of the unused ones.
    const alone = folderWith({ [nsfName]: fixture(image) });
    const moddefs = v.moddefs(fixture(image), nsfName);
    assert.equal(moddefs.name, cli(alone, 'moddefs', nsfName).out.trim());
    assertSameBytes(moddefs.bytes, new Uint8Array(fs.readFileSync(path.join(alone, moddefs.name))), 'moddefs');
  }
});

// Track 00 of three.nsf with a comment in the rows where CP932 and plain Shift_JIS differ.
function editedTrack(extra) {
  const decoded = v.decode(fixture('three.nsf'), 0, 'game.nsf');
  return decoded.text.replace('8A \t\t\t// 音符', '8B \t\t\t// 音符 ①Ⅲ髙﨑' + (extra || ''));
}

test('build from the exported files is veltrano-cli\'s build, edits and refusals alike', () => {
  const nsf = fixture('three.nsf');
  const files = v.exportAll(nsf, 'game.nsf');
  const edited = editedTrack();
  assert.notEqual(edited, v.decode(nsf, 0, 'game.nsf').text, 'the fixture has the line edited');
  files['game_Track00_music.txt'] = edited;
  const folder = folderWith(Object.assign({ 'game.nsf': nsf }, files, { 'game_Track00_music.txt': encodeCp932(edited) }));
  const expected = cliFile(folder, 'build', 'game.nsf', 'game_TrackList.txt', 'built.nsf');
  const built = v.build(nsf, files, 'game_TrackList.txt', 'game.nsf');
  assertSameBytes(built, expected.bytes, 'build');
  assert.ok(!Buffer.from(built).equals(nsf), 'the edit is in the build');

  const broken = edited.replace('0E 03 Label0', '0E 03 Nowhere');
  files['game_Track00_music.txt'] = broken;
  fs.writeFileSync(path.join(folder, 'game_Track00_music.txt'), encodeCp932(broken));
  const message = cliRefusal(folder, 'build', 'game.nsf', 'game_TrackList.txt', 'built2.nsf');
  assert.throws(() => v.build(nsf, files, 'game_TrackList.txt', 'game.nsf'), { message });
});

function encodeCp932(text) {
  // The module's own writer is what is under test elsewhere; here iconv's bytes are the
  // reference, through the system's iconv program.
  const run = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: Buffer.from(text) });
  assert.equal(run.status, 0, run.stderr.toString());
  return run.stdout;
}

test('write is veltrano-cli\'s write: bytes, warnings and refusals', () => {
  const nsf = fixture('three.nsf');
  const address = hex(v.tracks(nsf)[0].address, 4);
  const cases = [
    { name: 'the edited track at its own address', text: editedTrack(), address },
    { name: 'a track over its neighbours', text: editedTrack() + '\r\n' + '17\r\n'.repeat(40), address },
    { name: 'an address outside the data', text: editedTrack(), address: '7FFF', refused: true },
    { name: 'a word that is no number', text: editedTrack().replace('8B \t', 'XYZ \t'), address, refused: true },
    { name: 'a character CP932 cannot hold', text: editedTrack('\u00e9'), address, refused: true, moduleOnly: true },
  ];
  for (const c of cases) {
    const folder = folderWith({ 'game.nsf': nsf });
    if (!c.moduleOnly) fs.writeFileSync(path.join(folder, 'edit_music.txt'), encodeCp932(c.text));
    const args = ['write', 'game.nsf', c.address, 'edit_music.txt', 'out.nsf'];
    if (c.refused) {
      const message = c.moduleOnly ? unwritableAt(c.text, 'edit_music.txt', 'é') : cliRefusal(folder, ...args);
      assert.throws(() => v.write(nsf, c.address, c.text, 'edit_music.txt', 'game.nsf'), { message }, c.name);
      continue;
    }
    const expected = cliFile(folder, ...args);
    const written = v.write(nsf, c.address, c.text, 'edit_music.txt', 'game.nsf');
    assertSameBytes(written, expected.bytes, c.name);
    assert.equal(warningsOf(written), expected.warnings, c.name);
  }
});

// As veltrano-cli names a character its text files cannot hold: the file, its line.
function unwritableAt(text, file, character) {
  const line = text.split(/\r\n|\n|\r/).findIndex((l) => l.includes(character)) + 1;
  return `${file}:${line}: CP932で書けない文字 '${character}' が含まれています`;
}

test('the question before a write, and the move to free space, are veltrano-cli\'s', () => {
  const nsf = fixture('three.nsf');
  const address = hex(v.tracks(nsf)[0].address, 4);
  // Track 00 written back whole runs over track 02's first bytes (its channels' ends).
  const text = editedTrack();
  const folder = folderWith({ 'game.nsf': nsf, 'edit_music.txt': encodeCp932(text) });
  const args = ['write', 'game.nsf', address, 'edit_music.txt', 'out.nsf', '--no-overwrite'];
  const refused = cliRefusal(folder, ...args).split('\n').slice(1).join('\n');
  const question = v.writeQuestion(nsf, address, text, 'edit_music.txt', 'game.nsf');
  assert.equal(question.listedTrack, 0);
  assert.ok(question.warning !== '');
  assert.equal(question.warning.replace(/\r\n/g, '\n'), refused);
  const shorter = v.writeQuestion(nsf, address, '#music\r\n17\r\n17\r\n17\r\n17\r\n', 'x_music.txt');
  assert.deepEqual([shorter.warning, shorter.listedTrack], ['', 0]);

  const placed = cliFile(folder, 'place', 'game.nsf', '0', 'edit_music.txt', 'placed.nsf');
  const moved = v.place(nsf, 0, text, 'edit_music.txt', { nsfName: 'game.nsf' });
  assertSameBytes(moved.image, placed.bytes, 'place');
  assert.equal(moved.address, v.tracks(moved.image)[0].address);
  assert.notEqual(hex(moved.address, 4), address, 'the track moved');
});

test('check finds the error at the line veltrano-cli names', () => {
  const nsf = fixture('three.nsf');
  const address = hex(v.tracks(nsf)[0].address, 4);
  const text = editedTrack().replace('0E 03 Label0', '0E 03 Nowhere');
  const folder = folderWith({ 'game.nsf': nsf, 'edit_music.txt': encodeCp932(text) });
  const message = cliRefusal(folder, 'write', 'game.nsf', address, 'edit_music.txt', 'out.nsf');
  const line = Number(/^edit_music\.txt:(\d+):/.exec(message)[1]);
  const found = v.check(text, 'edit_music.txt', nsf, address);
  assert.deepEqual(found.map((f) => [f.line, f.message, f.warning]), [[line, message, false]]);
  const unwritable = editedTrack('\u00e9');
  const atLine = unwritableAt(unwritable, 'edit_music.txt', 'é');
  assert.deepEqual(v.check(unwritable, 'edit_music.txt', nsf, address).map((f) => [f.line, f.message]),
    [[Number(atLine.split(':')[1]), atLine]]);
  // A text that assembles: what the write would warn of, in the CLI's words.
  fs.writeFileSync(path.join(folder, 'edit_music.txt'), encodeCp932(editedTrack()));
  const warned = cliFile(folder, 'write', 'game.nsf', address, 'edit_music.txt', 'out.nsf').warnings;
  const clean = v.check(editedTrack(), 'edit_music.txt', nsf, address);
  assert.ok(clean.every((f) => f.warning));
  assert.equal(clean.map((f) => f.message + '\n').join(''), warned);
});

test('rom and patch are veltrano-cli\'s, the game checks included', () => {
  const nsf = fixture('three.nsf');
  for (const { type } of v.romTypes) {
    const rom = fixture(`rom${type}.nes`);
    const folder = folderWith({ 'game.nsf': nsf, 'game.nes': rom });
    const expected = cliFile(folder, 'rom', 'game.nsf', type, 'game.nes', 'out.nes');
    const written = v.rom(nsf, type, rom, { romName: 'game.nes', nsfName: 'game.nsf' });
    assertSameBytes(written, expected.bytes, `type ${type}`);
    const patch = cliFile(folder, 'patch', 'game.nes', 'out.nes', 'out.bps');
    assertSameBytes(v.patch(rom, written, 'bps'), patch.bytes, `patch of type ${type}`);
  }
  const other = fixture('rom5.nes');
  const folder = folderWith({ 'game.nsf': nsf, 'game.nes': other });
  const message = cliRefusal(folder, 'rom', 'game.nsf', '6', 'game.nes', 'out.nes');
  assert.throws(() => v.rom(nsf, '6', other, { romName: 'game.nes', nsfName: 'game.nsf' }), { message });
  const forced = cliFile(folder, 'rom', '--force', 'game.nsf', '6', 'game.nes', 'forced.nes');
  assertSameBytes(v.rom(nsf, '6', other, { romName: 'game.nes', nsfName: 'game.nsf', anyGame: true }), forced.bytes, 'forced');
  const small = folderWith({ 'game.nsf': nsf, 'game.nes': new Uint8Array(16) });
  const tooSmall = cliRefusal(small, 'rom', 'game.nsf', '3', 'game.nes', 'out.nes');
  assert.throws(() => v.rom(nsf, '3', new Uint8Array(16), { romName: 'game.nes', nsfName: 'game.nsf' }), { message: tooSmall });
});

test('a file that is no NSF is refused as veltrano-cli refuses it', () => {
  const junk = new Uint8Array([1, 2, 3]);
  const folder = folderWith({ 'image.nsf': junk, 'dropped.nsf': junk });
  assert.throws(() => v.tracks(junk), { message: cliRefusal(folder, 'tracks', 'image.nsf') });
  assert.throws(() => v.tracks(junk, 'dropped.nsf'), { message: cliRefusal(folder, 'tracks', 'dropped.nsf') });
  assert.throws(() => v.exportAll(junk), { message: cliRefusal(folder, 'export', 'image.nsf', '.') });
});

test('names from a ZIP stay inside the work folder', () => {
  const nsf = fixture('three.nsf');
  for (const name of ['../x.txt', '/etc/x.txt', 'a//b.txt', 'a/./b.txt'])
    assert.throws(() => v.build(nsf, { [name]: 'x' }, 'list.txt'), /ファイル名が不正です/, name);
});

test('render and the player sound the song through the driver model', () => {
  const nsf = fixture('loops.nsf');
  const samples = v.render(nsf, 1, 1.5);
  assert.equal(samples.length, Math.round(1.5 * 44100));
  assert.ok(samples.some((s) => Math.abs(s) > 0.01), 'the song is heard');
  const player = v.player(nsf, 1);
  player.mute(0x1f);
  assert.ok(player.render(4410).every((s) => Math.abs(s) < 1e-3), 'all voices muted is silence');
  assert.ok(player.frame() > 0);
  player.seekToFrame(120);
  assert.equal(player.frame(), 120, 'the next sample hears driver call 120');
  player.delete();
  assert.throws(() => v.render(nsf, 99, 1), /曲/);
});

test('notes name the lines of the decoded text', () => {
  const nsf = fixture('loops.nsf');
  const { track, notes } = v.notes(nsf, 1);
  assert.equal(track, 0);
  const lines = v.decode(nsf, 0).text.split('\r\n');
  assert.ok(notes.length > 0);
  for (const note of notes) assert.match(lines[note.line - 1], /^[0-9A-F]{2}\b/, `line ${note.line}`);
  // The length in the player window's words, measured as veltrano-cli info measures it.
  const folder = folderWith({ 'game.nsf': nsf });
  assert.equal(v.gameOfImage(nsf), 3, 'three tracks are no game\'s own count');
  for (const game of [undefined, 6]) {
    const options = game ? ['--game', String(game)] : [];
    const info = cli(folder, 'info', 'game.nsf', ...options).out.split('\n');
    lengthsAsInfo(nsf, game, info);
  }
});

function lengthsAsInfo(nsf, game, info) {
  for (let song = 1; song <= 3; ++song) {
    const { length } = v.notes(nsf, song, game);
    const loops = /^\d+ \w+ intro \d+ loop \d+ {2}\((\S+) \+ (\S+)\)$/.exec(info[song - 1]);
    const ends = /^\d+ \w+ ends \d+ {2}\((\S+)\)$/.exec(info[song - 1]);
    if (loops) assert.equal(length, `イントロ ${loops[1]} + ループ ${loops[2]}`);
    else if (ends) assert.equal(length, `長さ ${ends[1]}`);
    else assert.equal(length, '', info[song - 1]);
  }
}

test('the module writes and reads CP932 as glibc does, the NEC and IBM rows included', () => {
  const text = '①Ⅲ№㈱∑≒¬∵髙﨑纊ⅰ￢＼～';
  const bytes = v.cp932Bytes(text);
  assertSameBytes(bytes, new Uint8Array(encodeCp932(text)), 'written');
  const undecodable = new Uint8Array([0x81, 0x20, 0xa0, 0xfd]);
  const iconvRead = spawnSync('iconv', ['-f', 'CP932', '-t', 'UTF-8'], { input: bytes });
  assert.equal(v.cp932Text(bytes), iconvRead.stdout.toString());
  assert.equal(v.cp932Text(undecodable), '\uf781 \uf7a0\uf7fd', 'bytes CP932 cannot read are kept');
  assert.throws(() => v.cp932Bytes('é'), { message: "veltrano-cli: CP932で書けない文字 'é' が含まれています" });
});

test('an image or a ROM given as a string is refused: only a text may be one', () => {
  const nsf = fixture('three.nsf');
  assert.throws(() => v.tracks('NESM'), TypeError);
  assert.throws(() => v.rom(nsf, '3', 'not a rom'), TypeError);
  assert.throws(() => v.notes('NESM', 1), TypeError);
});
