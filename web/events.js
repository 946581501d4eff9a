// The controls' events, each running the form's handler for it, and the box that shows a
// handler's failure.

import { button } from './build-form.js';
import { DrawingArea } from './canvas.js';
import { core, layout } from './core.js';

// A failure that escaped a handler, shown as the desktop programs show it: a modal box titled
// with the program's name, the failure's text and OK. Once it is closed, the focus goes back
// and the page goes on. A failure while the box is open takes its place in the box.
let failureBox = null;

function showFailure(title, text) {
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

/** The form's handlers, run by the controls' events and shown in the drawing area. */
export class FormEvents {
  /**
   * @param {Map<string, HTMLElement>} elements the controls by name
   * @param {() => void} textsChanged told after the change handler ran, as the link keeps up
   */
  constructor(elements, textsChanged) {
    this.elements = elements;
    this.textsChanged = textsChanged;
    let interval = 0;
    this.form = new core.Form({
      // A browser gives each timer a positive handle; none is no timer, which the form reports.
      start: () => {
        interval = setInterval(() => this.Timer1Timer(), layout.timerIntervalMs);
        return interval > 0;
      },
      stop() {
        clearInterval(interval);
        interval = 0;
      },
    }, showFailure);
    this.canvas = elements.get('PaintBox1');
    this.area = new DrawingArea(this.canvas, document.getElementById('PaintBox1Description'), this.form);
  }

  /** @returns {import('./core.js').ControlReadings} */
  readings() {
    const elements = this.elements;
    return {
      Edit1: elements.get('Edit1').value,
      Edit2: elements.get('Edit2').value,
      Edit3: elements.get('Edit3').value,
      CheckBox1: elements.get('CheckBox1').checked,
      PaintBoxWidth: this.canvas.width,
      PaintBoxHeight: this.canvas.height,
    };
  }

  FormCreate() {
    this.form.FormCreate(this.readings());
  }

  PaintBox1Paint() {
    this.area.show(this.form.PaintBox1Paint(this.readings()));
  }

  Edit3Change() {
    this.area.show(this.form.Edit3Change(this.readings()));
    this.textsChanged();
  }

  Timer1Timer() {
    this.area.show(this.form.Timer1Timer(this.readings()));
  }

  Button1Click() {
    const caption = this.form.Button1Click();
    if (caption !== null) this.elements.get('Button1').textContent = caption;
  }

  Button2Click() {
    this.area.show(this.form.Button2Click(this.readings()));
  }

  /** Runs each control's handler on its events; the first frame comes with the drawing area's size. */
  wire() {
    for (const control of layout.controls.filter((row) => row.kind === 'edit'))
      this.elements.get(control.name).addEventListener('input', () => this.Edit3Change());
    this.elements.get('CheckBox1').addEventListener('change', () => this.PaintBox1Paint());
    this.elements.get('Button1').addEventListener('click', () => this.Button1Click());
    this.elements.get('Button2').addEventListener('click', () => this.Button2Click());
    // A long press on a button would open the context menu rather than press or hold it.
    for (const element of document.querySelectorAll('#Form1 button'))
      element.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  /** Draws the first frame once the drawing area has its size, and every new size after. */
  watchSize() {
    this.area.watchSize(() => this.PaintBox1Paint());
  }
}
