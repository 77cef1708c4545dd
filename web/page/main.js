// The page: the main window's operations on an NSF held in memory. The core answers every
// question; each call is awaited, so that a core that answers later works as well.
import { coreReady as coreStarted } from './core.js';
import { createEditor } from './editor.js';
import { createPlayer } from './player.js';
import {
  download,
  readFile,
  zipFiles,
  collectBuildFiles,
  filesOfDrop,
  listFilesOf,
  filesBesideList,
  baseName,
} from './files.js';

const $ = (id) => document.getElementById(id);

const KIND_CAPTIONS = { music: '曲', se: '効果音', null: 'NULL' };
const hex = (n, digits) => n.toString(16).toUpperCase().padStart(digits, '0');
const trackNumber = (i) => `${hex(i, 2)}(${i})`;

const state = {
  core: null,
  image: null, // the NSF as written so far
  nsfName: '',
  tracks: [],
  selected: -1,
  openTrack: -1, // the track whose text the editor holds
  writtenText: '', // the editor's text as last opened or written into the image
  unsaved: false, // the image has writes that no download holds
};

// An edit that is neither written into the image nor downloaded is lost only when the
// user says so.
const editDirty = () => state.openTrack >= 0 && editor.text() !== state.writtenText;
const MSG_DISCARD_EDIT = '書き込んでいない編集があります。破棄しますか？';
const MSG_DISCARD_IMAGE = '保存していない書き込みがあります。破棄しますか？';
const mayDiscardEdit = () => !editDirty() || window.confirm(MSG_DISCARD_EDIT);
const mayDiscardImage = () =>
  (!state.unsaved || window.confirm(MSG_DISCARD_IMAGE)) && mayDiscardEdit();

// ---- messages -------------------------------------------------------------------------

const MAX_MESSAGES = 50;
function say(text, kind = 'info') {
  const li = document.createElement('li');
  li.className = `message ${kind}`;
  li.textContent = text;
  const list = $('messages');
  list.prepend(li);
  while (list.children.length > MAX_MESSAGES) list.lastElementChild.remove();
}

const messageOf = (e) => (e && e.message ? e.message : String(e));

// Runs an operation of a button; a refusal is the core's message, as the desktop's
// message box shows it.
async function run(fn) {
  try {
    await fn();
  } catch (e) {
    say(messageOf(e), 'error');
  }
}

function tellWarnings(result) {
  for (const w of (result && result.warnings) || []) say(w, 'warning');
}

// A copy that outlives the core's memory, whatever the core hands back.
const own = (bytes) => new Uint8Array(bytes);

// ---- the NSF and its tracks ---------------------------------------------------------------

function updateTitle() {
  document.title = state.nsfName ? `${state.nsfName}${state.unsaved ? '*' : ''} - Veltrano` : 'Veltrano';
  $('nsf-name').textContent = state.nsfName ? state.nsfName + (state.unsaved ? ' (未保存)' : '') : '';
}

function setLoaded(loaded) {
  for (const id of ['save-nsf', 'decode-track', 'decode-moddefs', 'export-all', 'write-track', 'play', 'play-here', 'prev-song', 'next-song', 'build-input', 'build-folder-input', 'rom-input']) {
    $(id).disabled = !loaded;
  }
  for (const id of ['build-input-label', 'build-folder-label', 'rom-input-label']) {
    $(id).classList.toggle('disabled', !loaded);
  }
}

async function loadNsf(file) {
  if (!mayDiscardImage()) return;
  const bytes = await readFile(file);
  const core = await coreReady;
  // A refused file leaves the NSF open until now as it was.
  const tracks = await core.tracks(bytes, file.name);
  player.stop();
  state.image = bytes;
  state.nsfName = file.name;
  // As the player window does: the game whose own image has as many tracks, else 3.
  $('game').value = String(await core.gameOfImage(bytes));
  state.tracks = tracks;
  state.selected = -1;
  state.openTrack = -1;
  state.unsaved = false;
  fillTrackList();
  setLoaded(true);
  try {
    await refreshMap();
    if (tracks.length) await selectTrack(0);
  } finally {
    // Named last: the name tells that the list, the map and the first text are there.
    updateTitle();
  }
}

function fillTrackList() {
  const list = $('track-list');
  list.replaceChildren();
  $('track-count').textContent = String(state.tracks.length);
  for (const t of state.tracks) {
    const li = document.createElement('li');
    li.className = 'track';
    li.dataset.index = String(t.index);
    li.setAttribute('role', 'option');
    li.tabIndex = -1;
    const cells = [trackNumber(t.index), KIND_CAPTIONS[t.kind] || t.kind, `$${hex(t.address, 4)}`];
    for (const [i, text] of cells.entries()) {
      const span = document.createElement('span');
      span.className = ['number', 'kind', 'address'][i];
      span.textContent = text;
      li.append(span);
    }
    li.addEventListener('click', () => run(() => selectTrack(t.index)));
    li.addEventListener('dblclick', () => run(() => play()));
    list.append(li);
  }
  markSelected();
}

function markSelected() {
  for (const li of $('track-list').children) {
    const on = Number(li.dataset.index) === state.selected;
    li.classList.toggle('selected', on);
    li.setAttribute('aria-selected', on ? 'true' : 'false');
  }
  const t = state.tracks[state.selected];
  $('track-number').textContent = t ? trackNumber(t.index) : '--';
  $('track-kind').textContent = t ? KIND_CAPTIONS[t.kind] || t.kind : '--';
  $('song').textContent = t ? String(t.index + 1) : '--';
}

// Opens the track's decoded text in the editor; its own address goes into the box.
async function selectTrack(index) {
  const t = state.tracks[index];
  if (!t) return;
  if (index !== state.openTrack && !mayDiscardEdit()) return;
  state.selected = index;
  markSelected();
  const decoded = await state.core.decode(state.image, index, state.nsfName);
  state.openTrack = index;
  state.writtenText = decoded.text;
  $('editor-file').textContent = decoded.name;
  $('write-address').value = hex(t.address, 4);
  editor.open(decoded.name, decoded.text);
}

async function refreshTracks() {
  state.tracks = await state.core.tracks(state.image, state.nsfName);
  fillTrackList();
}

async function refreshMap() {
  $('map').textContent = state.image ? await state.core.map(state.image, '', state.nsfName) : '';
}

// ---- the editor ---------------------------------------------------------------------------

function showDiagnostics(found) {
  const list = $('diagnostics');
  list.replaceChildren();
  for (const d of found) {
    const li = document.createElement('li');
    li.className = d.warning ? 'warning' : 'error';
    li.dataset.line = String(d.line);
    li.textContent = `${d.line}行目: ${d.message}`;
    li.addEventListener('click', () => editor.goToLine(d.line));
    list.append(li);
  }
}

// Where the text would go: the box's address while it is one, else the track's own.
function checkAddress() {
  const typed = $('write-address').value.trim().replace(/^\$/, '');
  if (/^[0-9A-Fa-f]{1,4}$/.test(typed)) return typed.toUpperCase();
  const t = state.tracks[state.openTrack];
  return t ? hex(t.address, 4) : '8000';
}

const editor = createEditor($('editor'), {
  // With the image and the address, the check reads the text as the write would.
  check: async (text, name) => (await coreReady).check(text, name, state.image, checkAddress(), state.nsfName),
  onResult: showDiagnostics,
  onChange: () => {},
  onWriteAndPlay: () => run(writeAndPlay),
});

// The desktop's question before a write that would damage another owner's bytes:
// "continue", "move" (to free space, where a track is listed at the address) or "cancel".
function askWrite(warning, canMove) {
  const dialog = $('write-question');
  $('write-question-text').textContent = `${warning}\r\n続行しますか？`;
  $('write-move').hidden = !canMove;
  dialog.returnValue = 'cancel';
  dialog.showModal();
  return new Promise((resolve) => dialog.addEventListener('close', () => resolve(dialog.returnValue), { once: true }));
}

async function writeTrack() {
  if (state.openTrack < 0) return;
  const typed = $('write-address').value.trim().replace(/^\$/, '');
  const text = editor.text();
  const name = editor.fileName();
  const question = await state.core.writeQuestion(state.image, typed, text, name, state.nsfName);
  const answer = question.warning ? await askWrite(question.warning, question.listedTrack >= 0) : 'continue';
  if (answer === 'cancel') return false;
  let written;
  let address = typed.toUpperCase();
  let track = state.openTrack;
  if (answer === 'move') {
    const placed = await state.core.place(state.image, question.listedTrack, text, name, { nsfName: state.nsfName });
    written = placed.image;
    address = hex(placed.address, 4);
    track = question.listedTrack;
    $('write-address').value = address;
  } else {
    written = await state.core.write(state.image, typed, text, name, state.nsfName);
  }
  state.image = own(written);
  state.writtenText = text;
  state.unsaved = true;
  updateTitle();
  tellWarnings(written);
  await refreshTracks();
  await refreshMap();
  say(`トラック${hex(track, 2)}を$${address}に書き込みました`);
  return true;
}

function saveNsf() {
  download(state.nsfName, state.image);
  state.unsaved = false;
  updateTitle();
}

// ---- export and build ---------------------------------------------------------------------

// The files the desktop's two single exports write, as downloads of the same bytes.
async function decodeTrack() {
  if (state.selected < 0) return;
  const decoded = await state.core.decode(state.image, state.selected, state.nsfName);
  download(decoded.name, own(decoded.bytes), 'text/plain');
  say(`${decoded.name}を出力しました`);
}

async function decodeModDefs() {
  const written = await state.core.moddefs(state.image, state.nsfName);
  download(written.name, own(written.bytes), 'text/plain');
  say(`${written.name}を出力しました`);
}

async function exportAll() {
  const files = await state.core.exportAll(state.image, state.nsfName);
  const owned = {};
  for (const [name, bytes] of Object.entries(files)) owned[name] = own(bytes);
  const name = `${baseName(state.nsfName)}.zip`;
  download(name, zipFiles(owned), 'application/zip');
  say(`${name}に${Object.keys(owned).length}ファイルを出力しました`);
}

let pendingBuild = null;

async function startBuild(fileList) {
  const files = await collectBuildFiles(fileList, (raw) => state.core.cp932Text(raw));
  const lists = listFilesOf(Object.keys(files));
  pendingBuild = null;
  $('build-choose').hidden = true;
  if (!lists.length) throw new Error('トラックリストファイル(*_TrackList.txt)がありません');
  if (lists.length === 1) return build(files, lists[0]);
  // Several lists: the user picks the one to build.
  pendingBuild = files;
  const select = $('build-list');
  select.replaceChildren(...lists.map((p) => new Option(p, p)));
  $('build-choose').hidden = false;
}

async function build(files, listPath) {
  const { files: beside, listName } = filesBesideList(files, listPath);
  const built = await state.core.build(state.image, beside, listName, state.nsfName);
  tellWarnings(built);
  const name = `${baseName(state.nsfName)}_built.nsf`;
  download(name, own(built));
  $('build-choose').hidden = true;
  pendingBuild = null;
  say(`${listName}から${name}を構築しました`);
}

// ---- ROM ----------------------------------------------------------------------------------

async function writeToRom(file) {
  const type = $('rom-type').value;
  if (!type) throw new Error('書き込み先ROMの種類を選択して下さい');
  const original = await readFile(file);
  // The names only word the messages as they would name the user's files.
  const written = await state.core.rom(state.image, type, original, {
    anyGame: $('rom-any-game').checked,
    romName: file.name,
    nsfName: state.nsfName,
  });
  tellWarnings(written);
  const rom = own(written);
  download(file.name, rom);
  say(`${file.name}に書き込みました`);
  if ($('rom-bps').checked) {
    const patch = own(await state.core.patch(original, rom, 'bps'));
    download(`${baseName(file.name)}.bps`, patch);
    say(`${baseName(file.name)}.bpsを保存しました`);
  }
}

// ---- playing --------------------------------------------------------------------------------

const player = createPlayer({
  onLine: (line) => editor.setPlayingLine(line),
  onNow: (text) => ($('now-playing').textContent = text),
  onError: (e) => say(messageOf(e), 'error'),
  onState: () => showPlaying(),
});

function muteMask() {
  let mask = 0;
  for (let i = 0; i < 5; i++) if ($(`mute-${i}`).checked) mask |= 1 << i;
  return mask;
}

// From a note: from its frame, the highlight following its channel.
async function play(from = { frame: 0 }) {
  if (state.selected < 0) return;
  const song = state.selected + 1;
  await player.play(state.core, state.image, song, {
    mask: muteMask(),
    openTrack: () => state.openTrack,
    fromFrame: from.frame,
    channel: from.channel,
    game: $('game').value,
  });
}

// The open track's song from the first note read on the cursor's line or after it, as the
// player window's ここから再生 plays from a note.
async function playHere() {
  if (state.openTrack < 0 || state.selected !== state.openTrack) return;
  const line = editor.cursorLine();
  const { track, notes } = await state.core.notes(state.image, state.openTrack + 1, $('game').value);
  const after = track === state.openTrack ? notes.filter((n) => n.line >= line) : [];
  if (!after.length) throw new Error(`${line}行目から後に鳴る音符がありません`);
  const first = after.reduce((a, b) => (b.line < a.line || (b.line === a.line && b.frame < a.frame) ? b : a));
  await play(first);
}

// One keystroke from the text to the sound: written (asking as the button does), then heard.
async function writeAndPlay() {
  if (editDirty() && !(await writeTrack())) return;
  await playHere();
}

// ---- wiring -------------------------------------------------------------------------------

const coreReady = (async () => {
  const core = await coreStarted;
  state.core = core;
  const types = await core.romTypes;
  const select = $('rom-type');
  select.replaceChildren(new Option('(選択して下さい)', ''), ...types.map((t) => new Option(t.name, t.type)));
  return core;
})();

coreReady.then(
  () => {
    document.documentElement.dataset.ready = 'true';
    window.veltranoReadyAt = performance.now();
  },
  (e) => say(messageOf(e), 'error'),
);

window.addEventListener('beforeunload', (e) => {
  if (state.unsaved || editDirty()) e.preventDefault();
});

function onFiles(input, fn) {
  input.addEventListener('change', () => {
    const files = [...input.files];
    input.value = '';
    if (files.length) run(() => fn(files));
  });
}

onFiles($('nsf-input'), (files) => loadNsf(files[0]));
onFiles($('build-input'), (files) => startBuild(files));
onFiles($('build-folder-input'), (files) => startBuild(files));
onFiles($('rom-input'), (files) => writeToRom(files[0]));
$('save-nsf').addEventListener('click', () => run(saveNsf));
$('decode-track').addEventListener('click', () => run(decodeTrack));
$('decode-moddefs').addEventListener('click', () => run(decodeModDefs));
$('export-all').addEventListener('click', () => run(exportAll));
$('write-track').addEventListener('click', () => run(writeTrack));
$('write-address').addEventListener('keydown', (e) => {
  if (e.key === 'Enter') run(writeTrack);
});
$('build-run').addEventListener('click', () => run(() => pendingBuild && build(pendingBuild, $('build-list').value)));
// As the player window's button: 再生 while nothing plays, 一時停止 while a song plays.
function showPlaying() {
  $('play').textContent = player.playing() && !player.paused() ? '一時停止' : '再生';
}

async function playOrPause() {
  if (!player.playing()) await play();
  else if (player.paused()) await player.resume();
  else await player.pause();
}

// The song before or after, as 前の曲/次の曲 step the player window's song: its track is
// selected, and it plays when a song was playing.
async function stepSong(step) {
  const index = state.selected + step;
  if (index < 0 || index >= state.tracks.length) return;
  const wasPlaying = player.playing();
  await selectTrack(index);
  if (state.selected !== index) return;
  if (wasPlaying) await play();
}

$('play').addEventListener('click', () => run(playOrPause));
$('prev-song').addEventListener('click', () => run(() => stepSong(-1)));
$('next-song').addEventListener('click', () => run(() => stepSong(1)));
$('play-here').addEventListener('click', () => run(playHere));
$('stop').addEventListener('click', () => player.stop());
for (let i = 0; i < 5; i++) $(`mute-${i}`).addEventListener('change', () => player.mute(muteMask()));
$('clear-messages').addEventListener('click', () => $('messages').replaceChildren());

$('track-list').addEventListener('keydown', (e) => {
  const step = { ArrowDown: 1, ArrowUp: -1 }[e.key];
  if (step && state.tracks.length) {
    e.preventDefault();
    const next = Math.min(Math.max(0, state.selected + step), state.tracks.length - 1);
    run(() => selectTrack(next));
  } else if (e.key === ' ') {
    e.preventDefault();
    run(play);
  }
});

// A drop goes where its files belong: an NSF opens, a ROM is written, the rest builds.
document.addEventListener('dragover', (e) => {
  e.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', (e) => {
  if (!e.relatedTarget) document.body.classList.remove('dragging');
});
document.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  const dt = e.dataTransfer;
  run(async () => {
    const files = await filesOfDrop(dt);
    const nsf = files.find((f) => /\.nsf$/i.test(f.name));
    const rom = files.find((f) => /\.nes$/i.test(f.name));
    if (nsf) return loadNsf(nsf);
    if (!state.image) throw new Error('先にNSFを読み込んで下さい');
    if (rom) return writeToRom(rom);
    if (files.length) return startBuild(files);
  });
});

window.addEventListener('beforeunload', (e) => {
  if (state.unsaved) e.preventDefault();
});

setLoaded(false);
updateTitle();
