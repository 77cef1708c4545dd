// The page's opening in headless Chromium, for the benchmark: from the start of the
// navigation to the moment the page can take an NSF (the core started, the track list
// ready), the best of ROUNDS openings from file://. Prints milliseconds.
//   node bench/PageStart.mjs PAGE ROUNDS
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(path.join(root, 'web/package.json'))('playwright-core');
const [pagePath, rounds] = process.argv.slice(2);
// The browser on PATH, or the one CHROMIUM names: users' browsers live in many places.
function onPath(name) {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, name);
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error(`no ${name} on PATH; CHROMIUM names another`);
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || onPath('chromium'),
  args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
try {
  const page = await browser.newPage();
  let best = Infinity;
  for (let round = 0; round < Number(rounds || 1); ++round) {
    await page.goto(pathToFileURL(path.resolve(pagePath)).href);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    best = Math.min(best, await page.evaluate(() => window.veltranoReadyAt));
  }
  console.log(best.toFixed(1));
} finally {
  await browser.close();
}
