// The page as one file, opened from the disk with a file:// address, as a teacher hands it out:
// it does what the served page does (its frames, its keys, its link), with no service worker,
// no manifest to fetch and nothing on the console. The served build opened from the disk by
// mistake says so in German instead of staying blank.
//
//   node tests/web/file.test.mjs ENGINE SITE RENDER_FRAME RENDER_ANIMATION

import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { buildChecks } from './support/builds.mjs';
import { desktopChecks } from './support/desktop-checks.mjs';
import { Page, START, START_POSITION, waitFor } from './support/page.mjs';
import { runTable } from './support/table.mjs';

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

/** The one file, opened from the disk at that hash: from another page, so that it loads anew. */
async function openFile({ engine, singleFile, tools }, hash = '') {
  await engine.goto('about:blank');
  return new Page(engine, tools).load(await engine.fileUrl(singleFile) + hash);
}

/** The one file asks nothing of a server: no worker, no manifest, no file beside it. */
async function checkNothingAsked(ctx) {
  const page = await openFile(ctx);
  assert.equal(await page.evaluate(() => location.protocol), 'file:', 'opened from the disk');
  const asked = await page.evaluate(() => ({
    registrations: window.workerRegistrations,
    manifests: document.querySelectorAll('link[rel=manifest]').length,
    links: [...document.querySelectorAll('link[href], script[src]')]
      .map((element) => element.href || element.src)
      .filter((url) => !url.startsWith('data:')),
  }));
  assert.deepEqual(asked, { registrations: 0, manifests: 0, links: [] }, 'what the one file asks of a server');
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
  assert.match(notice, /^Kantrollen startet\b.*kantrollbahn\.html.*http:\/\//s, "the notice names the one file and a served address");
  // Left in place: no script of the page ran.
  assert.equal(await engine.evaluate(() => document.getElementById('PaintBox1')), null, 'a drawing area');
  for (const entry of await engine.console()) {
    assert.match(entry.text, /[\w-]+\.js|kantrollbahn\.|manifest|CORS|[Cc]ross origin|[Oo]rigin null|module/,
      `only the refused load on the console: ${entry.text}`);
  }
}

// The desktop table on the one file. Its check that reads the form's keyboard table from the
// served glue module is left out: the one file holds it inline, not as a file.
const FROM_THE_SERVED_GLUE = new Set(['keyboard table']);
const onTheOneFile = desktopChecks.filter((check) => !FROM_THE_SERVED_GLUE.has(check.name)).map((check) => ({
  ...check,
  name: `one file: ${check.name}`,
  options: { ...check.options, ...OPTIONS },
  run: (ctx) => check.run({ ...ctx, open: (hash = '') => openFile(ctx, hash) }),
}));

runTable([
  ...onTheOneFile,
  { name: 'the one file asks nothing of a server', options: OPTIONS, run: checkNothingAsked },
  { name: "the one file's link", options: OPTIONS, run: checkLink },
  { name: 'the served build from the disk', options: OPTIONS, run: checkServedBuildFromTheDisk },
  ...buildChecks({
    opening: onTheOneFile.find((check) => check.name === 'one file: start'),
    frameChecks: ['start', 'working the controls', 'a run'].map((name) => onTheOneFile.find((check) => check.name === `one file: ${name}`)),
    fetchedOnce: false,
  }),
]);
