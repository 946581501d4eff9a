// How long a new visitor waits for the web page's first frame, against the floor of what any page
// takes, in each browser engine.
//
//     node bench/first_frame.mjs SITE [LOADS] [ENGINE...]
//
// Every load is a first visit: a new browser context (in WebKit, a new browser), so a renderer
// process of its own with nothing in its caches, the HTTP cache off and no service worker (a new
// context has none, and the one a page registers does not serve the load that registers it).
// Each page is timed from navigation to its first contentful paint, the paint that shows its
// content: for the page and the canvas page, the paint that shows the drawn canvas, which the
// bench checks was drawn before it. Chromium gives paint times in steps of 4 ms. The three pages are the page, a canvas page that puts one frame of the
// page's canvas size from a script file of its own under the page's content policy, the floor of
// any page that shows such a frame, and a page of one word. They take turns, LOADS times each
// (default 12), after one round that is not counted; the figures are the medians, with the
// middle half of the loads and when the canvas was drawn, and the page's ratios to the two
// others. ENGINEs are chromium, firefox and webkit, by default all three.
//
// The engines are the page tests' (tests/web/support/engines/), whose npm packages
// `npm ci --ignore-scripts` installs in tests/web.

import { cp, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { constants, tmpdir } from 'node:os';
import path from 'node:path';
import { startEngine, WAIT_MS } from '../tests/web/support/engine.mjs';
import { bounded } from '../tests/web/support/processes.mjs';
import { serve } from '../tests/web/support/server.mjs';

const ENGINES = ['chromium', 'firefox', 'webkit'];

const WORD_PAGE = 'eins.html';
const WORD_PAGE_TEXT = `<!DOCTYPE html>
<html lang="de"><head><meta charset="utf-8"><title>Eins</title></head><body>Kantrollbahn</body></html>
`;

const CANVAS_PAGE = 'leinwand.html';
const CANVAS_SCRIPT = 'leinwand.js';
const canvasPageText = (policy) => `<!DOCTYPE html>
<html lang="de"><head><meta charset="utf-8"><title>Leinwand</title>
${policy}
<script type="module" src="${CANVAS_SCRIPT}"></script>
</head><body><canvas id="frame"></canvas></body></html>
`;
const canvasScriptText = ([width, height]) => `const canvas = document.getElementById('frame');
canvas.width = ${width};
canvas.height = ${height};
const frame = new ImageData(${width}, ${height});
new Uint32Array(frame.data.buffer).fill(0xffe0c0a0);
canvas.getContext('2d', { alpha: false }).putImageData(frame, 0, 0);
`;

// The page's own content policy, if it has one, which the canvas page then obeys as well.
const POLICY = /<meta\s+http-equiv="Content-Security-Policy"[^>]*>/i;

// Notes when a page first draws into a canvas, in the page's own clock, and the size it drew.
const WATCH_CANVAS = `
const putImageData = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  window.firstCanvasUpdate ??= { time: performance.now(), size: [this.canvas.width, this.canvas.height] };
  return putImageData.apply(this, args);
};
`;

// The first contentful paint's time, and the first canvas update, once the paint is there.
function firstPaint() {
  return new Promise((resolve) => {
    new PerformanceObserver((list, observer) => {
      const paint = list.getEntriesByName('first-contentful-paint')[0];
      if (!paint) return;
      observer.disconnect();
      resolve({ paint: paint.startTime, canvas: window.firstCanvasUpdate ?? null });
    }).observe({ type: 'paint', buffered: true });
  });
}

// What runs now, stopped however the bench ends: its close functions; then the work folder,
// where the browsers keep their profiles, is removed.
const running = new Set();
let workFolder = null;

/**
 * Waits for what is `starting` and gives it with its stop, close(it), which runs however the
 * bench ends: a stop from outside while it starts waits for it, and then closes it.
 */
async function stoppedOnExit(starting, close) {
  const stop = async () => {
    running.delete(stop);
    await close(await starting);
  };
  running.add(stop);
  try {
    return [await starting, stop];
  } catch (error) {
    running.delete(stop);
    throw error;
  }
}

// A stop from outside (a user, a timeout) still stops the browsers and their drivers; what
// fails in the bench meanwhile, as its browser goes, is part of the stop.
let leaving = null;
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.once(signal, () => {
    leaving ??= Promise.allSettled([...running].map((stop) => stop()))
      .then(() => workFolder && rm(workFolder, { recursive: true, force: true }))
      .finally(() => process.exit(128 + constants.signals[signal]));
  });
}

// One first visit in a browser of its own: for WebKit, whose driver opens no second context.
async function visitInNewBrowser(name, site, url, work) {
  const [engine, stopEngine] = await stoppedOnExit(startEngine(name, { preload: WATCH_CANVAS, work }),
    (started) => started.close());
  try {
    // The engine serves its page preload only from sites served after it started.
    const [server, stopServer] = await stoppedOnExit(serve(site), (started) => started.close());
    try {
      await engine.goto(server.url + url);
      return await engine.evaluate(firstPaint);
    } finally {
      await stopServer();
    }
  } finally {
    await stopEngine();
  }
}

/**
 * A way to make first visits in one engine: visit(url) loads the served site's url as a new
 * visitor and gives its first paint; close() stops all it started.
 */
async function firstVisits(name, site, work) {
  if (name === 'webkit') {
    return {
      visit: (url) => visitInNewBrowser(name, site, url, work),
      close: async () => {},
    };
  }
  const [engine, stopEngine] = await stoppedOnExit(startEngine(name, { work }), (started) => started.close());
  let server;
  let stopServer;
  try {
    [server, stopServer] = await stoppedOnExit(serve(site), (started) => started.close());
  } catch (error) {
    await stopEngine();
    throw error;
  }
  const visit = async (url) => {
    const context = await engine.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      page.setDefaultTimeout(WAIT_MS);
      page.setDefaultNavigationTimeout(WAIT_MS);
      await page.setCacheEnabled(false);
      await page.evaluateOnNewDocument(WATCH_CANVAS);
      await page.goto(server.url + url, { waitUntil: 'load' });
      return await page.evaluate(firstPaint);
    } finally {
      await context.close();
    }
  };
  return {
    visit: (url) => bounded(visit(url), 2 * WAIT_MS, `${name}: the visit of ${url} did not finish`),
    close: async () => {
      await stopServer();
      await stopEngine();
    },
  };
}

/** The paint that shows the drawn canvas, and when it was drawn. */
function canvasFrame(name, { paint, canvas }) {
  if (canvas === null || canvas.time > paint) {
    throw new Error(`${name}: the page painted at ${paint.toFixed(1)} ms before it drew its canvas `
      + `(at ${canvas?.time.toFixed(1)} ms)`);
  }
  return { paint, drawn: canvas.time };
}

function quantile(sorted, q) {
  const at = (sorted.length - 1) * q;
  const below = Math.floor(at);
  return sorted[below] + (sorted[Math.ceil(at)] - sorted[below]) * (at - below);
}

function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return { median: quantile(sorted, 0.5), low: quantile(sorted, 0.25), high: quantile(sorted, 0.75) };
}

/** The figures in ms of one engine's three pages, each's paint and canvas update, and the canvas size. */
async function measure(name, site, loads, work) {
  const visits = await firstVisits(name, site, work);
  try {
    const first = await visits.visit('');
    canvasFrame(name, first);
    const size = first.canvas.size;
    await writeFile(path.join(site, CANVAS_SCRIPT), canvasScriptText(size));
    const pages = [
      ['page', async () => canvasFrame(name, await visits.visit(''))],
      ['canvas', async () => canvasFrame(name, await visits.visit(CANVAS_PAGE))],
      ['word', async () => ({ paint: (await visits.visit(WORD_PAGE)).paint })],
    ];
    const times = Object.fromEntries(pages.map(([page]) => [page, []]));
    for (let load = 0; load <= loads; load += 1) {
      for (const [page, time] of pages) {
        const taken = await time();
        if (load > 0) times[page].push(taken);
      }
    }
    const figures = (taken) => ({
      paint: summary(taken.map(({ paint }) => paint)),
      drawn: taken[0].drawn === undefined ? null : summary(taken.map(({ drawn }) => drawn)),
    });
    return { size, figures: Object.fromEntries(Object.entries(times).map(([page, taken]) => [page, figures(taken)])) };
  } finally {
    await visits.close();
  }
}

function report(name, loads, { size: [width, height], figures: { page, canvas, word } }) {
  const shown = ({ paint: { median, low, high }, drawn }) => `${median.toFixed(0)} ms (${low.toFixed(0)}–${high.toFixed(0)}`
    + `${drawn ? `, drawn at ${drawn.median.toFixed(0)}` : ''})`;
  const ratio = (to) => (page.paint.median / to.paint.median).toFixed(2);
  return `${name}: first frame ${shown(page)}; a ${width}x${height} canvas alone ${shown(canvas)}; `
    + `one-word page ${shown(word)}: the page ${ratio(canvas)}x the canvas, ${ratio(word)}x the one-word page `
    + `(medians of ${loads} cold loads each)`;
}

async function main() {
  const [site, loadsArgument, ...engineArguments] = process.argv.slice(2);
  const loads = loadsArgument ? Number(loadsArgument) : 12;
  const engines = engineArguments.length > 0 ? engineArguments : ENGINES;
  if (!site || !Number.isInteger(loads) || loads < 1 || engines.some((name) => !ENGINES.includes(name))) {
    console.error(`usage: first_frame.mjs SITE [LOADS] [ENGINE...], LOADS a whole number, ENGINE one of ${ENGINES.join(', ')}`);
    process.exitCode = 2;
    return;
  }
  const work = await mkdtemp(path.join(tmpdir(), 'first-frame-'));
  workFolder = work;
  try {
    const served = path.join(work, 'site');
    await cp(site, served, { recursive: true });
    const policy = (await readFile(path.join(served, 'index.html'), 'utf8')).match(POLICY)?.[0] ?? '';
    await writeFile(path.join(served, WORD_PAGE), WORD_PAGE_TEXT);
    await writeFile(path.join(served, CANVAS_PAGE), canvasPageText(policy));
    for (const name of engines) {
      // The engine's profile, apart from the site.
      const profile = path.join(work, name);
      await mkdir(profile);
      console.log(report(name, loads, await measure(name, served, loads, profile)));
    }
  } finally {
    await rm(work, { recursive: true, force: true });
  }
}

try {
  await main();
} catch (error) {
  if (leaving === null) throw error;
  await leaving;
}
