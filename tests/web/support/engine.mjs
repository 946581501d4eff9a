// The seam between the page's checks and the three browser engines. A check sees only an
// `Engine`; each engine's file (engines/chromium.mjs, engines/firefox.mjs, engines/webkit.mjs)
// makes one, and `startEngine` picks the file by name.
//
// A capability that an engine's driver truly lacks is named in `engine.lacks`, with the reason;
// a check that needs it is reported as skipped with that reason, never passed.

import { bounded } from './processes.mjs';

/**
 * @typedef {'chromium' | 'firefox' | 'webkit'} EngineName
 */

/**
 * What a session is started with. The ratio is the engine's own scale from its start, so that
 * it reaches device-pixel boxes as a real screen's does; an emulated one would not.
 * @typedef {object} EngineOptions
 * @property {number} [ratio]         device-pixel ratio, default 1
 * @property {[number, number]} [window]  the window's size in CSS pixels, default [1200, 800]
 * @property {[number, number]} [phone]   a mobile viewport of that size, with touch, in place of the window
 * @property {string} [preload]       a script that runs before the page's own in every document
 * @property {string} [work]          a folder the engine may keep its profile and site copies in
 * @property {boolean} [fineClock]    performance.now() in the engine's finest steps, where it
 *   coarsens them against timing attacks by default (Firefox: 1 ms), for a bench
 */

/**
 * One browser, driven. Every call is bounded in time (WAIT_MS) and rejects on a timeout.
 * @typedef {object} Engine
 * @property {EngineName} name
 * @property {Map<string, string>} lacks  capability → the driver limit that is the reason
 *   ('touch', 'phone', 'ratio', 'console', 'serviceWorker', 'installability', 'accessibility', ...)
 * @property {(url: string) => Promise<void>} goto  navigates the top document and waits for its load
 * @property {(file: string) => Promise<string>} fileUrl
 *   the file:// address that opens a file from the disk with the preload running (in WebKit, a
 *   copy of its folder under the engine's work folder)
 * @property {(fn: Function | string, ...args: any[]) => Promise<any>} evaluate
 *   runs fn(...args) in the current document (see `inFrame`), awaits a returned promise and
 *   returns its JSON value
 * @property {(selector: string | null) => Promise<void>} inFrame
 *   evaluates and sends input into the iframe that the selector names, or with null the top
 *   document again
 * @property {(selector: string) => Promise<void>} click  a real mouse click at the element's centre
 * @property {(selector: string) => Promise<void>} hold   the primary button pressed there and held
 * @property {() => Promise<void>} release                that button let go
 * @property {(...keys: string[]) => Promise<void>} press
 *   a chord on the focused element: the keys go down in order and up in reverse, by their
 *   KeyboardEvent.key names ('Tab', 'Shift', 'ArrowUp', 'Enter', ' ', 'Escape', 'a', ...)
 * @property {(text: string) => Promise<void>} type  each character typed into the focused element
 * @property {(x: number, y: number) => Promise<void>} touchStart  a finger down at CSS pixels
 * @property {(x: number, y: number) => Promise<void>} touchMove
 * @property {() => Promise<void>} touchEnd
 * @property {(width: number, height: number) => Promise<void>} setViewport
 *   a phone's or tablet's viewport of that size, turned as its sides say; the ratio stays
 * @property {(selector: string) => Promise<{name: string, role: string}>} accessible
 *   the element's accessible name and role as the engine computes them
 * @property {() => Promise<{level: string, text: string}[]>} console
 *   what the page wrote to the console, and uncaught errors, since the last call
 * @property {(method: string, params?: object) => Promise<any>} devtools
 *   Chromium alone: a DevTools protocol command (installability)
 * @property {() => Promise<void>} close  stops the browser, its driver and all they started
 */

/** The bound of every wait. */
export const WAIT_MS = 30_000;
/** The bound of a driver's call, which may itself wait up to WAIT_MS (a script's promise, a load). */
export const CALL_MS = 2 * WAIT_MS;

/**
 * What every engine session runs, before `options.preload`, before the page's own script. It counts the callbacks of every
 * interval, so that a run's tick count is known exactly, and presses Button1 right after the
 * tick a check asks for: a run then ends at that tick however busy the machine is. A content
 * policy's violations go to the console as errors, where an engine would not report them.
 */
export const SESSION_PRELOAD = `
window.intervalCallbacks = 0;
window.stopAtTick = 0;
const setIntervalOfPage = window.setInterval;
window.setInterval = (callback, delay, ...rest) =>
  setIntervalOfPage(() => {
    window.intervalCallbacks += 1;
    callback();
    if (window.intervalCallbacks === window.stopAtTick) document.getElementById('Button1').click();
  }, delay, ...rest);
document.addEventListener('securitypolicyviolation', (event) =>
  console.error('content policy violation: ' + event.violatedDirective + ' ' + event.blockedURI));
`;

/**
 * What the engine lacks when started with these options, known before it starts.
 * @param {EngineName} name
 * @param {EngineOptions} [options]
 * @returns {Promise<Map<string, string>>}
 */
export async function lacksOf(name, options = {}) {
  const { lacks } = await import(`./engines/${name}.mjs`);
  return lacks(options);
}

/**
 * Starts an engine by name, with the session preload before `options.preload`.
 * @param {EngineName} name
 * @param {EngineOptions} [options]
 * @returns {Promise<Engine>}
 */
export async function startEngine(name, options = {}) {
  const { start } = await import(`./engines/${name}.mjs`);
  const engine = await start({ ...options, preload: SESSION_PRELOAD + (options.preload ?? '') });
  // A driver's call that never answers is a failure, not a hang: every call is bounded. close()
  // bounds each of its own steps.
  return new Proxy(engine, {
    get(target, key) {
      const value = Reflect.get(target, key);
      if (typeof value !== 'function' || key === 'close') return value;
      return (...args) => bounded(Promise.resolve(value.apply(target, args)), CALL_MS,
        `${name}: ${String(key)} did not finish`);
    },
  });
}
