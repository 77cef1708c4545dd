// The browser core's export in Node, for the benchmark: the module loaded once, as the page
// loads it when it opens, then NSF's export made in memory and its files written into OUT,
// as veltrano-cli's export writes them, ROUNDS times. Prints the best round in milliseconds;
// the first round also pays for the engine's compiling the code it runs first.
//   node bench/WebExport.js MODULE NSF OUT ROUNDS
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const [modulePath, nsfPath, out, rounds] = process.argv.slice(2);
require(path.resolve(modulePath))().then((veltrano) => {
  const nsf = fs.readFileSync(nsfPath);
  let best = Infinity;
  for (let round = 0; round < Number(rounds || 1); ++round) {
    fs.rmSync(out, { recursive: true, force: true });
    fs.mkdirSync(out);
    const start = process.hrtime.bigint();
    const files = veltrano.exportAll(nsf, path.basename(nsfPath));
    for (const name of Object.keys(files)) fs.writeFileSync(path.join(out, name), files[name]);
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);
  }
  console.log(best.toFixed(2));
});
