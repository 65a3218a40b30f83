// Names a build in the folder given (build/web): the service worker's cache is named after a
// digest of every file it keeps, and the page learns the program's size (for its progress bar).
// Run by tools/build-web after the files are in place; running it again on changed files names
// the new build.
import { createHash } from 'node:crypto';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const STAMP = /br-build:[0-9a-f]*/g;
const dir = process.argv[2];
if (!dir) {
  console.error('usage: node stamp.mjs FOLDER');
  process.exit(2);
}
const sw = readFileSync(join(dir, 'sw.js'), 'utf8');
const files = JSON.parse(sw.match(/const FILES = (\[[^\]]*\])/)[1].replace(/'/g, '"')).filter((f) => f !== './');
// The page with the program's size written in.
const wasmBytes = statSync(join(dir, 'bazaar-runner.wasm')).size;
const page = readFileSync(join(dir, 'index.html'), 'utf8').replace(/data-wasm-bytes="\d*"/, `data-wasm-bytes="${wasmBytes}"`);
writeFileSync(join(dir, 'index.html'), page);
const digest = createHash('sha256');
for (const f of ['sw.js', ...files]) {
  digest.update(f + '\0');
  const data = readFileSync(join(dir, f));
  digest.update(/\.(wasm|png)$/.test(f) ? data : data.toString('utf8').replace(STAMP, 'br-build:'));
}
const build = digest.digest('hex').slice(0, 16);
writeFileSync(join(dir, 'sw.js'), sw.replace(STAMP, 'br-build:' + build));
console.log(build);
