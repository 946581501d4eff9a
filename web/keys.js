// The spin buttons beside the fields, and the arrow keys, which the form's keyboard table runs.

import { core } from './core.js';
import { controls, layout } from './table.js';

// A held spin button repeats after this long, then at this interval, as Qt's buttons do.
const RepeatDelayMs = 300;
const RepeatIntervalMs = 100;

function wireSpinButton(half, step) {
  let repeat = 0;
  const release = () => {
    clearTimeout(repeat);
    repeat = 0;
  };
  const repeatAfter = (delay) => {
    repeat = setTimeout(() => {
      step();
      repeatAfter(RepeatIntervalMs);
    }, delay);
  };
  half.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    half.setPointerCapture(event.pointerId);
    step();
    repeatAfter(RepeatDelayMs);
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) half.addEventListener(type, release);
  // Pressed, the button would take the focus from the field.
  half.addEventListener('mousedown', (event) => event.preventDefault());
  // An assistive technology presses it without a pointer.
  half.addEventListener('click', (event) => {
    if (event.detail === 0) step();
  });
}

/**
 * Wires every field's spin buttons to step them.
 * @param {Map<string, HTMLElement>} elements the controls by name
 * @param {(spinButtons: string, direction: number) => void} step a step of the spin buttons with that name
 */
export function wireSpinButtons(elements, step) {
  for (const control of layout.controls.filter((row) => row.kind === 'upDown')) {
    const [up, down] = elements.get(control.name).children;
    wireSpinButton(up, () => step(control.name, +1));
    wireSpinButton(down, () => step(control.name, -1));
  }
}

// The browser itself moves the focus with Tab and Shift+Tab, and lets Tab leave after the last
// button, so that the page traps no keyboard user; it presses the check box and the buttons with
// Space, and the buttons with Enter, as the table does. The arrows are the form's.
const ArrowKeys = new Map([
  ['ArrowLeft', core.Key.Left],
  ['ArrowRight', core.Key.Right],
  ['ArrowUp', core.Key.Up],
  ['ArrowDown', core.Key.Down],
]);

/** @typedef {import('./core.js').EnumValue} EnumValue */

/**
 * Passes the arrow keys pressed on a control on to the form.
 * @param {(name: string, key: EnumValue, repeated: boolean) => boolean} press runs the key on
 *   the control with that name; true when the key was the form's
 */
export function wireKeys(press) {
  document.getElementById('Form1').addEventListener('keydown', (event) => {
    const key = ArrowKeys.get(event.key);
    if (key === undefined || !controls.has(event.target.id) || event.isComposing || event.altKey
      || event.ctrlKey || event.metaKey) return;
    if (press(event.target.id, key, event.repeat)) event.preventDefault();
  });
}
