// The page's opening in headless Chromium, for the benchmark: from the start of the
// navigation to the moment the page can take an NSF (the core started, the track list
// ready), the best of ROUNDS openings from file://. Prints milliseconds.
//   node bench/PageStart.mjs PAGE ROUNDS
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { launchHeadless } = await import(pathToFileURL(path.join(root, 'web/headless.mjs')).href);
const [pagePath, rounds] = process.argv.slice(2);

const browser = await launchHeadless();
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
