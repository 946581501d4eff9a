// The spin buttons beside the fields and the arrow keys, as the form's table says.

import { controls, core, layout } from './core.js';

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
 * Wires every field's spin buttons; returns each field's step by a direction, which the keys
 * use too.
 * @param {Map<string, HTMLElement>} elements the controls by name
 * @param {() => void} textChanged the change handler, which a text set by code does not fire
 * @returns {Map<string, (direction: number) => void>}
 */
export function wireSpinButtons(elements, textChanged) {
  const steps = new Map();
  for (const control of layout.controls.filter((row) => row.kind === 'upDown')) {
    const field = elements.get(control.buddy);
    const spinButtons = new core.SpinButtons(control.range);
    const step = (direction) => {
      const text = spinButtons.Step(field.value, direction);
      if (text === null || text === field.value) return;
      field.value = text;
      textChanged();
    };
    const [up, down] = elements.get(control.name).children;
    wireSpinButton(up, () => step(+1));
    wireSpinButton(down, () => step(-1));
    steps.set(control.buddy, step);
  }
  return steps;
}

// The browser itself moves the focus with Tab and Shift+Tab, and lets Tab leave after the last
// button, so that the page traps no keyboard user; it presses the check box and the buttons with
// Space, and the buttons with Enter, as the table does. The page does what the table asks of the
// arrows.
const ArrowKeys = new Map([
  ['ArrowLeft', core.Key.Left],
  ['ArrowRight', core.Key.Right],
  ['ArrowUp', core.Key.Up],
  ['ArrowDown', core.Key.Down],
]);
const FocusedKinds = new Map([
  ['edit', core.FocusedKind.Field],
  ['checkBox', core.FocusedKind.CheckBox],
  ['button', core.FocusedKind.Button],
]);

/**
 * @param {Map<string, HTMLElement>} elements the controls by name
 * @param {Map<string, (direction: number) => void>} stepsByField from wireSpinButtons
 */
export function wireKeys(elements, stepsByField) {
  const tabStops = core.FocusOrder()
    .filter((name) => FocusedKinds.has(controls.get(name).kind))
    .map((name) => elements.get(name));
  // In tab order, round from the last control to the first; a field entered so has its text selected.
  const focusBy = (element, offset) => {
    const next = tabStops[(tabStops.indexOf(element) + offset + tabStops.length) % tabStops.length];
    next.focus();
    next.select?.();
  };
  document.getElementById('Form1').addEventListener('keydown', (event) => {
    const key = ArrowKeys.get(event.key);
    const control = controls.get(event.target.id);
    if (key === undefined || control === undefined || event.isComposing || event.altKey || event.ctrlKey
      || event.metaKey) return;
    switch (core.ActionFor(key, FocusedKinds.get(control.kind))) {
      case core.KeyAction.StepUp: stepsByField.get(control.name)(+1); break;
      case core.KeyAction.StepDown: stepsByField.get(control.name)(-1); break;
      case core.KeyAction.NextControl: focusBy(event.target, +1); break;
      case core.KeyAction.PreviousControl: focusBy(event.target, -1); break;
      default: return;
    }
    event.preventDefault();
  });
}
