// Headless Chromium for the page's test, its benchmark and its picture: the browser on
// PATH (users' browsers live in many places) or the one CHROMIUM names, started so that it
// reaches for no network of its own. Playwright comes from web/'s npm packages.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const { chromium } = createRequire(import.meta.url)('playwright-core');

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// Playwright passes --no-sandbox itself.
export function launchHeadless(extraArgs = []) {
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('no chromium on PATH; CHROMIUM names another');
  return chromium.launch({
    executablePath,
    headless: true,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...extraArgs],
  });
}
