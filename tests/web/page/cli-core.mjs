// The other half of stub-module.js: the core's calls answered by veltrano-cli, in a folder
// of its own. Only for working on the page while no core module is built; the test takes
// the real module whenever the page holds it.
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';

const ROM_TYPES = [
  { type: '3', name: 'ロックマン3(BANK16,17,18)' },
  { type: '4', name: 'ロックマン4(BANK1E,1F,1D)' },
  { type: '5', name: 'ロックマン5(BANK18,19,1A)' },
  { type: '6', name: 'ロックマン6(BANK34,35,36)' },
  { type: '4x', name: 'ロックマン4拡張(BANK1E,1F,1D,27,2D,31,32)' },
];

const unpack = (v) => {
  if (v && typeof v === 'object' && typeof v.$bytes === 'string') return Buffer.from(v.$bytes, 'base64');
  if (Array.isArray(v)) return v.map(unpack);
  if (v && typeof v === 'object') return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, unpack(x)]));
  return v;
};
const bytes = (b, warnings) => ({ $bytes: Buffer.from(b).toString('base64'), ...(warnings ? { warnings } : {}) });

// checkBase: an NSF into which check() assembles a text, to hear what the assembler says.
export async function installCliCore(context, cliPath, workDir, checkBase) {
  let serial = 0;
  const players = new Map();
  const dir = () => {
    const d = path.join(workDir, `call-${++serial}`);
    fs.mkdirSync(d, { recursive: true });
    return d;
  };
  const run = (args, cwd) => {
    const r = spawnSync(cliPath, args, { cwd, encoding: 'utf8' });
    if (r.status !== 0) throw new Error(r.stderr.trim());
    return r;
  };
  const warningsOf = (stderr) => stderr.split('\n').filter(Boolean);
  const put = (d, name, data) => {
    fs.writeFileSync(path.join(d, name), data);
    return path.join(d, name);
  };
  const handlers = {
    romTypes: () => ROM_TYPES,
    tracks(nsf) {
      const d = dir();
      return run(['tracks', put(d, 'x.nsf', nsf)])
        .stdout.split('\n')
        .slice(1)
        .filter(Boolean)
        .map((l) => {
          const [number, address, kind] = l.split(' ');
          return { index: parseInt(number, 16), address: parseInt(address.slice(1), 16), kind };
        });
    },
    decode(nsf, index, name) {
      const d = dir();
      const file = run(['decode', put(d, name, nsf), String(index), d]).stdout.trim();
      const data = fs.readFileSync(path.resolve(d, file));
      return { name: path.basename(file), bytes: bytes(data), text: new TextDecoder('shift_jis').decode(data) };
    },
    exportAll(nsf, name) {
      const d = dir();
      const out = path.join(d, 'out');
      fs.mkdirSync(out);
      run(['export', put(d, name, nsf), '.'], out);
      return Object.fromEntries(fs.readdirSync(out).map((n) => [n, bytes(fs.readFileSync(path.join(out, n)))]));
    },
    build(nsf, files, listName) {
      const d = dir();
      for (const [n, b] of Object.entries(files)) {
        fs.mkdirSync(path.dirname(path.join(d, n)), { recursive: true });
        put(d, n, b);
      }
      const base = put(d, 'base.nsf.in', nsf);
      const r = run(['build', base, listName, 'built.out'], d);
      return bytes(fs.readFileSync(path.join(d, 'built.out')), warningsOf(r.stderr));
    },
    write(nsf, address, text, name) {
      const d = dir();
      const r = run(['write', put(d, 'x.nsf', nsf), address, put(d, name, text), 'out.nsf'], d);
      return bytes(fs.readFileSync(path.join(d, 'out.nsf')), warningsOf(r.stderr));
    },
    rom(nsf, type, rom, options) {
      const d = dir();
      const args = ['rom', put(d, 'x.nsf', nsf), type, put(d, 'in.nes', rom), 'out.nes'];
      if (options && options.anyGame) args.push('--force');
      const r = run(args, d);
      return bytes(fs.readFileSync(path.join(d, 'out.nes')), warningsOf(r.stderr));
    },
    patch(original, modified) {
      const d = dir();
      run(['patch', put(d, 'a', original), put(d, 'b', modified), 'p.bps'], d);
      return bytes(fs.readFileSync(path.join(d, 'p.bps')));
    },
    check(text, name) {
      const d = dir();
      const r = spawnSync(cliPath, ['write', checkBase, '8A6F', put(d, name, text), 'o.nsf'], {
        cwd: d,
        encoding: 'utf8',
      });
      return [...r.stderr.matchAll(/:(\d+): (.*)$/gm)].map((m) => ({ line: Number(m[1]), message: m[2], warning: false }));
    },
    map(nsf) {
      const d = dir();
      return run(['map', put(d, 'x.nsf', nsf)]).stdout;
    },
    notes(nsf, song) {
      const d = dir();
      const out = run(['notes', put(d, 'x.nsf', nsf), String(song)]).stdout;
      const notes = [];
      let channel = -1;
      for (const l of out.split('\n')) {
        if (/^[A-Z]/.test(l)) channel++;
        const m = /^\s+(\d+)\s+(\d+)\s.*line (\d+)/.exec(l);
        if (m) notes.push({ channel, frame: Number(m[1]), frames: Number(m[2]), line: Number(m[3]) });
      }
      return { track: song - 1, notes };
    },
    player(nsf, song) {
      const d = dir();
      run(['render', put(d, 'x.nsf', nsf), String(song), 'o.wav', '20'], d);
      const wav = fs.readFileSync(path.join(d, 'o.wav'));
      const data = wav.subarray(44);
      const samples = new Float32Array(data.length / 4);
      for (let i = 0; i < samples.length; i++) samples[i] = (data.readInt16LE(i * 4) + data.readInt16LE(i * 4 + 2)) / 65536;
      const id = serial;
      players.set(id, { samples, at: 0 });
      return id;
    },
    playerRender(id, n) {
      const p = players.get(id);
      const out = new Float32Array(n);
      out.set(p.samples.subarray(p.at, p.at + n));
      p.at += n;
      return { $bytes: Buffer.from(out.buffer).toString('base64'), $floats: true };
    },
    playerFrame: (id) => Math.floor((players.get(id).at / 44100) * 60.0988),
    playerMute: () => undefined,
    playerDelete: (id) => void players.delete(id),
  };
  await context.exposeFunction('veltranoCli', (name, args) => {
    try {
      return { value: handlers[name](...unpack(args)) };
    } catch (e) {
      return { error: e.message };
    }
  });
}
