// Writes the service worker for a built site: the line naming the build's files with their
// hashes, and the build's version made from them, above the worker's code.
//
//   node write-service-worker.mjs SITE_DIR WORKER_SOURCE OUTPUT FILE...
//
// FILEs are names inside SITE_DIR; OUTPUT is the worker, written there as well.

import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [siteDir, source, output, ...names] = process.argv.slice(2);
const digest = (bytes) => createHash('sha256').update(bytes).digest('base64');

// Subresource integrity strings: the browser itself checks each fetched file against them.
const files = names.map((url) => ({ url, integrity: `sha256-${digest(readFileSync(join(siteDir, url)))}` }));
const build = {
  version: createHash('sha256').update(JSON.stringify(files)).digest('hex').slice(0, 16),
  files,
};
writeFileSync(join(siteDir, output), `const Build = ${JSON.stringify(build)};\n${readFileSync(source, 'utf8')}`);
