// The window as a web page: the controls built from the form's table, every event running the
// form's handler for it, and the canvas showing the pixels the handler changed. This module
// starts the page and wires its parts together, once.

import { buildForm } from './build-form.js';
import { FormEvents } from './events.js';
import { wireKeys, wireSpinButtons } from './keys.js';
import { Link } from './link.js';
import { layout } from './table.js';

// The served page's word for where its modules do not load, opened as a file or in a sandboxed
// frame without its origin: this script runs only where they do. The one file has none.
document.getElementById('NotServed')?.remove();

const elements = buildForm();
const link = new Link(elements);
const events = new FormEvents(elements, () => link.keepCurrent());
events.wire();
wireSpinButtons(elements, (spinButtons, direction) => events.step(spinButtons, direction));
wireKeys((name, key, repeated) => events.press(name, key, repeated));
// The first frame is already the link's.
link.apply();
link.wire();
events.start();

// Alone in its tab, the page starts in its first field, as the window does. In a frame the focus
// stays with the host's page, which it would otherwise leave, scrolled to the frame.
if (window.self === window.top) {
  const element = elements.get(layout.startFocus);
  element.focus();
  element.select?.();
}
