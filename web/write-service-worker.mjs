// Writes the service worker for a built site: the line naming the build's files with their
// hashes, the WebAssembly modules among them, and the build's version made from them, above the
// worker's code.
//
//   node write-service-worker.mjs SITE_DIR WORKER_SOURCE OUTPUT FILE...
//
// FILEs are names inside SITE_DIR; OUTPUT is the worker, written there as well. Each WebAssembly
// file NAME.wasm among them is a module with the glue script NAME.js that loads it, as emscripten
// names them; the worker tries the modules in the order of their files, and takes the last one in
// any engine.

import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [siteDir, source, output, ...names] = process.argv.slice(2);
const digest = (bytes) => createHash('sha256').update(bytes).digest('base64');

const modules = names.filter((name) => name.endsWith('.wasm')).map((wasm) => ({ glue: wasm.replace(/\.wasm$/, '.js'), wasm }));
for (const { glue } of modules) if (!names.includes(glue)) throw new Error(`${glue} is not among the files`);
// Subresource integrity strings: the browser itself checks each fetched file against them.
const files = names.map((url) => ({ url, integrity: `sha256-${digest(readFileSync(join(siteDir, url)))}` }));
const build = {
  version: createHash('sha256').update(JSON.stringify(files)).digest('hex').slice(0, 16),
  files,
  modules,
};
writeFileSync(join(siteDir, output), `const Build = ${JSON.stringify(build)};\n${readFileSync(source, 'utf8')}`);
