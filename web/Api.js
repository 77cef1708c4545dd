// The JavaScript face of the core, inside the module's factory (Module and FS in scope).
// (No destructuring: the toolchain's minifier breaks it.)
// Every command veltrano-cli has runs as its command line on files in memory, named as a
// user in a shell would name them, so that a script gets the CLI's bytes and messages.
(function () {
  const WORK = '/veltrano';
  const OUT = '/veltrano-out';
  const DEFAULT_NSF = 'image.nsf';

  function refusal(text) { return new Error(text.replace(/\n$/, '')); }

  function removeTree(path) {
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const inner = path + '/' + name;
      if (FS.isDir(FS.stat(inner).mode)) {
        removeTree(inner);
        FS.rmdir(inner);
      } else {
        FS.unlink(inner);
      }
    }
  }

  function freshFolder(path) {
    if (FS.analyzePath(path).exists) removeTree(path); else FS.mkdir(path);
  }

  // A name of the user's (a ZIP entry, a dropped file) stays inside the work folder.
  function checkedName(name) {
    const parts = String(name).split('/');
    if (name === '' || parts.some((p) => p === '' || p === '.' || p === '..'))
      throw new Error('ファイル名が不正です: ' + name);
    return parts;
  }

  // A file of the user's into the work folder: bytes as they are, a string as Veltrano
  // saves a text file.
  function put(name, data) {
    const parts = checkedName(name);
    let folder = WORK;
    for (const part of parts.slice(0, -1)) {
      folder += '/' + part;
      if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
    }
    if (typeof data === 'string') value(Module.saveText(name, data));
    else FS.writeFile(WORK + '/' + name, asBytes(data));
  }

  // An image or a ROM, which is never text.
  function putBytes(name, data) { put(name, asBytes(data)); }

  // An image, a ROM or a file's bytes; a string is text, which only a text file may be.
  function asBytes(data) {
    if (data instanceof Uint8Array) return data;
    if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    throw new TypeError('bytes expected');
  }

  function baseName(name) {
    const base = String(name || DEFAULT_NSF).split(/[\\/]/).pop();
    return base === '' || base === '.' || base === '..' ? DEFAULT_NSF : base;
  }

  // A fresh work folder with the NSF in it, as the current folder.
  function stage(nsf, nsfName) {
    freshFolder(WORK);
    freshFolder(OUT);
    FS.chdir(WORK);
    const name = baseName(nsfName);
    FS.writeFile(WORK + '/' + name, asBytes(nsf));
    return name;
  }

  // Runs the command line; a refusal throws the CLI's message. Returns its output lines and
  // the warnings it printed on the way.
  function run(args) {
    const list = new Module.StringList();
    for (const arg of args) list.push_back(String(arg));
    const result = Module.runCommand(list);
    list.delete();
    if (result.status !== 0) throw refusal(result.err);
    return {
      lines: result.out.split('\n').filter((line) => line !== ''),
      warnings: result.err.split('\n').filter((line) => line !== ''),
    };
  }

  function value(result) {
    if (result.error !== undefined) throw refusal(result.error);
    return result.value;
  }

  function readOut(path, warnings) {
    const bytes = FS.readFile(path);
    bytes.warnings = warnings;
    return bytes;
  }

  function filesUnder(folder, prefix, into) {
    for (const name of FS.readdir(folder).sort()) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) filesUnder(path, prefix + name + '/', into);
      else into[prefix + name] = FS.readFile(path);
    }
    return into;
  }

  // CP932 as the core reads and writes it (a byte it cannot read kept as U+F700 + byte; a
  // character it cannot hold refused), for names and texts the page meets outside files.
  Module.cp932Text = function (bytes) { return value(Module.decodeCp932(asBytes(bytes))); };
  Module.cp932Bytes = function (text) { return value(Module.encodeCp932(String(text))); };

  const KIND = /^([0-9A-F]{2,})\((\d+)\) \$([0-9A-F]{4}) (music|se|null)$/;

  Module.tracks = function (nsf, nsfName) {
    const name = stage(nsf, nsfName);
    return run(['tracks', name]).lines.slice(1).map((line) => {
      const m = KIND.exec(line);
      return { index: Number(m[2]), address: parseInt(m[3], 16), kind: m[4] };
    });
  };

  Module.decode = function (nsf, index, nsfName) {
    const name = stage(nsf, nsfName);
    const written = run(['decode', name, String(index)]).lines[0];
    const bytes = FS.readFile(WORK + '/' + written);
    return { name: written, bytes, text: value(Module.decodeCp932(bytes)) };
  };

  // The definitions file, named as veltrano-cli names it beside the NSF.
  Module.moddefs = function (nsf, nsfName) {
    const name = stage(nsf, nsfName);
    const written = run(['moddefs', name]).lines[0];
    return { name: written, bytes: FS.readFile(WORK + '/' + written) };
  };

  // Into the NSF's own folder, so that the list names its files as "./NAME", wherever the
  // files are unpacked; the NSF is no file of the export's.
  Module.exportAll = function (nsf, nsfName) {
    const name = stage(nsf, nsfName);
    run(['export', name, '.']);
    const files = filesUnder(WORK, '', {});
    delete files[name];
    return files;
  };

  Module.build = function (nsf, files, listName, nsfName) {
    const name = stage(nsf, nsfName);
    for (const file of Object.keys(files)) put(file, files[file]);
    // The loaded image is the base, whatever the files hold of that name.
    FS.writeFile(WORK + '/' + name, asBytes(nsf));
    checkedName(listName);
    const done = run(['build', name, listName, OUT + '/built.nsf']);
    return readOut(OUT + '/built.nsf', done.warnings);
  };

  Module.write = function (nsf, address, text, fileName, nsfName) {
    const name = stage(nsf, nsfName);
    const file = baseName(fileName || 'track.txt');
    put(file, text);
    const done = run(['write', name, String(address), file, OUT + '/written.nsf']);
    return readOut(OUT + '/written.nsf', done.warnings);
  };

  // Asked before write: {warning, listedTrack}, the overwrite the desktop asks about
  // (empty for none) and the track listed at the address (-1 for none), which place can
  // move to free space instead.
  Module.writeQuestion = function (nsf, address, text, fileName, nsfName) {
    const name = stage(nsf, nsfName);
    const file = baseName(fileName || 'track.txt');
    put(file, text);
    return value(Module.checkWriteQuestion(name, String(address), file));
  };

  // The track listed as index, assembled from text, where it fits below limitType's limit
  // (a ROM type; none: the sound area's end); the image and the address it went to.
  Module.place = function (nsf, index, text, fileName, options) {
    const opts = options || {};
    const name = stage(nsf, opts.nsfName);
    const file = baseName(fileName || 'track.txt');
    put(file, text);
    const args = ['place', name, String(index), file, OUT + '/placed.nsf'];
    if (opts.romType) args.push('--rom', String(opts.romType));
    const done = run(args);
    const image = readOut(OUT + '/placed.nsf', done.warnings);
    return { image, address: parseInt(done.lines[done.lines.length - 1].slice(1), 16) };
  };

  Module.rom = function (nsf, type, romBytes, options) {
    const opts = options || {};
    const name = stage(nsf, opts.nsfName);
    const romName = baseName(opts.romName || 'game.nes');
    putBytes(romName, romBytes);
    const args = ['rom', name, String(type), romName, OUT + '/rom.nes'];
    if (opts.anyGame) args.push('--force');
    return readOut(OUT + '/rom.nes', run(args).warnings);
  };

  Module.patch = function (original, modified, kind) {
    stage(new Uint8Array(0), DEFAULT_NSF);
    putBytes('original', original);
    putBytes('modified', modified);
    const patchName = OUT + '/patch.' + (kind || 'bps');
    return readOut(patchName, run(['patch', 'original', 'modified', patchName]).warnings);
  };

  Module.map = function (nsf, type, nsfName) {
    const name = stage(nsf, nsfName);
    const args = ['map', name];
    if (type !== undefined && type !== null && type !== '') args.push('--rom', String(type));
    return run(args).lines.join('\n') + '\n';
  };

  Module.check = function (text, fileName, nsf, address, nsfName) {
    const name = stage(nsf, nsfName);
    const file = baseName(fileName || 'track.txt');
    // A character the file cannot hold is the text's first error, at its line.
    const saved = typeof text === 'string' ? Module.saveText(file, text) : null;
    if (saved && saved.error !== undefined)
      return [{ line: saved.line, message: saved.error, text: saved.text, warning: false }];
    if (!saved) put(file, text);
    return value(Module.checkTrack(name, String(address === undefined ? '8000' : address), file));
  };

  // game: 3-6 as veltrano-cli's --game; left out, the image's own (gameOfImage).
  const gameNumber = (game) => (game === undefined || game === null || game === '' ? 0 : Number(game));

  Module.notes = function (nsf, song, game) {
    return value(Module.listNotes(asBytes(nsf), song, gameNumber(game)));
  };

  Module.player = function (nsf, song, game) {
    const player = new Module.WebPlayer(asBytes(nsf), song, gameNumber(game));
    const error = player.error();
    if (error === '') return player;
    player.delete();
    throw refusal(error);
  };

  // As veltrano-cli's render: the last three seconds fade out.
  Module.render = function (nsf, song, seconds, game) {
    const player = Module.player(nsf, song, game);
    try {
      const frames = Math.round(seconds * 44100);
      const fade = Math.min(3, seconds);
      player.fade(Math.round((seconds - fade) * 1000), Math.round(fade * 1000));
      const samples = player.render(frames);
      const error = player.error();
      if (error !== '') throw refusal(error);
      return samples;
    } finally {
      player.delete();
    }
  };

  Object.defineProperty(Module, 'romTypes', { get: () => Module.romTypeList(), configurable: true });
})();
