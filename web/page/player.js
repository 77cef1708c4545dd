// Playing a song: the core renders it in chunks on the main thread, an AudioWorklet plays
// them. A few tenths of a second stay queued: enough to ride out a busy main thread, little
// enough that stop and mute are heard at once and the highlighted line keeps up.
/* global VELTRANO_WORKLET_SOURCE */

const RATE = 44100;
const CHUNK = 1024; // samples: about 23 ms, the grain of the highlight's frame
const QUEUED = Math.round(RATE * 0.35);

// file:// cannot load a module file beside the page, and a page opened from there has no
// origin that a Blob URL of the inlined source could share with the worklet's fetch; a data:
// URL needs none.
const workletUrl = `data:text/javascript;charset=utf-8,${encodeURIComponent(VELTRANO_WORKLET_SOURCE)}`;

// Per channel, the notes in frame order, to find the one sounding at a frame.
function notesByFrame(notes) {
  return [...notes].sort((a, b) => a.frame - b.frame || a.channel - b.channel);
}

// The latest note begun at or before frame, or null: binary search in frame order.
export function noteAt(sorted, frame) {
  let lo = 0;
  let hi = sorted.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (sorted[mid].frame <= frame) lo = mid + 1;
    else hi = mid;
  }
  return lo > 0 ? sorted[lo - 1] : null;
}

// onState(): after the player starts, pauses, goes on or stops.
export function createPlayer({ onLine, onNow, onError, onState = () => {} }) {
  let ctx = null;
  let node = null;
  let session = null; // the song now playing

  async function ensureContext() {
    if (!ctx) {
      ctx = new AudioContext({ sampleRate: RATE, latencyHint: 'interactive' });
      await ctx.audioWorklet.addModule(workletUrl);
      node = new AudioWorkletNode(ctx, 'veltrano-player', { numberOfInputs: 0, outputChannelCount: [2] });
      node.connect(ctx.destination);
      node.port.onmessage = (e) => {
        if (session) session.heard(e.data);
      };
    }
    if (ctx.state !== 'running') await ctx.resume();
  }

  function stop() {
    if (!session) return;
    const s = session;
    session = null;
    s.end();
    if (node) node.port.postMessage('clear');
    onLine(0);
    onNow('');
    onState();
  }

  // mask: the muted voices; openTrack(): the track the editor holds; fromFrame: the driver
  // call to start at; game: the driver to play as (3-6); channel: the one whose notes the
  // highlight follows (left out: whichever began last).
  async function play(core, image, song, { mask, openTrack, fromFrame = 0, game, channel }) {
    stop();
    await ensureContext();
    const p = await core.player(image, song, game);
    if (fromFrame > 0) await p.seekToFrame(fromFrame);
    let notes = { track: -1, notes: [] };
    try {
      notes = await core.notes(image, song, game);
    } catch {
      // A song without notes to show still plays.
    }
    const followed = (notes.notes || []).filter((n) => channel === undefined || n.channel === channel);
    const sorted = notesByFrame(followed);
    const loop = notes.loop; // {start, frames} when the core tells where the loop goes round
    await p.mute(mask);
    const marks = []; // {end: samples rendered, frame: the driver frame there}
    let rendered = 0;
    let played = 0;
    let rendering = false;
    let shownLine = -1;
    let alive = true;
    const s = {
      p,
      async feed() {
        if (rendering || !alive) return;
        rendering = true;
        try {
          while (alive && rendered - played < QUEUED) {
            const chunk = new Float32Array(await p.render(CHUNK));
            if (!alive) break;
            // A byte the driver cannot run: the rest is silence, and the core says why.
            const error = typeof p.error === 'function' ? await p.error() : '';
            if (error) throw new Error(error);
            rendered += chunk.length;
            marks.push({ end: rendered, frame: await p.frame() });
            node.port.postMessage(chunk, [chunk.buffer]);
          }
        } catch (e) {
          onError(e);
          stop();
        } finally {
          rendering = false;
        }
      },
      heard(count) {
        if (!alive) return;
        // Counts from before this song began are the last song's.
        played = Math.max(played, count - s.base);
        while (marks.length > 1 && marks[1].end <= played) marks.shift();
        const frame = marks.length && marks[0].end <= played ? marks[0].frame : 0;
        s.show(frame);
        s.feed();
      },
      show(frame) {
        let f = frame;
        if (loop && loop.frames > 0 && f >= loop.start + loop.frames) {
          f = loop.start + ((f - loop.start) % loop.frames);
        }
        const note = notes.track === openTrack() ? noteAt(sorted, f) : null;
        const line = note ? note.line : 0;
        if (line !== shownLine) {
          shownLine = line;
          onLine(line);
        }
        const seconds = frame / core.framesPerSecond;
        const time = `${Math.floor(seconds / 60)}:${String(Math.floor(seconds % 60)).padStart(2, '0')}`;
        const length = notes.length ? `  (${notes.length})` : '';
        onNow(`曲番号 ${song}  ${time}${length}${line ? `  ${line}行目` : ''}`);
      },
      end() {
        alive = false;
        Promise.resolve(p.delete()).catch(() => {});
      },
      base: 0,
    };
    session = s;
    // The worklet counts samples since it was made; this song starts from its count now.
    s.base = await new Promise((resolve) => {
      const was = node.port.onmessage;
      node.port.postMessage('clear');
      node.port.onmessage = (e) => {
        node.port.onmessage = was;
        resolve(e.data);
      };
      node.port.postMessage('count');
    });
    await s.feed();
    onState();
  }

  // The sound stops where it is and goes on from there: the context's clock stands still,
  // so the queue and the highlighted line wait with it.
  async function pause() {
    if (session && ctx && ctx.state === 'running') await ctx.suspend();
    onState();
  }
  async function resume() {
    if (session && ctx && ctx.state === 'suspended') await ctx.resume();
    onState();
  }

  return {
    play,
    stop,
    pause,
    resume,
    paused: () => session !== null && ctx !== null && ctx.state === 'suspended',
    mute(mask) {
      if (session) Promise.resolve(session.p.mute(mask)).catch(onError);
    },
    playing: () => session !== null,
  };
}
