// The page as one file, opened from the disk with a file:// address, as a teacher hands it out:
// it does what the served page does (its frames, its keys, its link), with no service worker,
// no manifest to fetch and nothing on the console. The served build opened from the disk by
// mistake says so in German instead of staying blank.
//
//   node tests/web/file.test.mjs ENGINE SITE RENDER_FRAME RENDER_ANIMATION

import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Page, waitFor } from './support/page.mjs';
import { serve } from './support/server.mjs';
import { runTable } from './support/table.mjs';

// The page's start texts and where it starts its cart.
const START = { Edit1: '25', Edit2: '4', Edit3: '20' };
const START_POSITION = 80;

// Counts what the page asks of a service worker, before the page's own script runs.
const WORKER_CALLS = `
window.workerRegistrations = 0;
if (navigator.serviceWorker) {
  const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
  navigator.serviceWorker.register = (...args) => {
    window.workerRegistrations += 1;
    return register(...args);
  };
}
`;
const OPTIONS = { preload: WORKER_CALLS };

/**
 * The one file, opened from the disk at that hash. An engine that cannot run a script before the
 * page's own keeps a copy of the file's folder with its preload beside the file, which serve()
 * makes: the copy is opened from the disk, the server itself is not asked.
 */
async function openFile({ engine, singleFile, tools }, hash = '') {
  const copy = await serve(path.dirname(singleFile));
  try {
    await engine.goto('about:blank');
    return await new Page(engine, tools).load(pathToFileURL(path.join(copy.root, path.basename(singleFile))).href + hash);
  } finally {
    // The page is in; what it loaded it holds.
    await copy.close();
  }
}

/** The start frame, the focus, and nothing asked of a server: no worker, no manifest. */
async function checkStart(ctx) {
  const page = await openFile(ctx);
  assert.equal(await page.evaluate(() => location.protocol), 'file:', 'opened from the disk');
  assert.deepEqual(await page.texts(), START, 'start texts');
  assert.equal(await page.focused(), 'Edit1', 'focus at start');
  await page.expectFrame(START_POSITION, 'start frame');
  const asked = await page.evaluate(() => ({
    registrations: window.workerRegistrations,
    links: [...document.querySelectorAll('link[href], script[src]')]
      .map((element) => element.href || element.src)
      .filter((url) => !url.startsWith('data:') && !url.endsWith('/test-preload.js')),
  }));
  assert.deepEqual(asked, { registrations: 0, links: [] }, 'what the one file asks of a server');
}

/** The keys, a spin button, the check box and a run, each frame against render-frame. */
async function checkWorking(ctx) {
  const { engine, tools } = ctx;
  const page = await openFile(ctx);
  await engine.press('Tab');
  await engine.press('ArrowUp');
  assert.equal((await page.texts()).Edit2, '5', 'Up in Eckenzahl');
  await page.expectFrame(START_POSITION, 'after Up in Eckenzahl');
  await engine.press('Tab');
  await engine.press('Tab');
  assert.equal(await page.focused(), 'CheckBox1', 'Tab to the check box');
  await engine.press(' ');
  assert.equal(await page.curve(), true, 'Space on the check box');
  await page.expectFrame(START_POSITION, 'after ticking the check box');
  await engine.click("#UpDown1 button[aria-label='Erhöhen']");
  assert.equal((await page.texts()).Edit1, '26', 'size after Erhöhen');
  const texts = await page.texts();
  await page.runTicks(40);
  const { drawn } = await tools.positions(texts, START_POSITION, 40, true);
  await page.expectFrame(drawn.at(-1), 'after 40 ticks');
}

/** A link's hash opened with the file, and one pasted into it, set the fields as typing does. */
async function checkLink(ctx) {
  let page = await openFile(ctx, '#groesse=30&eckenzahl=6&geschwindigkeit=50&kurve=1');
  assert.deepEqual(await page.texts(), { Edit1: '30', Edit2: '6', Edit3: '50' }, 'texts from the hash');
  assert.equal(await page.curve(), true, 'check box from the hash');
  await page.expectFrame(START_POSITION, 'start frame of the hash');
  await page.evaluate(() => { location.hash = '#eckenzahl=9&kurve=0'; });
  await waitFor(async () => (await page.texts()).Edit2 === '9' && !(await page.curve()), 'the pasted hash was not applied');
  await page.expectFrame(START_POSITION, 'after a pasted hash');
  await page.setText('Edit1', '12');
  await waitFor(async () => (await page.evaluate(() => location.hash)) === '#groesse=12&eckenzahl=9&geschwindigkeit=50&kurve=0',
    'the address did not follow the fields');
  page = await openFile(ctx, '#groesse=%E0%A4%A&eckenzahl=%3Cb%3E');
  assert.deepEqual(await page.texts(), { ...START, Edit2: '<b>' }, 'a damaged hash, read as far as it can be');
  await page.expectFrame(START_POSITION, 'from a damaged hash');
}

/**
 * The served build opened from the disk cannot load its module: it shows why, in German, and
 * names the one file, rather than a blank page. The engine's own note on the refused load is
 * all the console holds.
 */
async function checkServedBuildFromTheDisk({ engine, site }) {
  await engine.goto(pathToFileURL(path.join(site, 'index.html')).href);
  const notice = await waitFor(() => engine.evaluate(() => {
    const element = document.getElementById('NotServed');
    const box = element?.getBoundingClientRect();
    return element && box.width > 0 && box.height > 0 && getComputedStyle(element).visibility === 'visible'
      ? element.innerText : null;
  }), 'no notice on the served build opened from the disk');
  assert.match(notice, /^Kantrollen startet nicht.*kantrollbahn\.html.*http:\/\//s, 'the notice');
  // Left in place: no script of the page ran.
  assert.equal(await engine.evaluate(() => document.getElementById('PaintBox1')), null, 'a drawing area');
  for (const entry of await engine.console()) {
    assert.match(entry.text, /page\.js|kantrollbahn\.|manifest|CORS|[Cc]ross origin|[Oo]rigin null|module/,
      `only the refused load on the console: ${entry.text}`);
  }
}

runTable([
  { name: 'the one file starts', options: OPTIONS, run: checkStart },
  { name: 'the one file works', options: OPTIONS, run: checkWorking },
  { name: "the one file's link", options: OPTIONS, run: checkLink },
  { name: 'the served build from the disk', options: OPTIONS, run: checkServedBuildFromTheDisk },
]);
