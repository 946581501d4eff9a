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

export class Link {
  /** @param {Map<string, HTMLElement>} elements the controls by name */
  constructor(elements) {
    this.elements = elements;
    this.checkBox = elements.get('CheckBox1');
    this.write = 0;
  }

  /**
   * Puts a hash's values into the controls it names; returns the controls whose value changed.
   * The page's own before the first frame, so that it is already the link's.
   * @param {string} hash
   * @returns {HTMLInputElement[]}
   */
  apply(hash = location.hash) {
    const values = linkValues(hash);
    const changed = [];
    for (const [name, key] of LinkFieldKeys) {
      const field = this.elements.get(name);
      const text = values.get(key);
      if (text === undefined || text === field.value) continue;
      field.value = text;
      changed.push(field);
    }
    const checked = LinkCheckBoxValues.get(values.get(LinkCheckBoxKey));
    if (checked !== undefined && checked !== this.checkBox.checked) {
      this.checkBox.checked = checked;
      changed.push(this.checkBox);
    }
    return changed;
  }

  /** The address follows the controls once their changes pause. */
  keepCurrent() {
    clearTimeout(this.write);
    this.write = setTimeout(() => this.writeAddress(), LinkWriteDelayMs);
  }

  writeAddress() {
    const pairs = [];
    for (const [name, key] of LinkFieldKeys) {
      const text = this.elements.get(name).value;
      // encodeURIComponent throws on a lone surrogate, which toWellFormed makes U+FFFD.
      if (text.length <= LinkTextLimit) pairs.push(`${key}=${encodeURIComponent(text.toWellFormed())}`);
    }
    pairs.push(`${LinkCheckBoxKey}=${this.checkBox.checked ? 1 : 0}`);
    // No history entry per keystroke.
    history.replaceState(history.state, '', `#${pairs.join('&')}`);
  }

  /**
   * A link pasted into the open page acts as if its values were typed: the cart stays where it
   * is. (The address follows the controls through keepCurrent, which the form's events call.)
   */
  wire() {
    // Each change applies the address it went to: two changes in a row both reach the page
    // before it handles the first, when the address is already the second's.
    window.addEventListener('hashchange', (event) => {
      for (const control of this.apply(new URL(event.newURL).hash))
        control.dispatchEvent(new Event(control.type === 'checkbox' ? 'change' : 'input', { bubbles: true }));
    });
  }
}
