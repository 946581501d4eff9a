// The page as an installed app: the engine finds it installable, after one visit it opens and
// runs with the server gone, and a new build on the server takes over on the visit the README
// names. Each check has a browser profile of its own.
//
//   node tests/web/install.test.mjs ENGINE SITE RENDER_FRAME RENDER_ANIMATION

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { cp, readdir, readFile, utimes, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { compiledBuild, NOTE_COMPILED, WASM_FILES, WITHOUT_SIMD } from './support/builds.mjs';
import { WAIT_MS } from './support/engine.mjs';
import { Page, waitFor } from './support/page.mjs';
import { copyWithPreload, serve } from './support/server.mjs';
import { runTable } from './support/table.mjs';

const SOURCE_DIR = fileURLToPath(new URL('../..', import.meta.url));
const WORKER = 'service-worker.js';
// What the second build changes: a line the first build's page does not have.
const SECOND_BUILD_MARK = '<meta name="kantrollbahn-build" content="second">';
const PAGE_FOLDER = 'kantrollbahn';
const OBSERVER = 'observer.html';

// Resolves once this page's worker has precached the build and taken over.
const workerState = () => navigator.serviceWorker.ready.then((registration) => registration.active.state);
const cacheNames = () => caches.keys();
// After the page's next canvas update.
const canvasPng = () => new Promise((resolve) =>
  requestAnimationFrame(() => resolve(document.getElementById('PaintBox1').toDataURL('image/png'))));
const secondBuildShown = () => document.querySelector('meta[name=kantrollbahn-build]') !== null;

/** Opens the page, waits for its first frame and returns it as a PNG data URL. */
async function visit(engine, tools, url, what) {
  const page = await new Page(engine, tools).load(url);
  const frame = await page.evaluate(canvasPng);
  await page.expectNoConsoleOutput(what);
  return { page, frame };
}

async function visitUntilWorkerActive(engine, tools, url) {
  const visited = await visit(engine, tools, url, 'the first visit');
  await waitFor(async () => (await visited.page.evaluate(workerState)) === 'activated',
    'the service worker did not take over');
  return visited;
}

/** The address answers nothing: what the browser gets now comes from its own cache. */
async function expectRefused(url) {
  const error = await fetch(url, { signal: AbortSignal.timeout(WAIT_MS) }).then(() => null, (failure) => failure);
  assert.equal(error?.cause?.code, 'ECONNREFUSED', 'the stopped server still answers');
}

// The worker checks each file against the build's hash, so the site is served as built, not as
// a copy that an engine's preload changed.
const serveAsBuilt = (root, options = {}) => serve(root, { ...options, asIs: true });

async function checkInstallable({ engine, site, tools }) {
  const server = await serveAsBuilt(site);
  try {
    await visitUntilWorkerActive(engine, tools, server.url);
    const { installabilityErrors } = await engine.devtools('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'installability errors');
  } finally {
    await server.close();
  }
}

/** With the server stopped the page shows the start frame again, and the animation runs. */
async function checkOffline({ engine, site, tools }) {
  const server = await serveAsBuilt(site);
  try {
    const { frame: online } = await visitUntilWorkerActive(engine, tools, server.url);
    await server.close();
    await expectRefused(server.url);
    const { page, frame } = await visit(engine, tools, server.url, 'the visit without a server');
    assert.equal(frame, online, 'start frame without a server');
    await engine.click('#Button1');
    assert.equal(await page.text('Button1'), 'Abbruch', 'caption while running');
    await waitFor(async () => (await page.evaluate(canvasPng)) !== online, 'the cart did not move');
    await engine.click('#Button1');
    assert.equal(await page.text('Button1'), 'Simulation', 'caption when stopped');
  } finally {
    await server.close();
  }
}

/**
 * The site with its page changed, and the service worker written anew for it, as the build
 * writes it: from its source, over the first build's list of files.
 */
async function secondBuild(site, folder) {
  await cp(site, folder, { recursive: true });
  const page = path.join(folder, 'index.html');
  await writeFile(page, (await readFile(page, 'utf8')).replace('<head>\n', `<head>\n${SECOND_BUILD_MARK}\n`));
  const firstLine = (await readFile(path.join(site, WORKER), 'utf8')).split('\n', 1)[0];
  const files = JSON.parse(firstLine.replace(/^const Build = /, '').replace(/;$/, '')).files.map((file) => file.url);
  await promisify(execFile)('node', [path.join(SOURCE_DIR, 'web', 'write-service-worker.mjs'), folder,
    path.join(SOURCE_DIR, 'web', WORKER), WORKER, ...files], { timeout: WAIT_MS });
}

/** Gives every file in the folder that modification time, in seconds. */
async function dated(folder, time) {
  for (const entry of await readdir(folder, { recursive: true, withFileTypes: true })) {
    if (entry.isFile()) await utimes(path.join(entry.parentPath ?? entry.path, entry.name), time, time);
  }
}

/**
 * A server's folder: the build in a folder of its own, beside a page outside the worker's scope,
 * from which the test watches the worker without being one of its pages.
 */
async function host(work, name, build) {
  const root = path.join(work, name);
  await build(path.join(root, PAGE_FOLDER));
  // With an icon of its own, so that the browser asks for no /favicon.ico.
  await writeFile(path.join(root, OBSERVER), '<!DOCTYPE html><title>Beobachter</title><link rel="icon" href="data:,">');
  return root;
}

/**
 * A new build on the same address: the next visit still shows the first build, whole, and
 * fetches the new one; once no tab shows the first, the new one takes over, deleting the first
 * one's cache, and the next visit shows it. The first build's files are that many seconds old.
 */
async function checkNewBuild({ engine, site, tools, work }, firstBuildAge) {
  const first = await host(work, 'first', (folder) => cp(site, folder, { recursive: true }));
  const second = await host(work, 'second', (folder) => secondBuild(site, folder));
  const now = Date.now() / 1000;
  await dated(first, now - firstBuildAge);
  await dated(second, now - 1);
  let server = await serveAsBuilt(first);
  try {
    const page = `${server.url}${PAGE_FOLDER}/`;
    const visited = await visitUntilWorkerActive(engine, tools, page);
    const firstCaches = await visited.page.evaluate(cacheNames);
    assert.equal(firstCaches.length, 1, 'caches after the first visit');
    const { port } = server;
    await server.close();
    server = await serveAsBuilt(second, { port });
    const observer = server.url + OBSERVER;
    const waitingInstalled = () => waitFor(async () => (await engine.evaluate((scope) =>
      navigator.serviceWorker.getRegistration(scope).then((r) => r?.waiting?.state ?? null), page)) === 'installed',
    "the new build's worker did not install");

    let { page: shown } = await visit(engine, tools, page, 'the visit after the new build');
    assert.equal(await shown.evaluate(secondBuildShown), false, 'the new build shown at once');
    await waitingInstalled();
    // Once no tab shows the first build, the new one takes over and deletes the old cache.
    await engine.goto(observer);
    await waitFor(() => engine.evaluate((scope) => navigator.serviceWorker.getRegistration(scope).then((registration) =>
      registration.waiting === null && registration.active.state === 'activated'), page),
    'the new build did not take over');
    const caches = await engine.evaluate(cacheNames);
    assert.ok(caches.length === 1 && caches[0] !== firstCaches[0],
      `caches ${caches} after the new build took over from ${firstCaches}`);
    ({ page: shown } = await visit(engine, tools, page, 'the visit after the tab left the page'));
    assert.equal(await shown.evaluate(secondBuildShown), true, 'the new build shown');
  } finally {
    await server.close();
  }
}

/**
 * In an engine without SIMD the worker keeps the build without SIMD, and not the other, and the
 * page runs it offline. The engine is stood in for as in the page table; its worker, which no
 * preload reaches, meets a SIMD build's file that no engine validates.
 */
async function checkOfflineWithoutSimd({ engine, site, tools, work }) {
  const built = path.join(work, 'without-simd');
  await cp(site, built, { recursive: true });
  await writeFile(path.join(built, WASM_FILES.simd), Buffer.from('\0asm\x01\0\0\0not a module', 'latin1'));
  const firstLine = (await readFile(path.join(site, WORKER), 'utf8')).split('\n', 1)[0];
  const files = JSON.parse(firstLine.replace(/^const Build = /, '').replace(/;$/, '')).files.map((file) => file.url);
  await promisify(execFile)('node', [path.join(SOURCE_DIR, 'web', 'write-service-worker.mjs'), built,
    path.join(SOURCE_DIR, 'web', WORKER), WORKER, ...files], { timeout: WAIT_MS });
  const server = await serveAsBuilt(await copyWithPreload(built, NOTE_COMPILED + WITHOUT_SIMD, work));
  try {
    const { page, frame: online } = await visitUntilWorkerActive(engine, tools, server.url);
    const kept = await page.evaluate(async () => {
      const [name] = await caches.keys();
      const requests = await (await caches.open(name)).keys();
      return requests.map((request) => new URL(request.url).pathname.split('/').pop());
    });
    assert.deepEqual([...Object.values(WASM_FILES), 'kantrollbahn.simd.js', 'kantrollbahn.js'].filter((name) => kept.includes(name)),
      [WASM_FILES.withoutSimd, 'kantrollbahn.js'], `the worker keeps ${kept}`);
    await server.close();
    await expectRefused(server.url);
    const offline = await new Page(engine, tools).load(server.url);
    assert.equal(await offline.evaluate(canvasPng), online, 'start frame without a server');
    assert.equal(await compiledBuild(engine, site), 'withoutSimd', 'the build offline');
    // The served page preloads the SIMD build, which this worker does not keep: offline, those
    // loads fail, and the page runs without them. So may Chromium's own fetch of the app's icon,
    // which no worker keeps either, when it comes only now.
    for (const entry of await engine.console()) {
      assert.match(entry.text, /kantrollbahn\.simd\.|icon-\d+\.png/,
        `only the SIMD build's preloads fail offline: ${entry.text}`);
    }
  } finally {
    await server.close();
  }
}

// The profile option gives each check a browser of its own.
runTable([
  { name: 'installable', needs: ['devtools'], options: { profile: 'installable' }, run: checkInstallable },
  { name: 'offline', needs: ['serviceWorker'], options: { profile: 'offline' }, run: checkOffline },
  // The second build is the newer. The first's files are too new for a browser to keep them
  // unasked, so that a static host answers with what changed; or so old that the browser keeps
  // them for weeks without asking, as a server without cache headers lets it, and the new page's
  // copy in the HTTP cache fails the new build's hash.
  { name: 'a new build', needs: ['serviceWorker'], options: { profile: 'new build' },
    run: (ctx) => checkNewBuild(ctx, 2) },
  { name: 'a new build over a year-old one in the HTTP cache', needs: ['serviceWorker'],
    options: { profile: 'old build' }, run: (ctx) => checkNewBuild(ctx, 365 * 24 * 3600) },
  { name: 'offline without SIMD', needs: ['serviceWorker'], options: { profile: 'without SIMD' }, run: checkOfflineWithoutSimd },
]);
