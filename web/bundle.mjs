#!/usr/bin/env node
// Makes the page one self-contained HTML file: the page's script with CodeMirror and fflate,
// the core module (its wasm already inside it), the style sheet and the AudioWorklet's
// source all inline, so that it opens from file:// and offline.
//
//   node web/bundle.mjs --module build/web/veltrano.js --out build/web/veltrano.html
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = path.join(here, 'page');
const LIMIT = 3 * 1024 * 1024;

function usage(message) {
  console.error(`bundle.mjs: ${message}`);
  console.error('Usage: node web/bundle.mjs --module VELTRANO_JS --out VELTRANO_HTML');
  process.exit(2);
}

function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--module' || a === '--out') {
      if (i + 1 >= argv.length) usage(`${a} needs a path`);
      args[a.slice(2)] = argv[++i];
    } else {
      usage(`unknown argument '${a}'`);
    }
  }
  if (!args.module) usage('--module is missing');
  if (!args.out) usage('--out is missing');
  return args;
}

// Text inside <script> ends at the first "</script"; "<!--" there changes how the HTML
// parser reads the rest. Inside JavaScript strings and regular expressions "<\/script" is
// the same text, and minified code holds "</script" nowhere else.
function scriptSafe(js, what) {
  if (/<!--/.test(js)) throw new Error(`${what} holds "<!--", which an inline script cannot`);
  return js.replace(/<\/(script)/gi, '<\\/$1');
}

async function bundlePage() {
  const worklet = fs.readFileSync(path.join(pageDir, 'player-worklet.js'), 'utf8');
  const result = await build({
    entryPoints: [path.join(pageDir, 'main.js')],
    bundle: true,
    format: 'iife',
    minify: true,
    target: ['chrome100', 'firefox100', 'safari15'],
    write: false,
    legalComments: 'none',
    define: { VELTRANO_WORKLET_SOURCE: JSON.stringify(worklet) },
    logLevel: 'warning',
  });
  return result.outputFiles[0].text;
}

async function main() {
  const { module, out } = parseArgs(process.argv.slice(2));
  if (!fs.existsSync(module)) usage(`no module at ${module}`);
  const core = fs.readFileSync(module, 'utf8');
  const page = await bundlePage();
  const style = fs.readFileSync(path.join(pageDir, 'style.css'), 'utf8');
  let html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  const parts = {
    '/*VELTRANO_STYLE*/': style.replace(/<\/(style)/gi, '<\\/$1'),
    '/*VELTRANO_MODULE*/': scriptSafe(core, module),
    '/*VELTRANO_PAGE*/': scriptSafe(page, 'the page script'),
  };
  for (const [marker, text] of Object.entries(parts)) {
    if (!html.includes(marker)) throw new Error(`index.html has no ${marker}`);
    // A function, not a string: "$&" and its kin in the code stay as they are.
    html = html.replace(marker, () => text);
  }
  const size = Buffer.byteLength(html);
  if (size > LIMIT) throw new Error(`the page is ${size} bytes, over its ${LIMIT} bytes`);
  fs.mkdirSync(path.dirname(path.resolve(out)), { recursive: true });
  fs.writeFileSync(out, html);
  console.log(`${out} (${size} bytes)`);
}

main().catch((e) => {
  console.error(`bundle.mjs: ${e.message}`);
  process.exit(1);
});
