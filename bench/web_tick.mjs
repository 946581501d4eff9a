// The page's side of web_tick.py: one engine, through the page tables' engine seam, running the
// case of frame-bench's Tick/worst in the page, one round each time web_tick.py asks.
//
//   node bench/web_tick.mjs ENGINE SITE
//
// Each line read from stdin asks for a round of ROUNDS_OF measurements; each round is answered
// with one JSON line: {"tick": [...], "redraw": [...]}, milliseconds per tick. "tick" is the
// page's whole work per tick, the timer's handler and the canvas update of what changed; "redraw"
// is the handler alone, its updates dropped, so that the canvas update is the difference. At the
// end of stdin the engine and server stop.

import { createInterface } from 'node:readline';
import { startEngine } from '../tests/web/support/engine.mjs';
import { Page } from '../tests/web/support/page.mjs';
import { serve } from '../tests/web/support/server.mjs';

const TICKS = 32;
// At 5 pixels a tick from the start position 80, tick 164 stands at 900, where Tick/worst starts.
const TICKS_BEFORE = 164;
const MEASUREMENTS_PER_ROUND = 10;
// Passes timed together: some 200 ms each way, so that even a clock of 1 ms steps resolves the
// case's tick to 0.8 us in each measurement.
const PASSES = 40;
// The case: 1006x497, size 10, 16 corners, speed 50, the corner path on.
const CANVAS = [1006, 497];
const CASE_FIELDS = { Edit1: '10', Edit2: '16', Edit3: '50' };

// The page's ticks and canvas updates, run when the bench says, and the timing of the case's
// ticks (timeTicks below), which the session's preload defines so that their state stays in its
// closure: Firefox takes some 0.35 us to store a property of window, which the bench would add to
// every tick it times. While updates are dropped, a request is refused (its id 0), so that the
// page asks again at its next redraw.
const TAKE_OVER_CLOCK = `{
let pageTick = null;
let pageUpdate = null;
let dropUpdates = false;
window.setInterval = (callback) => { pageTick = callback; return 1; };
window.clearInterval = () => { pageTick = null; };
window.requestAnimationFrame = (callback) => {
  if (dropUpdates) return 0;
  pageUpdate = callback;
  return 1;
};
window.cancelAnimationFrame = () => { pageUpdate = null; };
window.timeTicks = ${timeTicks};
}`;

// Milliseconds per tick of the case. Each pass resets the cart and runs to the case's start,
// then through its ticks. Engines coarsen performance.now() (Chromium to 0.1 ms, Firefox to
// 20 us with the engine's fine clock, else 1 ms), which one pass of the case's 32 ticks hardly
// spans; so `passes` passes are timed whole, with the case's ticks and without them, and the
// case's share is the difference. With `update` false the canvas updates are dropped, but for
// the reset's, which draws the whole frame. It runs in TAKE_OVER_CLOCK's closure, whose variables
// it uses.
function timeTicks(before, ticks, passes, update) {
  const runUpdate = () => {
    const pending = pageUpdate;
    pageUpdate = null;
    pending?.(performance.now());
  };
  const tick = () => {
    pageTick();
    runUpdate();
  };
  const timePasses = (caseTicks) => {
    const began = performance.now();
    for (let pass = 0; pass < passes; ++pass) {
      document.getElementById('Button2').click();
      runUpdate();
      dropUpdates = !update;
      for (let i = 0; i < before + caseTicks; ++i) tick();
      dropUpdates = false;
    }
    return performance.now() - began;
  };
  const withCase = timePasses(ticks);
  const withoutCase = timePasses(0);
  return (withCase - withoutCase) / (passes * ticks);
}

function setUpCase(fields) {
  for (const [name, text] of Object.entries(fields)) {
    const field = document.getElementById(name);
    field.value = text;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }
  document.getElementById('CheckBox1').click();
  document.getElementById('Button1').click();
  const canvas = document.getElementById('PaintBox1');
  return [canvas.width, canvas.height];
}

async function measure(engine, update) {
  const times = [];
  for (let i = 0; i < MEASUREMENTS_PER_ROUND; ++i) {
    times.push(await engine.evaluate((...args) => window.timeTicks(...args), TICKS_BEFORE, TICKS, PASSES, update));
  }
  return times;
}

async function main() {
  const [engineName, site] = process.argv.slice(2);
  if (!site) throw new Error('usage: node web_tick.mjs ENGINE SITE');
  // Large enough that the canvas has the case's size at a ratio of 1.
  const engine = await startEngine(engineName, {
    preload: TAKE_OVER_CLOCK,
    window: [1200, 800],
    fineClock: true,
  });
  let server = null;
  try {
    server = await serve(site);
    const page = await new Page(engine, null).load(server.url);
    const size = await page.evaluate(setUpCase, CASE_FIELDS);
    if (size[0] !== CANVAS[0] || size[1] !== CANVAS[1]) throw new Error(`the canvas is ${size.join('x')}, not ${CANVAS.join('x')}`);
    // Warms up the JIT and the kept frame.
    await measure(engine, true);
    for await (const _ of createInterface({ input: process.stdin })) {
      const round = { tick: await measure(engine, true), redraw: await measure(engine, false) };
      process.stdout.write(`${JSON.stringify(round)}\n`);
    }
  } finally {
    await Promise.allSettled([server?.close(), engine.close()]);
  }
}

await main();
