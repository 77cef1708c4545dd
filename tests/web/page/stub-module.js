// A stand-in for the core module, for working on the page without it: every call goes to
// the test's veltrano-cli through the binding cli-core.mjs installs (exposeFunction).
// The page awaits each call, so answers that come later serve as well.
var createVeltrano = (function () {
  function pack(v) {
    if (v instanceof Uint8Array) {
      let s = '';
      for (let i = 0; i < v.length; i += 0x8000) s += String.fromCharCode.apply(null, v.subarray(i, i + 0x8000));
      return { $bytes: btoa(s) };
    }
    if (Array.isArray(v)) return v.map(pack);
    if (v && typeof v === 'object') {
      const o = {};
      for (const k of Object.keys(v)) o[k] = pack(v[k]);
      return o;
    }
    return v;
  }
  function unpack(v) {
    if (v && typeof v === 'object' && typeof v.$bytes === 'string') {
      const s = atob(v.$bytes);
      const out = v.$floats ? new Float32Array(s.length / 4) : new Uint8Array(s.length);
      const bytes = new Uint8Array(out.buffer);
      for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
      if (v.warnings) out.warnings = v.warnings;
      return out;
    }
    if (Array.isArray(v)) return v.map(unpack);
    if (v && typeof v === 'object') {
      const o = {};
      for (const k of Object.keys(v)) o[k] = unpack(v[k]);
      return o;
    }
    return v;
  }
  async function call(name, ...args) {
    const r = await window.veltranoCli(name, pack(args));
    if (r.error !== undefined) throw new Error(r.error);
    return unpack(r.value);
  }
  return async function () {
    const core = {};
    for (const n of ['tracks', 'decode', 'exportAll', 'build', 'write', 'rom', 'patch', 'check', 'map', 'notes', 'render']) {
      core[n] = (...a) => call(n, ...a);
    }
    core.romTypes = call('romTypes');
    core.player = async (...a) => {
      const id = await call('player', ...a);
      return {
        render: (n) => call('playerRender', id, n),
        frame: () => call('playerFrame', id),
        mute: (m) => call('playerMute', id, m),
        delete: () => call('playerDelete', id),
      };
    };
    return core;
  };
})();
