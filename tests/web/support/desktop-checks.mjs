// The page's checks on a desktop's window, as a table: page.test.mjs runs it on the served page,
// file.test.mjs on the one file. Each check takes its page from ctx.open().

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import {
  checkControlsAreWhatTheySay, checkNoLayoutShift, FIELDS, PAINTED_BEFORE_THE_SCRIPT, START, START_POSITION, waitFor,
} from './page.mjs';

const TAB_STOPS = ['Edit1', 'Edit2', 'Edit3', 'CheckBox1', 'Button1', 'Button2'];
const spin = (upDown, label) => `#${upDown} button[aria-label='${label}']`;

async function checkStart({ open }) {
  const page = await open();
  assert.deepEqual(await page.evaluate(() => [document.title, document.documentElement.lang]),
    ['Kantrollen', 'de'], 'title and language');
  assert.deepEqual(await page.texts(), START, 'start texts');
  assert.equal(await page.text('Button1'), 'Simulation', 'start/stop caption');
  assert.equal(await page.focused(), 'Edit1', 'focus at start');
  assert.deepEqual(await page.evaluate(() => [document.activeElement.selectionStart, document.activeElement.selectionEnd]),
    [0, 2], 'selection at start');
  await page.expectFrame(START_POSITION, 'start frame');
}

/** A typed corner count, a spin button, the check box, a run and the reset, each frame against render-frame. */
async function checkWorkingTheControls({ open, engine }) {
  const page = await open();
  // Entering a field with Tab selects its text, so a typed digit replaces it.
  await engine.press('Tab');
  await engine.type('6');
  assert.equal((await page.texts()).Edit2, '6', 'corner count typed');
  await page.expectFrame(START_POSITION, 'after typing 6 into Eckenzahl');

  await engine.click(spin('UpDown1', 'Erhöhen'));
  assert.equal((await page.texts()).Edit1, '26', 'size after Erhöhen');
  assert.equal(await page.focused(), 'Edit2', 'focus after a spin button');
  await page.expectFrame(START_POSITION, 'after Erhöhen on Größe');

  await engine.click('#CheckBox1');
  await page.expectFrame(START_POSITION, 'after ticking the check box');

  await engine.click('#Button1');
  assert.equal(await page.text('Button1'), 'Abbruch', 'caption while running');
  await page.runUntil(5);
  await engine.click('#Button1');
  assert.equal(await page.text('Button1'), 'Simulation', 'caption when stopped');
  await engine.click('#Button2');
  await page.expectFrame(START_POSITION, 'after Zurücksetzen');
}

/** A run with a speed change while it runs and a wrap-around: after k ticks the canvas shows the
 * frame of tick k, with the positions render-animation gives for the same ticks. */
async function checkARun({ open, engine, tools }) {
  const page = await open();
  await engine.click('#CheckBox1');
  await engine.click('#Button1');
  await page.runUntil(20);
  // One script, so that no tick comes between the count and the change.
  const slowTicks = await page.evaluate(() => {
    const ticks = window.intervalCallbacks;
    const field = document.getElementById('Edit3');
    field.value = '50';
    field.dispatchEvent(new Event('input', { bubbles: true }));
    return ticks;
  });
  // At 5 pixels a tick, 300 ticks take the cart past the right edge and back in from the left.
  await page.runUntil(slowTicks + 300);
  const allTicks = await page.evaluate(() => {
    document.getElementById('Button1').click();
    return window.intervalCallbacks;
  });
  const { after: changedAt } = await tools.positions({ ...START, Edit3: '20' }, START_POSITION, slowTicks, true);
  const { drawn } = await tools.positions({ ...START, Edit3: '50' }, changedAt, allTicks - slowTicks, true);
  assert.ok(drawn.some((later, i) => i > 0 && later < drawn[i - 1]), `the run of ${allTicks} ticks never wrapped around`);
  await page.expectFrame(drawn.at(-1), `after ${allTicks} ticks, the speed changed after ${slowTicks}`);
}

async function checkKeys({ open, engine }) {
  const page = await open();
  await engine.click('#Edit2');
  await engine.press('ArrowUp');
  assert.equal((await page.texts()).Edit2, '5', 'Up in Eckenzahl');
  await page.expectFrame(START_POSITION, 'after Up in Eckenzahl');
  await page.setText('Edit2', '16');
  await engine.press('ArrowUp');
  assert.equal((await page.texts()).Edit2, '16', 'Up at the maximum');
  await page.setText('Edit2', '3');
  await engine.press('ArrowDown');
  assert.equal((await page.texts()).Edit2, '3', 'Down at the minimum');

  // Enter and Space on the button that starts and stops the animation.
  await page.evaluate(() => document.getElementById('Button1').focus());
  await engine.press('Enter');
  assert.equal(await page.text('Button1'), 'Abbruch', 'caption after Enter on the button');
  await engine.press(' ');
  assert.equal(await page.text('Button1'), 'Simulation', 'caption after Space on the button');

  // The tab order, forward and back; the spin buttons take no focus.
  await engine.click('#Edit1');
  for (const name of TAB_STOPS.slice(1)) {
    await engine.press('Tab');
    assert.equal(await page.focused(), name, 'Tab');
  }
  for (const name of TAB_STOPS.slice(0, -1).reverse()) {
    await engine.press('Shift', 'Tab');
    assert.equal(await page.focused(), name, 'Shift+Tab');
  }

  // A key that does nothing on a button stays the browser's: Down scrolls a page taller than its window.
  await page.evaluate(() => {
    document.body.style.minHeight = `${3 * window.innerHeight}px`;
    document.getElementById('Button2').focus();
  });
  await engine.press('ArrowDown');
  await waitFor(() => page.evaluate(() => window.scrollY > 0), 'Down on a button did not scroll the page');
  assert.equal(await page.focused(), 'Button2', 'the focus after Down on a button');
}

const ANY = Symbol('any');
const KEYS = {
  Tab: ['Tab'], ShiftTab: ['Shift', 'Tab'], Left: ['ArrowLeft'], Right: ['ArrowRight'], Up: ['ArrowUp'],
  Down: ['ArrowDown'], Space: [' '], Enter: ['Enter'], Escape: ['Escape'],
};
// The control of each kind that the keys are pressed on: the first tab stop, a middle one and
// the last, so that the moves round the ends are in the table.
const FOCUSED = { Field: 'Edit1', CheckBox: 'CheckBox1', Button: 'Button2' };
// Where the page does otherwise, and why: Tab and Shift+Tab are the browser's own, so that the
// page traps no keyboard user. Past the last tab stop, and before the first, the browser goes
// round as the desktop programs do where it has nothing else to focus, or leaves the page for its
// own controls; the page may only not stop it.
const BROWSERS_OWN = new Set(['Tab Button2', 'ShiftTab Edit1']);

// The form's keyboard table, key by focused kind, as its own WebAssembly module gives it.
async function formKeyboard(keys) {
  const { default: load } = await import(new URL('kantrollbahn.js', document.baseURI).href);
  const core = await load();
  const name = (action) => Object.keys(core.KeyAction).find((n) => core.KeyAction[n] === action);
  const table = {};
  for (const key of keys) {
    table[key] = Object.fromEntries(['Field', 'CheckBox', 'Button'].map(
      (kind) => [kind, name(core.ActionFor(core.Key[key], core.FocusedKind[kind]))]));
  }
  return table;
}

// What can change when a key is pressed: the focus, what of a field is selected, the fields'
// texts, the check box and each button's clicks.
function keyState() {
  const focused = document.activeElement;
  return {
    tabStopped: window.tabStopped,
    focus: focused.closest('#Form1') ? focused.id : null,
    selection: focused.type === 'text' ? [focused.selectionStart, focused.selectionEnd] : null,
    texts: ['Edit1', 'Edit2', 'Edit3'].map((name) => document.getElementById(name).value),
    checked: document.getElementById('CheckBox1').checked,
    clicks: window.buttonClicks,
  };
}

/** The state after the form's action on the control `name`, from the state before it. A key
 * that does nothing to the form may still edit the focused field or move its caret: that is the
 * field's own. */
function expectedAfter(action, name, before) {
  const expected = structuredClone(before);
  if (action === 'None' && FIELDS.includes(name)) {
    expected.texts = FIELDS.map((field, i) => (field === name ? ANY : before.texts[i]));
    expected.selection = ANY;
  }
  if (action === 'NextControl' || action === 'PreviousControl') {
    const step = action === 'NextControl' ? 1 : -1;
    const neighbour = TAB_STOPS[(TAB_STOPS.indexOf(name) + step + TAB_STOPS.length) % TAB_STOPS.length];
    expected.focus = neighbour;
    // A field entered from another control has its whole text selected.
    const index = FIELDS.indexOf(neighbour);
    expected.selection = index < 0 ? null : [0, before.texts[index].length];
  } else if (action === 'StepUp' || action === 'StepDown') {
    const index = FIELDS.indexOf(name);
    expected.texts[index] = String(Number.parseInt(before.texts[index], 10) + (action === 'StepUp' ? 1 : -1));
  } else if (action === 'Toggle') {
    expected.checked = !before.checked;
  } else if (action === 'Click') {
    expected.clicks[name] += 1;
  } else if (action !== 'None') {
    throw new Error(`no expectation for the form's action ${action}`);
  }
  return expected;
}

function matches(expected, actual) {
  if (expected === ANY) return true;
  if (Array.isArray(expected) || (expected !== null && typeof expected === 'object')) {
    return actual !== null && typeof actual === 'object'
      && Object.keys(expected).length === Object.keys(actual).length
      && Object.keys(expected).every((key) => matches(expected[key], actual[key]));
  }
  return Object.is(expected, actual);
}

const shown = (state) => JSON.stringify(state, (_, value) => (value === ANY ? 'any' : value));

/** Every key on a field, the check box and a button does what the form's table says, or what the
 * page's column says instead. */
async function checkKeyboardTable({ open, engine }) {
  let page = await open();
  const countClicks = () => page.evaluate(() => {
    window.buttonClicks = { Button1: 0, Button2: 0 };
    for (const name of Object.keys(window.buttonClicks)) {
      document.getElementById(name).addEventListener('click', () => { window.buttonClicks[name] += 1; });
    }
    // Whether the page stopped the browser's own Tab, seen after the page's listeners.
    window.tabStopped = false;
    window.addEventListener('keydown', (event) => {
      if (event.key === 'Tab') window.tabStopped ||= event.defaultPrevented;
    });
  });
  await countClicks();
  const table = await page.evaluate(formKeyboard, Object.keys(KEYS));
  const failures = [];
  for (const [key, chord] of Object.entries(KEYS)) {
    for (const [kind, name] of Object.entries(FOCUSED)) {
      const action = table[key][kind];
      const texts = await page.texts();
      for (const [field, text] of Object.entries(START)) {
        if (texts[field] !== text) await page.setText(field, text);
      }
      // The caret after the text: a selection would hide a move that selects it.
      await page.evaluate((id) => {
        const element = document.getElementById(id);
        element.focus();
        if (element.type === 'text') element.setSelectionRange(element.value.length, element.value.length);
      }, name);
      const before = await page.evaluate(keyState);
      await engine.press(...chord);
      const after = await page.evaluate(keyState);
      const browsers = BROWSERS_OWN.has(`${key} ${name}`);
      const expected = [expectedAfter(action, name, before)];
      if (browsers) expected.push({ ...before, focus: null, selection: null });
      if (!expected.some((state) => matches(state, after))) {
        failures.push(`${key} on ${name} (${action}${browsers ? ", or the browser's leaving the page" : ''}): `
          + `${shown(after)}, expected ${expected.map(shown).join(' or ')}`);
      }
      if (after.focus === null) {
        // The browser's own controls have the focus now, and keys would go there: afresh.
        page = await open();
        await countClicks();
      }
    }
  }
  assert.deepEqual(failures, [], 'keys that did otherwise');
}

/** Spin buttons take no focus: after a click on one, its field still has it. */
async function checkSpinButtonLeavesTheFocusInItsField({ open, engine }) {
  const page = await open();
  for (const [name, upDown] of [['Edit1', 'UpDown1'], ['Edit3', 'UpDown3']]) {
    await engine.click(`#${name}`);
    await engine.click(spin(upDown, 'Verringern'));
    assert.equal(await page.focused(), name, `focus after ${upDown}`);
  }
}

/** A timer that cannot start is a failure in the form's handler: the page shows it as the desktop
 * programs do, in a modal box with the program's name and OK, and goes on; the next click stops
 * the animation that counts as running, the one after starts it. */
async function checkFailureIsShownAndThePageGoesOn({ open, engine }) {
  const page = await open();
  // No timer to be had: a zero handle.
  await page.evaluate(() => {
    window.setIntervalOfPage = window.setInterval;
    window.setInterval = () => 0;
  });
  await engine.click('#Button1');
  await waitFor(() => page.evaluate(() => document.querySelector('dialog[open]') !== null), 'no failure box');
  const box = await engine.accessible('dialog[open]');
  assert.deepEqual([box.role, box.name], ['alertdialog', 'Kantrollbahn'], "the failure box's role and name");
  assert.deepEqual(await page.evaluate(() => {
    const dialog = document.querySelector('dialog[open]');
    const focused = document.activeElement;
    return [document.getElementById(dialog.getAttribute('aria-describedby')).textContent,
      focused.tagName.toLowerCase(), focused.textContent];
  }), ['Not enough timers available.', 'button', 'OK'], "the failure's text and the focus in its box");
  assert.equal(await page.text('Button1'), 'Simulation', 'caption after the failed start');
  await engine.press('Enter');
  await waitFor(() => page.evaluate(() => document.querySelector('dialog[open]') === null), 'the failure box stayed open');
  assert.equal(await page.focused(), 'Button1', 'focus after the failure box');

  await page.evaluate(() => { window.setInterval = window.setIntervalOfPage; });
  await engine.click('#Button1');
  assert.equal(await page.text('Button1'), 'Simulation', 'caption after the click that stops');
  const ticks = await page.ticks();
  await engine.click('#Button1');
  assert.equal(await page.text('Button1'), 'Abbruch', 'caption after the click that starts');
  await page.runUntil(ticks + 3);
  await engine.click('#Button1');
  assert.equal(await page.evaluate(() => document.querySelectorAll('dialog[open]').length), 0, 'failure boxes');
}

/** A held spin button goes on stepping; it stops at the range's end. */
async function checkHeldSpinButton({ open, engine }) {
  const page = await open();
  await page.setText('Edit3', '47');
  await engine.hold(spin('UpDown3', 'Erhöhen'));
  try {
    await waitFor(async () => (await page.texts()).Edit3 === '50', 'the held button did not step to 50');
  } finally {
    await engine.release();
  }
  // Past the end and released, nothing more.
  assert.equal((await page.texts()).Edit3, '50', 'held button at the maximum');
}

/** Texts that are no number, or out of range, are read as the window reads them; the field keeps
 * them as they are, and nothing shows NaN. The longest is a million spaces, or as many as the
 * engine's text field holds. */
async function checkOddTexts({ open, engine }) {
  const spaces = engine.lacks.has('millionCharacterField') ? 2 ** 19 : 1_000_000;
  const longText = ' '.repeat(spaces);
  const page = await open();
  for (const name of FIELDS) {
    for (const text of ['', '99', '6O', '$3C', longText]) {
      await page.setText(name, text);
      const what = text === longText ? `${spaces} spaces` : JSON.stringify(text);
      assert.ok(await page.evaluate((id, value) => document.getElementById(id).value === value, name, text),
        `${name} keeps ${what}`);
      // No argument can hold a million spaces; they read as the empty text does.
      const texts = { ...(await page.texts()), [name]: text === longText ? '' : text };
      await page.expectFrame(START_POSITION, `${what} in ${name}`, texts);
    }
    await page.setText(name, START[name]);
  }
  assert.ok(!(await page.evaluate(() => document.body.innerText.includes('NaN'))), 'NaN on the page');
}

/** Long texts as a field takes them, each with the short text that reads alike and the text a
 * step up gives: a million spaces before a number, or as many as the engine's text field holds
 * with it, and a paste of 100,000 characters, which an argument holds as it is. */
function longTexts(fieldHolds) {
  const spaced = (name, upDown, reads, stepped) => {
    const spaces = Math.min(1_000_000, fieldHolds - reads.length);
    return { name, upDown, text: ' '.repeat(spaces) + reads, reads, stepped, what: `${spaces} spaces and ${reads}` };
  };
  const pasted = `${'0'.repeat(99_998)}30`;
  return [
    spaced('Edit1', 'UpDown1', '12', '13'),
    spaced('Edit2', 'UpDown2', '7', '8'),
    spaced('Edit3', 'UpDown3', '40', '41'),
    { name: 'Edit3', upDown: 'UpDown3', text: pasted, reads: pasted, stepped: '31', what: 'a paste of 100,000 characters' },
  ];
}

/** A long text in a field is read as typed: the frame is the one its number gives, a run goes on
 * drawing at its speed, and a spin button steps from it. */
async function checkLongTextsKeepDrawing({ open, engine, tools }) {
  const fieldHolds = engine.lacks.has('millionCharacterField') ? 2 ** 19 : Infinity;
  for (const { name, upDown, text, reads, stepped, what } of longTexts(fieldHolds)) {
    const page = await open();
    await page.setText(name, text);
    assert.ok(await page.evaluate((id, value) => document.getElementById(id).value === value, name, text),
      `${name} keeps ${what}`);
    const texts = { ...START, [name]: reads };
    await page.expectFrame(START_POSITION, `${what} in ${name}`, texts);
    await page.runTicks(20);
    const { drawn } = await tools.positions(texts, START_POSITION, 20, false);
    await page.expectFrame(drawn.at(-1), `20 ticks with ${what} in ${name}`, texts);
    await engine.click(spin(upDown, 'Erhöhen'));
    assert.equal((await page.texts())[name], stepped, `${name} stepped up from ${what}`);
    await page.expectFrame(drawn.at(-1), `${name} stepped up from ${what}`);
  }
}

/** A new device size of the drawing area while the page is open redraws at that size; the memory
 * the bigger frame needs is grown on the way. A CSS zoom of the form stands in for a change of
 * ratio, which no engine's driver makes while it runs: the canvas covers twice the device pixels
 * either way. */
async function checkSizeChange({ open, engine }) {
  const page = await open();
  const zoom = (factor) => page.evaluate((value) => { document.getElementById('Form1').style.zoom = value; }, factor);
  const canvasIs = (width, height) => async () => {
    const [w, h] = await page.canvasSize();
    return w === width && h === height;
  };
  await zoom('2');
  await waitFor(canvasIs(2012, 994), 'the canvas kept its size at zoom 2');
  await page.expectFrame(START_POSITION, 'start frame at zoom 2');
  await page.evaluate(() => document.getElementById('Edit2').focus());
  await engine.press('ArrowUp');
  await page.expectFrame(START_POSITION, 'after Up in Eckenzahl at zoom 2');
  await zoom('1');
  await waitFor(canvasIs(1006, 497), 'the canvas kept its size at zoom 1');
  await page.expectFrame(START_POSITION, 'back at zoom 1');
}

/** Each box stands where the form's table puts it, at the size it gives, in its colours and
 * fonts: the style sheet's rules that the build writes from the table reach every box. The table
 * is the one the build wrote for the page's script. */
async function checkBoxesStandWhereTheTablePutsThem({ open, formTable }) {
  const layout = JSON.parse(await readFile(formTable, 'utf8'));
  const page = await open();
  const differences = await page.evaluate((layout) => {
    const form = document.getElementById('Form1');
    const boxOf = (name) => (name === form.id ? form : form.querySelector(`[data-control="${name}"]`));
    const found = [];
    const expect = (what, shown, wanted) => { if (shown !== wanted) found.push(`${what} ${shown}, not ${wanted}`); };
    // The table's colours are 0xBBGGRR.
    const rgb = (bgr) => `rgb(${bgr & 0xff}, ${(bgr >> 8) & 0xff}, ${(bgr >> 16) & 0xff})`;
    const expectLook = (name, color, font) => {
      const style = getComputedStyle(boxOf(name));
      if (color !== undefined) expect(`${name}'s colour`, style.backgroundColor, rgb(color));
      expect(`${name}'s font size`, style.fontSize, `${font.pixelHeight}px`);
      if (!style.fontFamily.includes(font.family)) found.push(`${name}'s font ${style.fontFamily}, not ${font.family}`);
    };
    const formBox = form.getBoundingClientRect();
    expect('Form1 is', `${formBox.width}x${formBox.height}`, `${layout.window.clientWidth}x${layout.window.clientHeight}`);
    expectLook(form.id, layout.window.color, layout.window.font);
    for (const control of layout.controls) {
      const element = boxOf(control.name);
      if (element === null) {
        found.push(`${control.name} has no box`);
        continue;
      }
      const box = element.getBoundingClientRect();
      const parent = boxOf(control.parent).getBoundingClientRect();
      expect(`${control.name} stands at`, `${box.left - parent.left},${box.top - parent.top}`, `${control.left},${control.top}`);
      // A label's size is its text's.
      if (control.width > 0) expect(`${control.name} is`, `${box.width}x${box.height}`, `${control.width}x${control.height}`);
      if (control.kind === 'panel') expectLook(control.name, layout.panelColor, control.font);
    }
    return found;
  }, layout);
  assert.deepEqual(differences, [], "the boxes against the form's table");
}

/** At another device-pixel ratio the backing store has device pixels, and the frame drawn at that
 * size is render-frame's at the same size. */
function checkRatio(ratio) {
  return async ({ open }) => {
    const page = await open();
    assert.equal(await page.evaluate(() => devicePixelRatio), ratio, 'the engine runs at the ratio');
    const [width, height] = await page.canvasSize();
    const [cssWidth, cssHeight] = await page.evaluate(() => {
      const box = document.getElementById('PaintBox1').getBoundingClientRect();
      return [box.width, box.height];
    });
    assert.ok(Math.abs(width - cssWidth * ratio) < 1 && Math.abs(height - cssHeight * ratio) < 1,
      `at ${ratio}: canvas ${width}x${height} for ${cssWidth}x${cssHeight} CSS pixels`);
    await page.expectFrame(START_POSITION, `start frame at ratio ${ratio}`);
  };
}

const ratioChecks = [1.25, 1.5, 2].map((ratio) => ({
  name: `ratio ${ratio}`,
  needs: Number.isInteger(ratio) ? [] : ['fractionalRatio'],
  options: { ratio },
  run: checkRatio(ratio),
}));

export const desktopChecks = [
  { name: 'start', run: checkStart },
  { name: 'controls are what they say', run: checkControlsAreWhatTheySay },
  { name: 'working the controls', run: checkWorkingTheControls },
  { name: 'a run', run: checkARun },
  { name: 'keys', run: checkKeys },
  { name: 'keyboard table', run: checkKeyboardTable },
  { name: 'a spin button leaves the focus in its field', run: checkSpinButtonLeavesTheFocusInItsField },
  { name: 'a failure is shown and the page goes on', run: checkFailureIsShownAndThePageGoesOn },
  { name: 'a held spin button', run: checkHeldSpinButton },
  { name: 'odd texts', run: checkOddTexts },
  { name: 'long texts keep drawing', run: checkLongTextsKeepDrawing },
  { name: 'size change', needs: ['cssZoom'], run: checkSizeChange },
  ...ratioChecks,
  { name: 'no layout shift', needs: ['layoutShift'], options: { preload: PAINTED_BEFORE_THE_SCRIPT }, run: checkNoLayoutShift },
  { name: "the boxes stand where the form's table puts them", run: checkBoxesStandWhereTheTablePutsThem },
];
