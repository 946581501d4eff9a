// The window as a web page. The controls are built from the form's layout table, every event
// runs the form's handler for it, and the canvas shows the pixels the handler changed.

import createKantrollbahn from './kantrollbahn.js';

// The served page's word for where its modules do not load, opened as a file or in a sandboxed
// frame without its origin: this script runs only where they do. The one file has none.
document.getElementById('NotServed')?.remove();

// A held spin button repeats after this long, then at this interval, as Qt's buttons do.
const RepeatDelayMs = 300;
const RepeatIntervalMs = 100;

// The served page preloads its WebAssembly file; the one file holds it, and the glue reads it
// from there.
const wasmPreload = document.querySelector('link[rel="preload"][type="application/wasm"]');

// The file is fetched as the preload fetched it, so that every engine takes the preloaded
// response: a preload without crossorigin is a no-cors request with credentials. A CORS preload
// would not do: WebKit sends it with an Origin header, which no fetch of the page's own origin
// has, and fetches the file again. From another origin (a sandboxed frame's is null) the fetch
// must be CORS, as WebAssembly compiles no opaque response.
function instantiatePreloaded(imports, receiveInstance) {
  const { href, origin } = new URL(wasmPreload.href);
  const request = origin === self.origin
    ? { mode: 'no-cors', credentials: 'include' }
    : { credentials: 'same-origin' };
  WebAssembly.instantiateStreaming(fetch(href, request), imports)
    .then(({ instance, module }) => receiveInstance(instance, module));
  return {};
}

const core = await createKantrollbahn(wasmPreload === null ? {} : { instantiateWasm: instantiatePreloaded });
const layout = core.Layout();
const controls = new Map(layout.controls.map((control) => [control.name, control]));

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

function button(text, accessibleName) {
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

// The controls' elements by name; a check box's is its input, inside the box that is placed.
function buildForm() {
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

const elements = buildForm();
const canvas = elements.get('PaintBox1');
const description = document.getElementById('PaintBox1Description');
const context = canvas.getContext('2d', { alpha: false });
const fields = layout.controls.filter((control) => control.kind === 'edit').map((control) => elements.get(control.name));

let interval = 0;
const form = new core.Form({
  // A browser gives each timer a positive handle; none is no timer, which the form reports.
  start() {
    interval = setInterval(Timer1Timer, layout.timerIntervalMs);
    return interval > 0;
  },
  stop() {
    clearInterval(interval);
    interval = 0;
  },
}, showFailure);

function readings() {
  return {
    Edit1: elements.get('Edit1').value,
    Edit2: elements.get('Edit2').value,
    Edit3: elements.get('Edit3').value,
    CheckBox1: elements.get('CheckBox1').checked,
    PaintBoxWidth: canvas.width,
    PaintBoxHeight: canvas.height,
  };
}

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

// The canvas is updated once per animation frame, with the union of the rectangles that
// changed since the update before.
let changed = null;
let updateRequest = 0;
let imageData = null;
let imageWords = null;

// A handler that failed gives null and shows nothing.
function show(repaint) {
  if (repaint === null) return;
  if (description.textContent !== repaint.Description) description.textContent = repaint.Description;
  if (repaint.X1 >= repaint.X2 || repaint.Y1 >= repaint.Y2) return;
  changed = changed === null
    ? { X1: repaint.X1, Y1: repaint.Y1, X2: repaint.X2, Y2: repaint.Y2 }
    : {
      X1: Math.min(changed.X1, repaint.X1),
      Y1: Math.min(changed.Y1, repaint.Y1),
      X2: Math.max(changed.X2, repaint.X2),
      Y2: Math.max(changed.Y2, repaint.Y2),
    };
  if (updateRequest === 0) updateRequest = requestAnimationFrame(updateCanvas);
}

function updateCanvas() {
  updateRequest = 0;
  if (changed === null) return;
  const { X1, Y1, X2, Y2 } = changed;
  changed = null;
  const width = form.FrameWidth();
  const height = form.FrameHeight();
  if (imageData === null || imageData.width !== width || imageData.height !== height) {
    imageData = new ImageData(width, height);
    imageWords = new Uint32Array(imageData.data.buffer);
  }
  // Taken anew: a handler may have grown the memory, which empties older views.
  const frameWords = form.FramePixels();
  const stride = form.FrameStride();
  // The frame's bytes are B, G, R, A (0xFFRRGGBB words); ImageData's are R, G, B, A.
  for (let y = Y1; y < Y2; ++y) {
    let from = y * stride + X1;
    let to = y * width + X1;
    const end = from + (X2 - X1);
    while (from < end) {
      const word = frameWords[from++];
      imageWords[to++] = (word & 0xff00ff00) | ((word >>> 16) & 0xff) | ((word & 0xff) << 16);
    }
  }
  context.putImageData(imageData, 0, 0, X1, Y1, X2 - X1, Y2 - Y1);
}

function PaintBox1Paint() {
  show(form.PaintBox1Paint(readings()));
}

function Edit3Change() {
  show(form.Edit3Change(readings()));
  keepLinkCurrent();
}

function Timer1Timer() {
  show(form.Timer1Timer(readings()));
}

function Button1Click() {
  const caption = form.Button1Click();
  if (caption !== null) elements.get('Button1').textContent = caption;
}

function Button2Click() {
  show(form.Button2Click(readings()));
}

// The backing store has device pixels: the browser's own count where it gives one, else the
// box's edges snapped to device pixels. A new size is a paint request, drawn before the browser
// paints the cleared canvas.
function fitCanvas(width, height) {
  if (canvas.width === width && canvas.height === height) return;
  canvas.width = width;
  canvas.height = height;
  // Rectangles still waiting belong to the old size; the frame at the new one comes whole.
  changed = null;
  PaintBox1Paint();
  cancelAnimationFrame(updateRequest);
  updateCanvas();
}

// WebKit counts no device pixels of a box: it paints the box between its edges rounded to device
// pixels, so that a box 720.594 CSS pixels wide has 720 of them, or 721, by where it stands. The
// edges are rounded in the document's coordinates, not the viewport's, which a fractional scroll
// offset moves; a frame's document starts at a whole CSS pixel of its host's, a whole device
// pixel at WebKit's whole-number ratios. The canvas has no border or padding: its border box is
// its content box.
function fitCanvasToSnappedEdges() {
  const ratio = window.devicePixelRatio;
  const box = canvas.getBoundingClientRect();
  const snapped = (start, length) => Math.round((start + length) * ratio) - Math.round(start * ratio);
  fitCanvas(snapped(box.left + window.scrollX, box.width), snapped(box.top + window.scrollY, box.height));
}

function watchSize() {
  // Decided by what an entry holds, not by whether observe() takes the option: an engine may take
  // it and never report the box, where WebKitGTK 2.50 refuses it.
  if ('devicePixelContentBoxSize' in ResizeObserverEntry.prototype) {
    new ResizeObserver(([entry]) => {
      const [box] = entry.devicePixelContentBoxSize;
      fitCanvas(box.inlineSize, box.blockSize);
    }).observe(canvas, { box: 'device-pixel-content-box' });
    return;
  }
  new ResizeObserver(fitCanvasToSnappedEdges).observe(canvas);
  // The snapped size changes, too, where the box moves by a fraction of a pixel without
  // resizing, as a centred one does when the viewport does, and with the ratio.
  window.addEventListener('resize', fitCanvasToSnappedEdges);
  const watchRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
      fitCanvasToSnappedEdges();
      watchRatio();
    }, { once: true });
  };
  watchRatio();
}

function stepField(spinButtons, field, direction) {
  const text = spinButtons.Step(field.value, direction);
  // Setting the text fires no input event, so the change handler runs here.
  if (text !== null && text !== field.value) {
    field.value = text;
    Edit3Change();
  }
}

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

// Wires a field's spin buttons; returns its step by a direction, which the keys use too.
function wireSpinButtons(control) {
  const field = elements.get(control.buddy);
  const spinButtons = new core.SpinButtons(control.range);
  const step = (direction) => stepField(spinButtons, field, direction);
  const [up, down] = elements.get(control.name).children;
  wireSpinButton(up, () => step(+1));
  wireSpinButton(down, () => step(-1));
  return step;
}

// The keys, as the form's table says. The browser itself moves the focus with Tab and
// Shift+Tab, and lets Tab leave after the last button, so that the page traps no keyboard user;
// it presses the check box and the buttons with Space, and the buttons with Enter, as the table
// does. The page does what the table asks of the arrows.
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

function wireKeys(stepsByField) {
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

function wireHandlers() {
  for (const field of fields) field.addEventListener('input', Edit3Change);
  const stepsByField = new Map(layout.controls.filter((control) => control.kind === 'upDown')
    .map((control) => [control.buddy, wireSpinButtons(control)]));
  wireKeys(stepsByField);
  elements.get('CheckBox1').addEventListener('change', PaintBox1Paint);
  elements.get('Button1').addEventListener('click', Button1Click);
  elements.get('Button2').addEventListener('click', Button2Click);
}

// A long press on a button would open the context menu rather than press or hold it.
function keepLongPressesOnButtons() {
  for (const element of document.querySelectorAll('#Form1 button'))
    element.addEventListener('contextmenu', (event) => event.preventDefault());
}

// The address holds the configuration, so that a link reproduces it:
// #groesse=TEXT&eckenzahl=TEXT&geschwindigkeit=TEXT&kurve=0|1, each text as it was typed.
const LinkFieldKeys = new Map([['Edit1', 'groesse'], ['Edit2', 'eckenzahl'], ['Edit3', 'geschwindigkeit']]);
const LinkCheckBoxKey = 'kurve';
const LinkCheckBoxValues = new Map([['0', false], ['1', true]]);
// A longer text is left out of the address, which keeps the other values.
const LinkTextLimit = 1000;
// Written once the changes pause: Chromium drops more than about 200 address changes in 10 s.
const LinkWriteDelayMs = 250;

// A hash's values by key: the last of a key counts, and a pair that cannot be read is left out.
function linkValues(hash) {
  const values = new Map();
  for (const pair of hash.slice(1).split('&')) {
    const split = pair.indexOf('=');
    if (split < 0) continue;
    try {
      values.set(decodeURIComponent(pair.slice(0, split)), decodeURIComponent(pair.slice(split + 1)));
    } catch {
      // Bad percent-encoding.
    }
  }
  return values;
}

// Puts a link's values into the controls it names; returns the controls whose value changed.
function applyLink(values) {
  const changed = [];
  for (const [name, key] of LinkFieldKeys) {
    const field = elements.get(name);
    const text = values.get(key);
    if (text === undefined || text === field.value) continue;
    field.value = text;
    changed.push(field);
  }
  const checkBox = elements.get('CheckBox1');
  const checked = LinkCheckBoxValues.get(values.get(LinkCheckBoxKey));
  if (checked !== undefined && checked !== checkBox.checked) {
    checkBox.checked = checked;
    changed.push(checkBox);
  }
  return changed;
}

let linkWrite = 0;

function keepLinkCurrent() {
  clearTimeout(linkWrite);
  linkWrite = setTimeout(writeLink, LinkWriteDelayMs);
}

function writeLink() {
  const pairs = [];
  for (const [name, key] of LinkFieldKeys) {
    const text = elements.get(name).value;
    // encodeURIComponent throws on a lone surrogate, which toWellFormed makes U+FFFD.
    if (text.length <= LinkTextLimit) pairs.push(`${key}=${encodeURIComponent(text.toWellFormed())}`);
  }
  pairs.push(`${LinkCheckBoxKey}=${elements.get('CheckBox1').checked ? 1 : 0}`);
  // No history entry per keystroke.
  history.replaceState(history.state, '', `#${pairs.join('&')}`);
}

// The address follows the check box (the fields' change handler keeps it current for them), and
// a link pasted into the open page acts as if its values were typed: the cart stays where it is.
function wireLink() {
  elements.get('CheckBox1').addEventListener('change', keepLinkCurrent);
  window.addEventListener('hashchange', () => {
    for (const control of applyLink(linkValues(location.hash)))
      control.dispatchEvent(new Event(control.type === 'checkbox' ? 'change' : 'input', { bubbles: true }));
  });
}

// Alone in its tab, the page starts in its first field, as the window does. In a frame the focus
// stays with the host's page, which it would otherwise leave, scrolled to the frame.
function focusFirstField() {
  if (window.self !== window.top) return;
  const element = elements.get(core.StartFocus());
  element.focus();
  element.select?.();
}

wireHandlers();
keepLongPressesOnButtons();
// The first frame is already the link's.
applyLink(linkValues(location.hash));
wireLink();
form.FormCreate(readings());
// The observer's first report comes before the browser first paints the page: the first frame
// is drawn then, once, at the size the drawing area has in device pixels.
watchSize();
focusFirstField();
