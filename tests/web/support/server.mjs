// A static server for a built site on 127.0.0.1, on a free port unless one is asked for.
//
// An engine whose driver cannot run a script before the page's own (classic WebDriver) sets a
// page preload here: every site served after that is a copy in which each HTML file runs that
// script inline before its first script, and a page's content policy allows it by its hash. An
// external file of the page's origin would not do: in a sandboxed frame WebKit matches 'self'
// against the frame's opaque origin and refuses it.

import { createHash } from 'node:crypto';
import { createReadStream } from 'node:fs';
import { cp, mkdtemp, readdir, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.gif': 'image/gif',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

let pagePreload = null;

/** A script every HTML file served from now on runs first; null for none. */
export function setPagePreload(script) {
  pagePreload = script;
}

// The service worker's list of the build's files and their hashes, the line the build puts first.
const WORKER = 'service-worker.js';
const BUILD_LINE = /^const Build = (.*);$/m;

/** The worker in `folder` lists the HTML files as they are now, so that it still installs. */
async function rehashWorker(folder, changed) {
  const file = path.join(folder, WORKER);
  const worker = await readFile(file, 'utf8').catch(() => null);
  const line = worker?.match(BUILD_LINE);
  if (!line) return;
  const build = JSON.parse(line[1]);
  for (const listed of build.files) {
    const html = changed.get(path.join(folder, listed.url));
    if (html !== undefined) listed.integrity = `sha256-${createHash('sha256').update(html).digest('base64')}`;
  }
  await writeFile(file, worker.replace(BUILD_LINE, () => `const Build = ${JSON.stringify(build)};`));
}

// A page's policy in its meta tag, up to the end of its script sources.
const POLICY_SCRIPTS = /(<meta\s+http-equiv="Content-Security-Policy"\s+content="[^"]*?\bscript-src\b[^;"]*)/i;

/**
 * A copy of `root` in a new folder under `parent` whose HTML files each run `script` inline
 * before their first script, allowed by their policies; a service worker beside them lists their
 * new hashes. Returns the copy's folder.
 */
export async function copyWithPreload(root, script, parent = tmpdir()) {
  const copy = await mkdtemp(path.join(parent, 'site-'));
  await cp(root, copy, { recursive: true });
  if (/<\/script/i.test(script)) throw new Error('the preload would end its <script> early');
  const tag = `<script>${script}</script>`;
  const allowed = ` 'sha256-${createHash('sha256').update(script).digest('base64')}'`;
  const changed = new Map();
  for (const entry of await readdir(copy, { recursive: true, withFileTypes: true })) {
    if (!entry.isFile() || !entry.name.endsWith('.html')) continue;
    const folder = entry.parentPath ?? entry.path;
    const file = path.join(folder, entry.name);
    const html = (await readFile(file, 'utf8')).replace(POLICY_SCRIPTS, (sources) => sources + allowed);
    const at = html.indexOf('<script');
    const head = html.indexOf('</head>');
    const insertAt = at >= 0 ? at : head >= 0 ? head : 0;
    const preloaded = html.slice(0, insertAt) + tag + '\n' + html.slice(insertAt);
    await writeFile(file, preloaded);
    changed.set(file, preloaded);
  }
  for (const folder of new Set([...changed.keys()].map((file) => path.dirname(file)))) await rehashWorker(folder, changed);
  return copy;
}

/**
 * Serves `root` on 127.0.0.1; with `asIs`, as built even where a page preload is set (a service
 * worker that checks its files' hashes). close() stops listening and drops open connections, so
 * that a later serve() on the same port finds it free.
 * @returns {Promise<{url: string, port: number, origin: string, root: string, close: () => Promise<void>}>}
 */
export async function serve(root, { port = 0, asIs = false } = {}) {
  const copy = pagePreload === null || asIs ? null : await copyWithPreload(root, pagePreload);
  const served = path.resolve(copy ?? root);
  const server = createServer(async (request, response) => {
    try {
      const address = new URL(request.url, 'http://127.0.0.1');
      let file = path.join(served, decodeURIComponent(address.pathname));
      if (!file.startsWith(served)) throw Object.assign(new Error('outside'), { code: 'ENOENT' });
      let info = await stat(file);
      if (info.isDirectory()) {
        file = path.join(file, 'index.html');
        info = await stat(file);
      }
      // As a plain static host answers: the file's time, and 304 for a copy that is current.
      const modified = new Date(Math.floor(info.mtimeMs / 1000) * 1000);
      const since = Date.parse(request.headers['if-modified-since'] ?? '');
      if (since >= modified.getTime()) return response.writeHead(304).end();
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
        'Content-Length': info.size,
        'Last-Modified': modified.toUTCString(),
      });
      if (request.method === 'HEAD') return response.end();
      createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const bound = server.address().port;
  const origin = `http://127.0.0.1:${bound}`;
  let closed = false;
  return {
    url: `${origin}/`,
    port: bound,
    origin,
    root: served,
    async close() {
      if (closed) return;
      closed = true;
      const stopped = new Promise((resolve) => server.close(resolve));
      server.closeAllConnections();
      await stopped;
      if (copy !== null) await rm(copy, { recursive: true, force: true });
    },
  };
}
