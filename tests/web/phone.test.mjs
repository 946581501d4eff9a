// The page on phones and tablets, at a device-pixel ratio of 3 with a mobile viewport and touch:
// at every size it neither scrolls sideways nor blurs its canvas, gives a finger targets it can
// hit, and shows render-frame's frame at the canvas's device size; touches step the spin
// buttons, and turning the device keeps the state and redraws exactly.
//
//   node tests/web/phone.test.mjs ENGINE SITE RENDER_FRAME RENDER_ANIMATION

import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  PAINTED_BEFORE_THE_SCRIPT, START_POSITION, checkControlsAreWhatTheySay, checkNoLayoutShift, waitFor,
} from './support/page.mjs';
import { runTable } from './support/table.mjs';


const RATIO = 3;
// CSS pixels: a small phone, a phone upright and turned, a tablet upright.
const VIEWPORTS = [[320, 568], [390, 844], [844, 390], [820, 1180]];
const PHONE = [390, 844];
const FINGER = 44;
const FIELD_TEXT = 16;
const TAB_ORDER = ['Edit1', 'Edit2', 'Edit3', 'CheckBox1', 'Button1', 'Button2'];
// Each check sets its own size first; the session starts as the tablet, which every engine's
// window can be.
const OPTIONS = { ratio: RATIO, phone: VIEWPORTS.at(-1) };
// Narrower than this, a viewport is a phone's, which a top-level window cannot be in every engine.
const PHONE_WIDTH = 400;

// Where the drawing area and every control stand, and what a finger or an eye needs of them.
function geometry() {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom];
  };
  const name = (element) => element.id
    || `${element.parentElement.getAttribute('aria-label') ?? ''} ${element.getAttribute('aria-label') ?? element.textContent}`.trim();
  const canvas = document.getElementById('PaintBox1');
  const form = document.getElementById('Form1');
  return {
    viewport: [innerWidth, innerHeight],
    scrollWidth: document.scrollingElement.scrollWidth,
    form: box(form),
    canvas: box(canvas),
    backing: [canvas.width, canvas.height],
    controls: [...form.querySelectorAll('input[type=text], button, label')].map((element) => ({
      name: name(element),
      target: !element.matches('label:not(.check-box)'),
      box: box(element),
      clipped: element.scrollWidth > element.clientWidth,
      fontSize: parseFloat(getComputedStyle(element).fontSize),
      field: element.matches('input[type=text]'),
    })),
  };
}

function canvasIsSharp(shape, ratio) {
  const [left, top, right, bottom] = shape.canvas;
  const [width, height] = shape.backing;
  return Math.abs(width - (right - left) * ratio) < 1 && Math.abs(height - (bottom - top) * ratio) < 1;
}

const overlap = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

/** The centre of the element with that selector, in CSS pixels of the viewport. */
function centre(page, selector) {
  return page.evaluate((query) => {
    const r = document.querySelector(query).getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  }, selector);
}

async function tap(engine, page, selector) {
  await engine.touchStart(...await centre(page, selector));
  await engine.touchEnd();
}

/** The layout at one size, then the frames at start and after typing into the fields. */
async function checkLayout({ engine, open }, viewport) {
  await engine.setViewport(...viewport);
  const page = await open();
  const shape = await page.evaluate(geometry);
  assert.deepEqual(shape.viewport, viewport, 'viewport');
  const [viewWidth, viewHeight] = viewport;
  assert.ok(shape.scrollWidth <= viewWidth, `the page is ${shape.scrollWidth} px wide in a ${viewWidth} px viewport`);
  assert.ok(canvasIsSharp(shape, RATIO), `canvas ${shape.backing} for the CSS box ${shape.canvas} at ${RATIO}`);
  const [left, top, right, bottom] = shape.canvas;
  assert.ok(Math.abs((bottom - top) * 1006 - (right - left) * 497) < 497,
    `the drawing area ${right - left}x${bottom - top} lost the form's proportion`);
  assert.ok(top >= 0 && bottom <= viewHeight, `the drawing area ${top}..${bottom} does not fit a viewport ${viewHeight} high`);
  const upright = viewHeight > viewWidth;
  const { controls } = shape;
  for (const control of controls) {
    const [cLeft, cTop, cRight, cBottom] = control.box;
    if (control.target) {
      assert.ok(cRight - cLeft >= FINGER && cBottom - cTop >= FINGER,
        `${control.name}: a ${cRight - cLeft}x${cBottom - cTop} target`);
    }
    if (control.field) assert.ok(control.fontSize >= FIELD_TEXT, `${control.name}: text of ${control.fontSize} px`);
    assert.ok(!control.clipped, `${control.name}: its text does not fit`);
    assert.ok(cLeft >= 0 && cRight <= viewWidth && (!upright || (cTop >= 0 && cBottom <= viewHeight)),
      `${control.name} at ${control.box} is outside the viewport`);
    assert.ok(!overlap(control.box, shape.canvas), `${control.name} covers the drawing area`);
  }
  controls.forEach((control, index) => {
    for (const other of controls.slice(index + 1)) {
      assert.ok(!overlap(control.box, other.box), `${control.name} and ${other.name} overlap`);
    }
  });

  for (const name of TAB_ORDER.slice(1)) {
    await engine.press('Tab');
    assert.equal(await page.focused(), name, 'Tab');
  }

  await page.expectFrame(START_POSITION, 'start frame');
  for (const [name, text] of [['Edit1', '31'], ['Edit2', '7']]) {
    await engine.click(`#${name}`);
    await engine.press('Control', 'a');
    await engine.type(text);
  }
  const texts = await page.texts();
  assert.deepEqual([texts.Edit1, texts.Edit2], ['31', '7'], 'typed texts');
  await page.expectFrame(START_POSITION, 'after typing 31 and 7');
}

/** Where the form fits, the desktop page; a pixel less, the narrow layout. */
async function checkBreakpoint({ engine, open }) {
  const page = await open();
  for (const [width, desktop] of [[1006, true], [1005, false]]) {
    await engine.setViewport(width, 700);
    await waitFor(async () => (await page.evaluate(geometry)).viewport[0] === width, `no viewport ${width} wide`);
    const shape = await page.evaluate(geometry);
    const [formLeft, , formRight] = shape.form;
    const [left, top, right, bottom] = shape.canvas;
    assert.equal(formRight - formLeft === 1006 && right - left === 1006 && bottom - top === 497, desktop,
      `the form's own layout at ${width} px`);
    assert.ok(shape.scrollWidth <= width, `the page is ${shape.scrollWidth} px wide in a ${width} px viewport`);
  }
}

const spinHalf = (group, name) => `#${group} button[aria-label='${name}']`;
// A press this short is a tap: a held spin button repeats after 300 ms.
const TAP_MS = 250;
const TAP_TRIES = 20;

/**
 * A tap steps once and leaves the focus in its field; a held finger repeats, even one that
 * drifts a little; a long press opens no context menu on a button, but does on a field, where
 * texts are pasted.
 */
async function checkTouch({ engine, open }) {
  await engine.setViewport(...PHONE);
  const page = await open();
  const up = spinHalf('UpDown2', 'Erhöhen');
  // A busy machine can hold a tap down for longer than a held button waits before it repeats:
  // such a press is a hold, and the tap is tried again.
  await page.evaluate((selector) => {
    window.pressTimes = [];
    for (const type of ['pointerdown', 'pointerup']) {
      document.querySelector(selector).addEventListener(type, (event) => window.pressTimes.push(event.timeStamp));
    }
  }, up);
  let tapped = false;
  for (let tries = 0; tries < TAP_TRIES && !tapped; tries += 1) {
    await page.setText('Edit2', '4');
    await page.evaluate(() => { window.pressTimes = []; });
    await tap(engine, page, up);
    const [down, released] = await page.evaluate(() => window.pressTimes);
    tapped = released - down < TAP_MS;
  }
  assert.ok(tapped, `no tap in ${TAP_TRIES} was shorter than ${TAP_MS} ms`);
  assert.equal((await page.texts()).Edit2, '5', 'Eckenzahl after a tap on Erhöhen');
  // Longer than a held button waits before it repeats.
  await sleep(500);
  assert.equal((await page.texts()).Edit2, '5', 'Eckenzahl a while after the tap');
  assert.equal(await page.focused(), 'Edit1', 'focus after a tap');
  await page.expectFrame(START_POSITION, 'after a tap on Erhöhen');

  await page.setText('Edit3', '40');
  const [x, y] = await centre(page, spinHalf('UpDown3', 'Erhöhen'));
  await engine.touchStart(x, y);
  try {
    for (let step = 1; step <= 5; step += 1) await engine.touchMove(x + 3 * step, y + 2 * step);
    await waitFor(async () => (await page.texts()).Edit3 === '50', 'the held, drifting finger did not step to 50');
  } finally {
    await engine.touchEnd();
  }

  const menus = await page.evaluate(() => [...document.querySelectorAll('#Form1 button, #Form1 input')].map((element) => [
    element.id || element.getAttribute('aria-label'),
    element.matches('button'),
    !element.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })),
    getComputedStyle(element).touchAction,
    element.closest('.up-down') !== null,
  ]));
  for (const [name, isButton, suppressed, touchAction, isSpinHalf] of menus) {
    assert.equal(suppressed, isButton, `${name}: context menu suppressed`);
    assert.equal(touchAction, isSpinHalf ? 'none' : 'manipulation', `${name}: touch-action`);
  }
  for (const name of ['Edit1', 'Edit2', 'Edit3']) {
    assert.equal(await page.evaluate((id) => document.getElementById(id).getAttribute('inputmode'), name),
      'numeric', `${name}'s keypad`);
  }

  await tap(engine, page, '#CheckBox1');
  assert.equal(await page.curve(), true, 'the check box after a tap');
  await page.expectFrame(START_POSITION, 'after a tap on the check box');
}

/** Another viewport, and the canvas's backing store once it has followed its new CSS size. */
async function waitForCanvas(engine, page, width, height) {
  await engine.setViewport(width, height);
  return waitFor(async () => {
    const shape = await page.evaluate(geometry);
    return shape.viewport[0] === width && shape.viewport[1] === height && canvasIsSharp(shape, RATIO) && shape.backing;
  }, `the canvas did not follow a viewport of ${width}x${height}`);
}

async function checkState(page, texts, curve, caption, what) {
  assert.deepEqual(await page.texts(), texts, `texts ${what}`);
  assert.equal(await page.curve(), curve, `check box ${what}`);
  assert.equal(await page.text('Button1'), caption, `caption ${what}`);
  assert.equal(await page.focused(), 'Edit2', `focus ${what}`);
}

const clickButton1 = (page) => page.evaluate(() => {
  document.getElementById('Button1').click();
  return window.intervalCallbacks;
});

/**
 * Turned from landscape to upright, with the cart beyond where the narrower drawing area wraps
 * it around: the redraw at the new size leaves the cart at the left, and the rest as it was.
 * Then, while it runs, to a desktop's size past the breakpoint and back: it runs on from there,
 * and every frame is exact.
 */
async function checkTurning({ engine, open, tools }) {
  await engine.setViewport(...PHONE);
  const page = await open();
  const texts = { Edit1: '25', Edit2: '5', Edit3: '50' };
  const landscape = await waitForCanvas(engine, page, 844, 390);
  await page.setText('Edit2', texts.Edit2);
  await page.setText('Edit3', texts.Edit3);
  // A click, so that engines without touch turn the device too: the touch check taps it.
  await engine.click('#CheckBox1');
  await page.evaluate(() => document.getElementById('Edit2').focus());
  const ticks = 250;
  await page.runTicks(ticks);
  let { drawn } = await tools.positions(texts, START_POSITION, ticks, true, ...landscape);
  const turnedAt = drawn.at(-1);
  await page.expectFrame(turnedAt, `after ${ticks} ticks in landscape`);

  const upright = await waitForCanvas(engine, page, ...PHONE);
  await checkState(page, texts, true, 'Simulation', 'after turning upright');
  await page.expectFrame(turnedAt, 'turned upright');
  const wrapped = await tools.cartAfterRedraw(upright, texts, turnedAt);
  assert.ok(wrapped < turnedAt, `the cart at ${turnedAt} does not wrap around at ${upright}: a useless case`);

  const start = await clickButton1(page);
  const desktop = await waitForCanvas(engine, page, 1200, 800);
  assert.deepEqual(desktop, [1006 * RATIO, 497 * RATIO], "the drawing area at a desktop's size");
  await page.runUntil(start + 5);
  await checkState(page, texts, true, 'Abbruch', "at a desktop's size while running");
  await waitForCanvas(engine, page, ...PHONE);
  await page.runUntil(await page.ticks() + 5);
  await checkState(page, texts, true, 'Abbruch', 'upright again while running');
  const ran = await clickButton1(page) - start;
  ({ drawn } = await tools.positions(texts, wrapped, ran, true, ...upright));
  await page.expectFrame(drawn.at(-1), `stopped after ${ran} more ticks`);
}

runTable([
  ...VIEWPORTS.map((viewport) => ({
    name: `layout at ${viewport[0]}x${viewport[1]}`,
    needs: viewport[0] < PHONE_WIDTH ? ['phoneWidth'] : [],
    options: OPTIONS,
    run: (ctx) => checkLayout(ctx, viewport),
  })),
  ...VIEWPORTS.map((viewport) => ({
    name: `controls at ${viewport[0]}x${viewport[1]}`,
    needs: viewport[0] < PHONE_WIDTH ? ['phoneWidth'] : [],
    options: OPTIONS,
    run: async (ctx) => {
      await ctx.engine.setViewport(...viewport);
      await checkControlsAreWhatTheySay(ctx);
    },
  })),
  { name: 'touch', needs: ['phoneWidth', 'touch'], options: OPTIONS, run: checkTouch },
  { name: 'turning', needs: ['phoneWidth'], options: OPTIONS, run: checkTurning },
  { name: 'breakpoint', options: OPTIONS, run: checkBreakpoint },
  // One size for each of the narrow layouts.
  ...[PHONE, [844, 390]].map((viewport) => ({
    name: `no layout shift at ${viewport[0]}x${viewport[1]}`,
    needs: [...(viewport[0] < PHONE_WIDTH ? ['phoneWidth'] : []), 'layoutShift'],
    options: { ...OPTIONS, preload: PAINTED_BEFORE_THE_SCRIPT },
    run: async (ctx) => {
      await ctx.engine.setViewport(...viewport);
      await checkNoLayoutShift(ctx);
    },
  })),
]);
