// The page with the example NSF loaded, a track open and an error typed into it, as
// FOLDER/web-page.png (headless Chromium; no display needed).
//   node scripts/screenshot-web.mjs PAGE NSF FOLDER
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { launchHeadless } = await import(pathToFileURL(path.join(root, 'web/headless.mjs')).href);
const [pagePath, nsfPath, folder] = process.argv.slice(2);


const browser = await launchHeadless();
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 860 } });
  await page.goto(pathToFileURL(path.resolve(pagePath)).href);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.setInputFiles('#nsf-input', nsfPath);
  await page.waitForFunction(() => document.querySelector('#nsf-name').textContent !== '');
  // A note's word mistyped on the channel's first note line.
  const line = page.locator('.cm-line', { hasText: '// 音符' }).first();
  await line.click();
  await page.keyboard.press('Home');
  await page.keyboard.type('Z');
  await page.waitForSelector('#diagnostics li');
  await page.screenshot({ path: path.join(folder, 'web-page.png') });
} finally {
  await browser.close();
}
