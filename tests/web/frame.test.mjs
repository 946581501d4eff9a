// The page in a frame of another site's page, as a course page embeds it: the host is served on
// a second loopback port, another origin. The page fits the frame at each tested size with
// exact frames, reads the hash the host gives it, leaves the host its focus, lets Tab pass in
// and out, shows its failure box inside the frame, asks for no permission, runs where its
// worker is refused, and, as the one file, runs in a sandboxed frame too.
//
//   node tests/web/frame.test.mjs ENGINE SITE RENDER_FRAME RENDER_ANIMATION

import assert from 'node:assert/strict';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { Page, START_POSITION, waitFor } from './support/page.mjs';
import { serve } from './support/server.mjs';
import { runTable } from './support/table.mjs';

// The sizes the README's snippet is tested at: a landscape tablet's column, a phone's and a small one.
const SIZES = [[834, 504], [400, 600], [320, 480]];
const FRAME = '#Kantrollbahn';
const HASH = '#groesse=30&eckenzahl=6&geschwindigkeit=50&kurve=1';
const LINKED = { Edit1: '30', Edit2: '6', Edit3: '50' };

// Counts every request for a permission a frame would need to be granted, before the page's
// own script runs; and, where asked, refuses the worker in a frame as a browser that keeps
// third parties from storage does.
const PERMISSION_CALLS = `
window.permissionRequests = [];
const watched = [
  [navigator.permissions, 'query'], [navigator.geolocation, 'getCurrentPosition'],
  [navigator.geolocation, 'watchPosition'], [navigator.mediaDevices, 'getUserMedia'],
  [navigator.storage, 'persist'], [navigator.clipboard, 'readText'], [navigator.clipboard, 'read'],
  [window.Notification, 'requestPermission'], [document, 'requestStorageAccess'],
  [Element.prototype, 'requestFullscreen'], [Element.prototype, 'requestPointerLock'],
];
for (const [owner, name] of watched) {
  if (!owner || typeof owner[name] !== 'function') continue;
  const original = owner[name];
  owner[name] = function (...args) {
    window.permissionRequests.push(name);
    return original.apply(this, args);
  };
}
`;
const REFUSED_WORKER = `
if (window.self !== window.top && navigator.serviceWorker) {
  navigator.serviceWorker.register = () => Promise.reject(new DOMException('refused in a frame', 'SecurityError'));
}
`;

// The host notes its frame's load and its own focus then: a driver that enters the frame may
// give the frame the host's focus itself.
const HOST_SCRIPT = `
window.frameLoaded = false;
document.getElementById('Kantrollbahn').addEventListener('load', () => { window.frameLoaded = true; });
`;

const README = fileURLToPath(new URL('../../README.md', import.meta.url));

/** The README's iframe snippet for a teacher, with its address, its size and the attributes. */
async function snippet(src, [width, height], attributes) {
  const documented = (await readFile(README, 'utf8')).match(/<iframe [\s\S]*?<\/iframe>/)?.[0];
  assert.ok(documented, 'the README has an iframe snippet');
  assert.match(documented, / title="[^"]+"/, "the snippet's title");
  assert.match(documented, / loading="lazy"/, 'the snippet loads lazily');
  const sized = documented.replace(/ src="[^"]*"/, ` src="${src}"`)
    .replace(/ width="\d+"/, ` width="${width}"`).replace(/ height="\d+"/, ` height="${height}"`);
  assert.ok(sized.includes(` src="${src}"`) && sized.includes(` width="${width}"`) && sized.includes(` height="${height}"`),
    `the snippet ${documented} has an address and a size to fill in`);
  return sized.replace('<iframe ', `<iframe id="${FRAME.slice(1)}" ${attributes} `);
}

/**
 * A host page on a server of its own: focusable controls before and after the README's frame of
 * the page at that size, at a fractional offset, in a page taller than the window so that it
 * scrolls.
 */
async function hostPage(work, name, src, size, attributes = '') {
  const folder = path.join(work, 'host');
  await mkdir(folder, { recursive: true });
  await writeFile(path.join(folder, `${name}.html`), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Course page</title><link rel="icon" href="data:,">
<style>body { margin: 0; padding: 7.37px 0 2000px 13.61px; } iframe { display: block; }</style></head>
<body><button id="Before">before</button>
${await snippet(src, size, attributes)}
<button id="After">after</button>
<script src="host.js"></script></body></html>
`);
  await writeFile(path.join(folder, 'host.js'), HOST_SCRIPT);
  return folder;
}

/** Opens the host page and returns the page in its frame, once it has drawn. */
async function openFramed({ engine, tools }, host, name) {
  await engine.goto(`${host.url}${name}.html`);
  await engine.inFrame(FRAME);
  const page = new Page(engine, tools);
  await page.drawn();
  return page;
}

async function withHost(ctx, name, src, size, attributes, run) {
  const host = await serve(await hostPage(ctx.work, name, src, size, attributes));
  try {
    assert.notEqual(host.origin, new URL(src).origin, 'the host is another origin');
    return await run(host);
  } finally {
    await ctx.engine.inFrame(null);
    await host.close();
  }
}

/** The viewport is the frame's, nothing scrolls sideways, and the canvas has its device size. */
async function expectFitted(page, [width, height], what) {
  const shape = await page.evaluate(() => ({
    viewport: [innerWidth, innerHeight],
    scrollWidth: document.scrollingElement.scrollWidth,
  }));
  assert.deepEqual(shape.viewport, [width, height], `${what}: the frame's viewport`);
  assert.ok(shape.scrollWidth <= width, `${what}: the page is ${shape.scrollWidth} px wide in a ${width} px frame`);
}

/**
 * At each size: the frame's hash applies, the frame is exact, also with the host scrolled by a
 * fractional offset, and a new hash from the host drives the fields.
 */
function checkSize(size) {
  return (ctx) => withHost(ctx, 'sized', `${ctx.server.url}${HASH}`, size, '', async (host) => {
    const { engine } = ctx;
    let page = await openFramed(ctx, host, 'sized');
    await expectFitted(page, size, 'at start');
    assert.deepEqual(await page.texts(), LINKED, "texts from the frame's hash");
    assert.equal(await page.curve(), true, "check box from the frame's hash");
    await page.expectFrame(START_POSITION, 'start frame in the frame');

    await engine.inFrame(null);
    // Scrolled as far towards 3.5 px as the engine scrolls: to a device pixel, 3.5 at a ratio of 2.
    const scrolled = await engine.evaluate(() => {
      window.scrollTo(0, 3.5);
      return scrollY;
    });
    await engine.inFrame(FRAME);
    await page.setText('Edit2', '7');
    await page.expectFrame(START_POSITION, `with the host scrolled by ${scrolled} px`);

    await engine.inFrame(null);
    await engine.evaluate((base) => {
      document.getElementById('Kantrollbahn').src = `${base}#eckenzahl=9&kurve=0`;
    }, ctx.server.url);
    await engine.inFrame(FRAME);
    page = new Page(engine, ctx.tools);
    await waitFor(async () => (await page.texts()).Edit2 === '9' && !(await page.curve()),
      "the host's new hash did not reach the fields");
    assert.deepEqual(await page.texts(), { ...LINKED, Edit2: '9' }, "texts after the host's new hash");
    await page.expectFrame(START_POSITION, "after the host's new hash");
    await expectFitted(page, size, "after the host's new hash");
  });
}

/**
 * In a frame the page leaves the focus where the host has it; Tab goes from the host's control
 * into the page's first field, through the page, and out to the host's next control. Alone in
 * its tab, the page still starts in its first field.
 */
async function checkFocus(ctx) {
  const { engine } = ctx;
  await withHost(ctx, 'focus', ctx.server.url, SIZES[0], '', async (host) => {
    await engine.goto(`${host.url}focus.html`);
    const topFocus = () => engine.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);
    await waitFor(() => engine.evaluate(() => window.frameLoaded), 'the frame did not load');
    await engine.inFrame(FRAME);
    const page = new Page(engine, ctx.tools);
    await page.drawn();
    assert.equal(await page.focused(), null, 'the focus in the frame once it drew');
    await engine.inFrame(null);
    assert.equal(await engine.evaluate(() => scrollY), 0, 'the host scrolled to the frame');
    await engine.evaluate(() => document.getElementById('Before').focus());
    assert.equal(await topFocus(), 'Before', "the host's focus");
    await engine.press('Tab');
    assert.equal(await topFocus(), 'Kantrollbahn', 'Tab into the frame');
    await engine.inFrame(FRAME);
    assert.equal(await page.focused(), 'Edit1', 'Tab into the frame: the first field');
    for (const name of ['Edit2', 'Edit3', 'CheckBox1', 'Button1', 'Button2']) {
      await engine.press('Tab');
      assert.equal(await page.focused(), name, 'Tab in the frame');
    }
    await engine.press('Tab');
    await engine.inFrame(null);
    assert.equal(await topFocus(), 'After', 'Tab out of the frame');
  });
  const alone = await ctx.open();
  assert.equal(await alone.focused(), 'Edit1', 'focus at start alone in its tab');
}

/** A failure in a frame shows its modal box inside the frame, and the page goes on. */
async function checkFailure(ctx) {
  const { engine } = ctx;
  await withHost(ctx, 'failure', ctx.server.url, SIZES[1], '', async (host) => {
    const page = await openFramed(ctx, host, 'failure');
    await page.evaluate(() => {
      window.setIntervalOfPage = window.setInterval;
      window.setInterval = () => 0;
    });
    await engine.click('#Button1');
    const box = await waitFor(() => page.evaluate(() => {
      const dialog = document.querySelector('dialog[open]');
      if (!dialog) return null;
      const r = dialog.getBoundingClientRect();
      return { box: [r.left, r.top, r.right, r.bottom], text: dialog.innerText, focus: document.activeElement.innerText };
    }), 'no failure box in the frame');
    const [left, top, right, bottom] = box.box;
    assert.ok(left >= 0 && top >= 0 && right <= SIZES[1][0] && bottom <= SIZES[1][1],
      `the failure box at ${box.box} is outside the frame`);
    assert.match(box.text, /Kantrollbahn[\s\S]*Not enough timers available\./, "the failure box's text");
    assert.equal(box.focus, 'OK', 'the focus in the failure box');
    await engine.press('Enter');
    await waitFor(async () => !(await page.evaluate(() => document.querySelector('dialog[open]') !== null)),
      'the failure box stayed open');
    assert.equal(await page.focused(), 'Button1', 'focus after the failure box');
    await page.evaluate(() => { window.setInterval = window.setIntervalOfPage; });
    // The failed start counts as running: this click stops it, the next one starts.
    await engine.click('#Button1');
    const ticks = await page.ticks();
    await engine.click('#Button1');
    assert.equal(await page.text('Button1'), 'Abbruch', 'caption after the click that starts');
    await page.runUntil(ticks + 3);
    await engine.click('#Button1');
  });
}

/** A frame whose worker is refused asks for no permission and works as it does elsewhere. */
async function checkRefusedWorker(ctx) {
  await withHost(ctx, 'refused', `${ctx.server.url}${HASH}`, SIZES[2], '', async (host) => {
    const page = await openFramed(ctx, host, 'refused');
    await expectFitted(page, SIZES[2], 'with its worker refused');
    await page.expectFrame(START_POSITION, 'start frame with its worker refused');
    await page.runTicks(10);
    const { drawn } = await ctx.tools.positions(LINKED, START_POSITION, 10, true);
    await page.expectFrame(drawn.at(-1), '10 ticks with its worker refused');
    assert.deepEqual(await page.evaluate(() => [window.permissionRequests, navigator.serviceWorker?.controller ?? null]),
      [[], null], 'permissions asked for, and a worker in control');
  });
}

/**
 * A sandboxed frame without allow-same-origin has the origin null. The one file has nothing to
 * fetch and works there; the served build's module is then another origin's, which a static
 * host does not allow: it does not start, and its German notice shows. With allow-same-origin
 * as well, the served build works.
 */
async function checkSandboxed(ctx) {
  const single = await serve(path.dirname(ctx.singleFile));
  try {
    const oneFile = `${single.url}${path.basename(ctx.singleFile)}${HASH}`;
    await withHost(ctx, 'sandboxed-one-file', oneFile, SIZES[1], 'sandbox="allow-scripts"', async (host) => {
      const page = await openFramed(ctx, host, 'sandboxed-one-file');
      assert.equal(await page.evaluate(() => origin), 'null', "the sandboxed frame's origin");
      await expectFitted(page, SIZES[1], 'sandboxed');
      assert.deepEqual(await page.texts(), LINKED, "texts from the sandboxed frame's hash");
      await page.expectFrame(START_POSITION, 'start frame of the one file, sandboxed');
      await page.runTicks(10);
      const { drawn } = await ctx.tools.positions(LINKED, START_POSITION, 10, true);
      await page.expectFrame(drawn.at(-1), '10 ticks of the one file, sandboxed');
    });
  } finally {
    await single.close();
  }
  await withHost(ctx, 'sandboxed-served', ctx.server.url, SIZES[1], 'sandbox="allow-scripts"', async (host) => {
    await ctx.engine.goto(`${host.url}sandboxed-served.html`);
    await ctx.engine.inFrame(FRAME);
    const notice = await waitFor(() => ctx.engine.evaluate(() => document.getElementById('NotServed')?.innerText ?? null),
      'the sandboxed served build shows no notice');
    assert.match(notice, /^Kantrollen startet\b/, 'the notice in the sandboxed served build');
    // Long enough for a module that loads to draw.
    await sleep(1000);
    assert.equal(await ctx.engine.evaluate(() => document.getElementById('PaintBox1')), null,
      'the served build started in a sandboxed frame');
    const refused = await ctx.engine.console();
    // Chromium's note on the preload the refused module left unused comes seconds after the
    // load, from the host's page: it goes with that page.
    await ctx.engine.inFrame(null);
    await ctx.engine.goto('about:blank');
    refused.push(...await ctx.engine.console());
    // WebKit holds 'self' against the sandboxed frame's opaque origin, so it refuses the style sheet too.
    for (const entry of refused) {
      assert.match(entry.text, /[\w-]+\.js|page\.css|kantrollbahn\.|manifest|CORS|cross.origin|origin null|module|service|failed to load/i,
        `only refused loads on the console: ${entry.text}`);
    }
  });
  await withHost(ctx, 'sandboxed-same-origin', `${ctx.server.url}${HASH}`, SIZES[1],
    'sandbox="allow-scripts allow-same-origin"', async (host) => {
      const page = await openFramed(ctx, host, 'sandboxed-same-origin');
      assert.deepEqual(await page.texts(), LINKED, "texts from the sandboxed frame's hash");
      await page.expectFrame(START_POSITION, 'start frame of the served build, sandboxed with its origin');
    });
}

const OPTIONS = { preload: PERMISSION_CALLS };

runTable([
  ...SIZES.map((size) => ({ name: `a frame of ${size[0]}x${size[1]}`, options: OPTIONS, run: checkSize(size) })),
  // Where device pixels are smaller than CSS pixels, the offsets snap to half and two-thirds pixels.
  ...[2, 1.5].map((ratio) => ({
    name: `a frame of ${SIZES[0][0]}x${SIZES[0][1]} at ratio ${ratio}`,
    needs: Number.isInteger(ratio) ? [] : ['fractionalRatio'],
    options: { ...OPTIONS, ratio },
    run: checkSize(SIZES[0]),
  })),
  { name: 'the focus in a frame', options: OPTIONS, run: checkFocus },
  { name: 'the failure box in a frame', options: OPTIONS, run: checkFailure },
  { name: 'a frame whose worker is refused', options: { preload: PERMISSION_CALLS + REFUSED_WORKER }, run: checkRefusedWorker },
  { name: 'a sandboxed frame', options: OPTIONS, run: checkSandboxed },
]);
