// The form's controls as elements, built from the form's table: where each stands, what it
// shows, and the document order that is the tab order.

import { controls, core, layout } from './core.js';

// A control without a font of its own takes its parent's.
function font(element, pixelFont) {
  if (pixelFont === undefined) return;
  element.style.fontFamily = `"${pixelFont.family}", sans-serif`;
  element.style.fontSize = `${pixelFont.pixelHeight}px`;
}

// The table's colours are 0xBBGGRR.
function cssColor(bgr) {
  const rgb = ((bgr & 0xff) << 16) | (bgr & 0xff00) | ((bgr >>> 16) & 0xff);
  return `#${rgb.toString(16).padStart(6, '0')}`;
}

// The table's place, as custom properties: the style sheet puts them where the form fits the
// viewport and has a layout of its own for narrower ones. A label's size is 0 in the table: it
// takes its text's. Every property is set, so that none is inherited from the parent.
function place(element, { left, top, width, height }) {
  const size = (length) => (length > 0 ? `${length}px` : 'auto');
  element.style.setProperty('--left', `${left}px`);
  element.style.setProperty('--top', `${top}px`);
  element.style.setProperty('--width', size(width));
  element.style.setProperty('--height', size(height));
}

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
    const panel = document.createElement('div');
    panel.style.background = cssColor(layout.panelColor);
    return panel;
  },
  paintBox(control) {
    const canvas = document.createElement('canvas');
    // No backing store until the first frame: the first size the page reports is always new.
    canvas.width = 0;
    canvas.height = 0;
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', control.accessibleName);
    // Whatever its size, the drawing area keeps the table's proportion.
    canvas.style.setProperty('--aspect-ratio', `${control.width} / ${control.height}`);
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
  place(form1, { left: 0, top: 0, width: layout.window.clientWidth, height: layout.window.clientHeight });
  form1.style.background = cssColor(layout.window.color);
  font(form1, layout.window.font);
  document.title = layout.window.caption;

  const placed = new Map();
  const elements = new Map();
  for (const control of layout.controls) {
    const element = builders[control.kind](control);
    const target = control.kind === 'checkBox' ? element.querySelector('input') : element;
    target.id = control.name;
    font(element, control.font);
    place(element, control);
    placed.set(control.name, element);
    elements.set(control.name, target);
  }
  // Appended in focus order, so that the document's order is the tab order; the form itself is
  // the parent of the top ones.
  const focusOrder = core.FocusOrder();
  const rest = layout.controls.filter((control) => !focusOrder.includes(control.name)).map((control) => control.name);
  for (const name of [...rest, ...focusOrder])
    (placed.get(controls.get(name).parent) ?? form1).append(placed.get(name));
  return elements;
}
