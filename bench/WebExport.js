// The browser core's export as a whole Node process, for the benchmark: the module loaded,
// every file of NSF's export made in memory and written into OUT, as veltrano-cli's export
// writes them.
//   node bench/WebExport.js MODULE NSF OUT
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const [modulePath, nsfPath, out] = process.argv.slice(2);
require(path.resolve(modulePath))().then((veltrano) => {
  const files = veltrano.exportAll(fs.readFileSync(nsfPath), path.basename(nsfPath));
  for (const name of Object.keys(files)) fs.writeFileSync(path.join(out, name), files[name]);
});
