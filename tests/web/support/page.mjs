// One page load and what a user sees and does on it, in any engine.

import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { WAIT_MS } from './engine.mjs';
import { decodePng } from './tools.mjs';

export const FIELDS = ['Edit1', 'Edit2', 'Edit3'];
/** The fields' texts and the cart's position when the page opens. */
export const START = { Edit1: '25', Edit2: '4', Edit3: '20' };
export const START_POSITION = 80.0;

/** Polls `condition` every 50 ms until it returns a truthy value, which it returns; bounded. */
export async function waitFor(condition, message, ms = WAIT_MS) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${message} (within ${ms} ms)`);
    await sleep(50);
  }
}

// After the page's next canvas update: waits one animation frame, as the page's own update was
// requested before this one.
function canvasPng() {
  return new Promise((resolve) =>
    requestAnimationFrame(() => resolve(document.getElementById('PaintBox1').toDataURL('image/png'))));
}

/** The first box, as [left, top, right, bottom], in which two RGBA images' colours differ. */
function differingBox(shown, expected) {
  let box = null;
  const { width, height } = shown;
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const i = (y * width + x) * 4;
      if (shown.data[i] === expected.data[i] && shown.data[i + 1] === expected.data[i + 1]
          && shown.data[i + 2] === expected.data[i + 2]) continue;
      box = box === null ? [x, y, x + 1, y + 1]
        : [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x + 1), Math.max(box[3], y + 1)];
    }
  }
  return box;
}

export class Page {
  /** Use `ctx.open()`: a page is made once it has drawn its first frame. */
  constructor(engine, tools) {
    this.engine = engine;
    this.tools = tools;
  }

  /**
   * Loads the address as a new document and waits, bounded, for its first frame. The document it
   * replaces is marked first: Firefox's driver may report the load while that one still stands,
   * and its frame is not the new one's. An address that differs from the current one only in its
   * hash loads no new document: go to another page first.
   */
  async load(url) {
    await this.engine.evaluate(() => { window.replacedByLoad = true; });
    await this.engine.goto(url);
    await this.drawn();
    return this;
  }

  /** Waits, bounded, until the current document, one not left behind by a load, has drawn a frame. */
  async drawn() {
    await waitFor(() => this.engine.evaluate(
      () => (window.replacedByLoad ? null : document.getElementById('PaintBox1Description')?.textContent ?? null)),
    'the page drew no frame');
  }

  evaluate(fn, ...args) {
    return this.engine.evaluate(fn, ...args);
  }

  async texts() {
    return this.evaluate((names) =>
      Object.fromEntries(names.map((name) => [name, document.getElementById(name).value])), FIELDS);
  }

  /** An element's text as shown, e.g. a button's caption. */
  async text(id) {
    return this.evaluate((name) => document.getElementById(name).innerText, id);
  }

  async canvasSize() {
    return this.evaluate(() => {
      const canvas = document.getElementById('PaintBox1');
      return [canvas.width, canvas.height];
    });
  }

  async canvas() {
    const url = await this.evaluate(canvasPng);
    return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
  }

  /** Text put into a field by script, as a paste would: one input event. */
  async setText(name, text) {
    await this.evaluate((id, value) => {
      const field = document.getElementById(id);
      field.value = value;
      field.dispatchEvent(new Event('input', { bubbles: true }));
    }, name, text);
  }

  async curve() {
    return this.evaluate(() => document.getElementById('CheckBox1').checked);
  }

  /** The id of the focused element, or null for none. */
  async focused() {
    return this.evaluate(() => document.activeElement?.id || null);
  }

  /** The canvas, read back, is render-frame's frame at the canvas's size, pixel for pixel. */
  async expectFrame(cartX, what, texts = undefined) {
    texts ??= await this.texts();
    const [width, height] = await this.canvasSize();
    const expected = await this.tools.frame(width, height, texts, cartX, await this.curve());
    const shown = await this.canvas();
    assert.deepEqual([shown.width, shown.height], [expected.width, expected.height],
      `${what}: canvas and render-frame differ in size`);
    const box = differingBox(shown, expected);
    assert.equal(box, null, `${what}: the canvas differs from render-frame within ${JSON.stringify(box)}`);
  }

  async ticks() {
    return this.evaluate(() => window.intervalCallbacks);
  }

  /** Waits, bounded, until the running animation has ticked at least that often. */
  async runUntil(ticks) {
    await waitFor(async () => (await this.ticks()) >= ticks, `fewer than ${ticks} ticks arrived`);
  }

  /** Starts the animation and waits, bounded, until it has stopped itself after `ticks` ticks. */
  async runTicks(ticks) {
    const stopAt = await this.evaluate((count) => {
      window.stopAtTick = window.intervalCallbacks + count;
      document.getElementById('Button1').click();
      return window.stopAtTick;
    }, ticks);
    await waitFor(async () => (await this.ticks()) === stopAt && (await this.text('Button1')) === 'Simulation',
      `the run did not stop after ${ticks} ticks`);
    return stopAt;
  }

  async expectNoConsoleOutput(what) {
    assert.deepEqual(await this.engine.console(), [], `${what}: the console holds output`);
  }
}

/** The controls are the elements they say they are, with the names and roles a reader hears. */
export async function checkControlsAreWhatTheySay({ open, engine }) {
  const page = await open();
  const markup = await page.evaluate(() => {
    const canvas = document.getElementById('PaintBox1');
    return {
      forms: document.querySelectorAll('form').length,
      buttonTypes: [...new Set([...document.querySelectorAll('button')].map((button) => button.getAttribute('type')))],
      fields: ['Edit1', 'Edit2', 'Edit3'].map((name) => {
        const field = document.getElementById(name);
        return [field.getAttribute('type'), field.labels[0].textContent];
      }),
      description: document.getElementById(canvas.getAttribute('aria-describedby')).textContent,
      spins: [document.querySelectorAll("button[aria-label='Erhöhen']").length,
        document.querySelectorAll("button[aria-label='Verringern']").length],
    };
  });
  assert.equal(markup.forms, 0, 'form elements');
  assert.deepEqual(markup.buttonTypes, ['button'], "the buttons' types");
  assert.deepEqual(markup.fields, [['text', 'Größe'], ['text', 'Eckenzahl'], ['text', 'Geschwindigkeit']],
    "the fields' types and labels");
  assert.equal(markup.description, 'Wagen mit 4-eckigen Rädern, Größe 25', "drawing area's description");
  assert.deepEqual(markup.spins, [3, 3], 'spin buttons');

  const labels = { '#Edit1': 'Größe', '#Edit2': 'Eckenzahl', '#Edit3': 'Geschwindigkeit', '#CheckBox1': 'Kurve zeichnen' };
  for (const [selector, label] of Object.entries(labels)) {
    assert.equal((await engine.accessible(selector)).name, label, `${selector}'s accessible name`);
  }
  const canvas = await engine.accessible('#PaintBox1');
  assert.equal(canvas.name, 'Zeichenfläche', "drawing area's name");
  // ARIA's "img", which Chromium reports by its newer name.
  assert.ok(['img', 'image'].includes(canvas.role), `drawing area's role ${canvas.role}`);
}

/**
 * A preload under which the served page is painted as its markup and style sheet alone make it
 * before its script builds the form: the WebAssembly that the script waits for compiles only
 * after two animation frames. The one file compiles its own at once, painted first or not.
 */
export const PAINTED_BEFORE_THE_SCRIPT = `
const instantiateStreamingOfPage = WebAssembly.instantiateStreaming;
WebAssembly.instantiateStreaming = (...args) => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(resolve)))
  .then(() => instantiateStreamingOfPage.apply(WebAssembly, args));
`;

/**
 * Nothing on the page moves as it starts: a buffered layout-shift observer, once the first frame
 * is shown, has no shift without recent input to report, from the page's first paint on.
 */
export async function checkNoLayoutShift({ open }) {
  const page = await open();
  const { supported, shifts } = await page.evaluate(() => new Promise((resolve) => {
    const shifts = [];
    const keep = (entries) => shifts.push(...entries.filter((entry) => !entry.hadRecentInput).map((entry) => ({
      value: entry.value,
      moved: entry.sources.map((source) => source.node?.id || source.node?.nodeName || 'a removed node'),
    })));
    const observer = new PerformanceObserver((list) => keep(list.getEntries()));
    observer.observe({ type: 'layout-shift', buffered: true });
    // The buffered entries come in a task of their own, before the second frame from here.
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => {
      keep(observer.takeRecords());
      observer.disconnect();
      resolve({ supported: PerformanceObserver.supportedEntryTypes.includes('layout-shift'), shifts });
    })));
  }));
  assert.ok(supported, 'the engine reports no layout-shift entries, which its driver does not name as lacking');
  assert.deepEqual(shifts, [], 'layout shifts as the page starts');
}
