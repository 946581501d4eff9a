// The page's events as the form's: each control's DOM event passed on to the form's one
// dispatch, the readings handed over as they change, every result applied in one place, and the
// box that shows a handler's failure.

import { button } from './build-form.js';
import { DrawingArea } from './canvas.js';
import { core } from './core.js';
import { controls, layout } from './table.js';

/** @typedef {import('./core.js').Changes} Changes */

// A failure that escaped a handler, shown as the desktop programs show it: a modal box titled
// with the program's name, the failure's text and OK. Once it is closed, the focus goes back
// and the page goes on. A failure while the box is open takes its place in the box.
let failureBox = null;

function showFailure({ title, text }) {
  if (failureBox === null) {
    failureBox = document.createElement('dialog');
    failureBox.id = 'FailureBox';
    failureBox.setAttribute('role', 'alertdialog');
    const heading = document.createElement('h2');
    heading.id = 'FailureTitle';
    const message = document.createElement('p');
    message.id = 'FailureText';
    failureBox.setAttribute('aria-labelledby', heading.id);
    failureBox.setAttribute('aria-describedby', message.id);
    const ok = button('OK');
    ok.addEventListener('click', () => failureBox.close());
    failureBox.append(heading, message, ok);
    document.body.append(failureBox);
  }
  failureBox.querySelector('#FailureTitle').textContent = title;
  failureBox.querySelector('#FailureText').textContent = text;
  if (failureBox.open) return;
  const focused = document.activeElement;
  failureBox.addEventListener('close', () => focused?.focus(), { once: true });
  failureBox.showModal();
  failureBox.querySelector('button').focus();
}

// The DOM's event that is the form's event, by the kind of control. The check box's is its
// change, which a click, Space and an assistive technology's toggle all fire.
const FormEventOfKind = new Map([
  ['edit', ['input', core.Event.TextChanged]],
  ['checkBox', ['change', core.Event.Click]],
  ['button', ['click', core.Event.Click]],
]);

// What the form reads of a control, by its kind, handed over whenever it changes: a text
// crosses into WebAssembly once per change, not at every tick.
const HandOvers = {
  edit: (form, name, element) => form.SetText(name, element.value),
  checkBox: (form, name, element) => form.SetChecked(element.checked),
  paintBox: (form, name, element) => form.SetPaintBoxSize(element.width, element.height),
};

/** The form behind the controls: their events in, its changes out to the page. */
export class FormEvents {
  /**
   * @param {Map<string, HTMLElement>} elements the controls by name
   * @param {() => void} readingsChanged told after a reading that a user or a link changed was
   *   handed over and its handler ran, as the link keeps up
   */
  constructor(elements, readingsChanged) {
    this.elements = elements;
    this.readingsChanged = readingsChanged;
    let interval = 0;
    this.form = new core.Form({
      // A browser gives each timer a positive handle; none is no timer, which the form reports.
      start: () => {
        interval = setInterval(() => this.apply(this.form.Tick()), layout.timerIntervalMs);
        return interval > 0;
      },
      stop() {
        clearInterval(interval);
        interval = 0;
      },
    });
    this.paintBox = layout.controls.find((control) => control.kind === 'paintBox').name;
    this.area = new DrawingArea(this.elements.get(this.paintBox),
      document.getElementById(`${this.paintBox}Description`), this.form);
  }

  /**
   * Hands the form the control's reading.
   * @returns {boolean} false for a control the form reads nothing of
   */
  handOver(name) {
    const handOver = HandOvers[controls.get(name).kind];
    handOver?.(this.form, name, this.elements.get(name));
    return handOver !== undefined;
  }

  /** Runs the event of the part (a control, the form or the timer) and applies what changed. */
  run(part, event) {
    this.apply(this.form.Run(part, event));
  }

  /** The control's event, which for a field or the check box says that its reading changed. */
  changed(name, event) {
    const read = this.handOver(name);
    this.run(name, event);
    if (read) this.readingsChanged();
  }

  /**
   * A key on the tab stop with that name, by the form's keyboard table.
   * @returns {boolean} whether the key did something of the form's, which the browser then does
   *   nothing more with. A key the form takes but does nothing with stays the browser's, as on
   *   any page: Up and Down on a button scroll a page taller than its window.
   */
  press(name, key, repeated) {
    const changes = this.form.Press(name, key, repeated);
    this.apply(changes);
    return changes.keyTaken === true
      && (changes.focus !== undefined || changes.step !== undefined || changes.pressed !== undefined);
  }

  /** One step of the spin buttons with that name; their field's new text is a change of it. */
  step(spinButtons, direction) {
    const text = this.form.Step(spinButtons, direction);
    if (text === null) return;
    const field = controls.get(spinButtons).buddy;
    this.elements.get(field).value = text;
    this.run(field, core.Event.TextChanged);
    this.readingsChanged();
  }

  /** @param {Changes} changes */
  apply(changes) {
    if (changes.caption) this.elements.get(changes.caption.control).textContent = changes.caption.text;
    if (changes.repaint) this.area.show(changes.repaint);
    if (changes.failure) showFailure(changes.failure);
    // A field entered so has its text selected.
    if (changes.focus) {
      const element = this.elements.get(changes.focus);
      element.focus();
      element.select?.();
    }
    if (changes.step) this.step(changes.step.spinButtons, changes.step.direction);
    if (changes.pressed) this.elements.get(changes.pressed).click();
  }

  /** Passes each control's event on to the form. */
  wire() {
    for (const control of layout.controls) {
      const formEvent = FormEventOfKind.get(control.kind);
      if (formEvent === undefined) continue;
      const [type, event] = formEvent;
      this.elements.get(control.name).addEventListener(type, () => this.changed(control.name, event));
    }
    // A long press on a button would open the context menu rather than press or hold it.
    for (const element of document.querySelectorAll('#Form1 button'))
      element.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  /**
   * Hands the form every reading and creates it, once the controls hold their start texts; the
   * first frame comes with the drawing area's first size, and a new frame with every new size.
   */
  start() {
    for (const name of this.elements.keys()) this.handOver(name);
    this.run(core.FormName, core.Event.Created);
    this.area.watchSize(() => {
      this.handOver(this.paintBox);
      this.run(this.paintBox, core.Event.PaintRequest);
    });
  }
}
