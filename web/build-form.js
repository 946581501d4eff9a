// The form's controls as elements, built from the form's table: what each shows, and the
// document order that is the tab order. Where each stands, its size and its colours are the
// style sheet's, whose rules the build wrote from the same table: each box carries its
// control's name as data-control for them.

import { controls, layout } from './table.js';

/** A push button with its caption, and a name of its own for a screen reader where it has one. */
export function button(text, accessibleName) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = text;
  if (accessibleName) element.setAttribute('aria-label', accessibleName);
  return element;
}

const builders = {
  panel() {
    return document.createElement('div');
  },
  paintBox(control) {
    const canvas = document.createElement('canvas');
    // No backing store until the first frame: the first size the page reports is always new.
    canvas.width = 0;
    canvas.height = 0;
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', control.accessibleName);
    // What the frame shows, in the words the window gives a screen reader.
    const description = document.createElement('p');
    description.id = `${control.name}Description`;
    canvas.setAttribute('aria-describedby', description.id);
    canvas.append(description);
    return canvas;
  },
  label(control) {
    const label = document.createElement('label');
    label.htmlFor = control.buddy;
    label.textContent = control.text;
    return label;
  },
  edit(control) {
    const field = document.createElement('input');
    // Not a number field: that one filters the text and steps by itself.
    field.type = 'text';
    // A phone shows its digit keypad; any other text can still be pasted.
    field.inputMode = 'numeric';
    field.value = control.text;
    // The browser's list of earlier entries would take the arrow keys.
    field.autocomplete = 'off';
    field.spellcheck = false;
    return field;
  },
  upDown(control) {
    const group = document.createElement('div');
    group.className = 'up-down';
    group.setAttribute('role', 'group');
    group.setAttribute('aria-label', control.accessibleName);
    group.setAttribute('aria-controls', control.buddy);
    for (const name of [layout.upButtonName, layout.downButtonName]) {
      const half = button('', name);
      // Spin buttons are no tab stops; the field keeps the keyboard.
      half.tabIndex = -1;
      group.append(half);
    }
    return group;
  },
  checkBox(control) {
    const box = document.createElement('label');
    box.className = 'check-box';
    const input = document.createElement('input');
    input.type = 'checkbox';
    const caption = document.createElement('span');
    caption.textContent = control.text;
    box.append(input, caption);
    return box;
  },
  button(control) {
    return button(control.text, control.accessibleName);
  },
};

/**
 * Builds the controls into #Form1; returns their elements by name, a check box's being its
 * input, inside the box that is placed.
 * @returns {Map<string, HTMLElement>}
 */
export function buildForm() {
  const form1 = document.getElementById('Form1');
  const placed = new Map();
  const elements = new Map();
  for (const control of layout.controls) {
    const element = builders[control.kind](control);
    const target = control.kind === 'checkBox' ? element.querySelector('input') : element;
    target.id = control.name;
    // The style sheet's rules for the control find its box by this.
    element.dataset.control = control.name;
    placed.set(control.name, element);
    elements.set(control.name, target);
  }
  // Appended in focus order, so that the document's order is the tab order; the form itself is
  // the parent of the top ones.
  const { focusOrder } = layout;
  const rest = layout.controls.filter((control) => !focusOrder.includes(control.name)).map((control) => control.name);
  for (const name of [...rest, ...focusOrder])
    (placed.get(controls.get(name).parent) ?? form1).append(placed.get(name));
  return elements;
}
