// Debian's WebKitGTK: MiniBrowser driven by WebKitWebDriver over classic WebDriver
// (selenium-webdriver), in an Xvfb display of its own.
//
// Classic WebDriver runs no script before the page's own, so the server serves a copy of the
// site whose pages run the preload first, inline and allowed by its hash (see server.mjs). What
// the page writes to the console is caught there as well, since WebKitWebDriver has no log.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { access, readdir } from 'node:fs/promises';
import { createServer } from 'node:net';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import webdriver from 'selenium-webdriver';
import http from 'selenium-webdriver/http/index.js';
import { CALL_MS, WAIT_MS } from '../engine.mjs';
import { bounded, exitOf, killGroup } from '../processes.mjs';
import { copyWithPreload, setPagePreload } from '../server.mjs';

const { By, Key, WebDriver } = webdriver;

// Measured: MiniBrowser 2.50 refuses a narrower window at any GDK_SCALE.
const NARROWEST = 447;

export function lacks({ ratio = 1 } = {}) {
  const lacking = new Map([
    ['touch', "WebKitWebDriver delivers a touch pointer as a mouse (pointerType 'mouse', maxTouchPoints 0)"],
    ['fractionalRatio', 'WebKitGTK scales by GDK_SCALE, whole numbers only'],
    ['browserConsole', "WebKitWebDriver has no log: the browser's own messages (a failed load's, a preload's "
      + 'warning) are not seen, only what the page writes and throws'],
    ['devtools', 'WebKitWebDriver speaks classic WebDriver, not the DevTools protocol'],
    ['phoneWidth', `MiniBrowser's window, with its toolbar, is never narrower than ${NARROWEST} CSS pixels`],
    ['millionCharacterField', "WebKit's <input> holds at most 524,288 characters (2^19)"],
    ['cssZoom', "WebKit's CSS zoom is its legacy one: bounding boxes and ResizeObserver report the "
      + 'unzoomed size and no event tells of a change, so no page can see it; GDK_SCALE is fixed at start'],
    ['layoutShift', "WebKit reports no layout-shift entries: PerformanceObserver.supportedEntryTypes has none"],
  ]);
  if (!Number.isInteger(ratio)) lacking.set('ratio', `GDK_SCALE takes whole numbers only, not ${ratio}`);
  return lacking;
}

// Runs first in every page: the console's calls, uncaught errors, rejections and failed loads
// are kept for console().
const CONSOLE_CATCHER = `
window.__testConsole = [];
for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
  const write = console[level].bind(console);
  console[level] = (...args) => {
    window.__testConsole.push({ level, text: args.map(String).join(' ') });
    write(...args);
  };
}
window.addEventListener('error', (event) => window.__testConsole.push(event.target === window
  ? { level: 'error', text: String(event.message) + ' (' + event.filename + ':' + event.lineno + ')' }
  : { level: 'error', text: 'failed to load ' + (event.target.src || event.target.href) }), true);
window.addEventListener('unhandledrejection', (event) =>
  window.__testConsole.push({ level: 'error', text: 'unhandled rejection: ' + String(event.reason) }));
`;

const KEYS = {
  Tab: Key.TAB, Shift: Key.SHIFT, Control: Key.CONTROL, Alt: Key.ALT, Meta: Key.META,
  Enter: Key.ENTER, Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE, Delete: Key.DELETE, ' ': Key.SPACE,
  ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT,
  Home: Key.HOME, End: Key.END, PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN,
};

// libwebkit2gtk-4.1-0 installs it off the PATH, in the system's multiarch library folder.
async function miniBrowser() {
  for (const folder of await readdir('/usr/lib')) {
    const file = `/usr/lib/${folder}/webkit2gtk-4.1/MiniBrowser`;
    try {
      await access(file);
      return file;
    } catch {
      // Another folder of /usr/lib.
    }
  }
  throw new Error('no MiniBrowser: libwebkit2gtk-4.1-0 installs it');
}

async function freePort() {
  const server = createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

/** Starts a child in a process group of its own; its output is dropped unless `fd3` is asked. */
function startGroup(command, args, env, stdio = ['ignore', 'ignore', 'ignore']) {
  const child = spawn(command, args, { env, stdio, detached: true });
  child.on('error', () => {});
  return child;
}

/** Xvfb on a free display, which it reports through -displayfd once it serves. */
async function startXvfb([width, height]) {
  const xvfb = startGroup('Xvfb', ['-displayfd', '3', '-noreset', '-nolisten', 'tcp',
    '-screen', '0', `${width}x${height}x24`, '-dpi', '96'], process.env, ['ignore', 'ignore', 'ignore', 'pipe']);
  try {
    let reported = '';
    const display = await bounded(new Promise((resolve, reject) => {
      xvfb.stdio[3].on('data', (chunk) => {
        reported += chunk;
        if (reported.includes('\n')) resolve(reported.trim());
      });
      xvfb.once('exit', (code) => reject(new Error(`Xvfb exited before it served (${code})`)));
    }), WAIT_MS, 'Xvfb did not report its display');
    xvfb.stdio[3].destroy();
    return { xvfb, display: `:${display}` };
  } catch (error) {
    killGroup(xvfb.pid);
    throw error;
  }
}

// Each command to the driver bounded, those of starting and stopping a session too: a driver
// whose MiniBrowser has gone may never answer (seen once, as a table started).
function boundedExecutor(executor) {
  const execute = executor.execute.bind(executor);
  executor.execute = (command) => bounded(execute(command), CALL_MS,
    `WebKitWebDriver did not answer ${command.getName()}`);
  return executor;
}

export async function start({ ratio = 1, window = [1200, 800], phone = null, preload = '', work }) {
  if (!Number.isInteger(ratio)) throw new Error(lacks({ ratio }).get('ratio'));
  const started = [];
  let driver = null;
  const stop = async () => {
    if (driver) await bounded(driver.quit(), WAIT_MS, 'WebKitWebDriver did not quit').catch(() => {});
    for (const child of started.reverse()) {
      killGroup(child.pid);
      await bounded(exitOf(child), WAIT_MS, `${child.spawnfile} did not exit`);
    }
    setPagePreload(null);
  };
  try {
    // Room for the largest window at this ratio, GDK_SCALE's logical pixels being `ratio` wide.
    const { xvfb, display } = await startXvfb([2600 * ratio, 1800 * ratio]);
    started.push(xvfb);
    const port = await freePort();
    const env = { ...process.env, DISPLAY: display, GDK_SCALE: String(ratio), GDK_DPI_SCALE: '1' };
    delete env.WAYLAND_DISPLAY;
    started.push(startGroup('/usr/bin/WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], env));
    const url = `http://127.0.0.1:${port}`;
    const executor = boundedExecutor(new http.Executor(new http.HttpClient(url)));
    const capabilities = new webdriver.Capabilities({
      'webkitgtk:browserOptions': { binary: await miniBrowser(), args: ['--automation'] },
    });
    const session = {
      driver: null,
      // A new MiniBrowser in the same driver, the old one quit.
      async renew() {
        if (this.driver) await bounded(this.driver.quit(), WAIT_MS, 'MiniBrowser did not quit');
        this.driver = null;
        // The driver listens a moment after it starts: a refused session is tried again, bounded.
        const deadline = Date.now() + WAIT_MS;
        for (;;) {
          try {
            this.driver = await bounded(WebDriver.createSession(executor, capabilities), WAIT_MS, 'no WebKit session');
            break;
          } catch (error) {
            if (Date.now() > deadline || !/ECONNREFUSED/.test(String(error))) throw error;
            await new Promise((resolve) => setTimeout(resolve, 100));
          }
        }
        driver = this.driver;
        await this.driver.manage().setTimeouts({ script: WAIT_MS, pageLoad: WAIT_MS, implicit: 0 });
      },
    };
    await session.renew();
    setPagePreload(CONSOLE_CATCHER + preload);
    const engine = makeEngine(session, stop);
    // A page from the disk gets the preload as the served ones do: from a copy of its folder.
    engine.fileUrl = async (file) => {
      const copy = await copyWithPreload(path.dirname(file), CONSOLE_CATCHER + preload, work);
      return pathToFileURL(path.join(copy, path.basename(file))).href;
    };
    // A phone narrower than the window can be keeps the narrowest window: the checks that need
    // the phone's own width are skipped ('phoneWidth'), the others set their sizes.
    const [width, height] = phone ?? window;
    await engine.setViewport(Math.max(width, NARROWEST), height);
    return engine;
  } catch (error) {
    await stop();
    throw error;
  }
}

function makeEngine(session, stop) {
  // Runs fn(...args) in the page and hands back its value, or its error, awaited.
  const run = async (fn, args) => {
    const source = typeof fn === 'function' ? String(fn) : `() => (${fn})`;
    // The driver awaits a returned promise, as WebDriver's Execute Script says.
    const result = await session.driver.executeScript(`
      const args = Array.prototype.slice.call(arguments);
      return Promise.resolve().then(() => (${source}).apply(null, args)).then(
        (value) => ({ value: value === undefined ? null : value }),
        (error) => ({ error: String(error && error.stack || error) }));`, ...args);
    if (result.error !== undefined) throw new Error(`in the page: ${result.error}`);
    return result.value;
  };
  // The viewport last asked for, which a new MiniBrowser gets as well.
  let viewport = null;
  // Once WebKit has computed accessible names, its web process now and then crashes or hangs
  // during the next page's animation ("session deleted because of page crash or hang"): the
  // next load gets a new MiniBrowser.
  let accessibilityRead = false;
  const element = (selector) => session.driver.findElement(By.css(selector));
  const unsupported = (what) => async () => {
    throw new Error(`webkit lacks ${what}: ${lacks().get(what)}`);
  };
  return {
    name: 'webkit',
    lacks: lacks(),
    get driver() {
      return session.driver;
    },
    async goto(url) {
      if (accessibilityRead) {
        accessibilityRead = false;
        await session.renew();
        if (viewport) await this.setViewport(...viewport);
      }
      await session.driver.switchTo().defaultContent();
      try {
        await session.driver.get(url);
      } catch (error) {
        // On a busy machine WebKitWebDriver's load now and then fails at once with an error that
        // has no message (seen 5 times in 40 runs, always on the load after a run of the
        // animation); a load is a fresh start, so it is tried once more. Any other error stands.
        if (error.name !== 'WebDriverError' || error.message !== '') throw error;
        await session.driver.get(url);
      }
    },
    evaluate(fn, ...args) {
      return run(fn, args);
    },
    async inFrame(selector) {
      if (selector === null) await session.driver.switchTo().defaultContent();
      else await session.driver.switchTo().frame(await element(selector));
    },
    async click(selector) {
      await session.driver.actions().move({ origin: await element(selector) }).press().release().perform();
    },
    async hold(selector) {
      await session.driver.actions().move({ origin: await element(selector) }).press().perform();
    },
    async release() {
      await session.driver.actions().release().perform();
    },
    async press(...keys) {
      const codes = keys.map((key) => KEYS[key] ?? key);
      let actions = session.driver.actions();
      for (const code of codes) actions = actions.keyDown(code);
      for (const code of [...codes].reverse()) actions = actions.keyUp(code);
      await actions.perform();
    },
    async type(text) {
      await session.driver.actions().sendKeys(text).perform();
    },
    touchStart: unsupported('touch'),
    touchMove: unsupported('touch'),
    touchEnd: unsupported('touch'),
    devtools: unsupported('devtools'),
    async setViewport(width, height) {
      if (width < NARROWEST) throw new Error(`webkit lacks phoneWidth: ${lacks().get('phoneWidth')}`);
      viewport = [width, height];
      // The window's frame and bars take what they take: the window grows by what the viewport
      // still misses, bounded.
      let [outerWidth, outerHeight] = [width, height];
      for (let attempt = 0; attempt < 5; attempt += 1) {
        await session.driver.manage().window().setRect({ width: outerWidth, height: outerHeight });
        const [innerWidth, innerHeight] = await run(() => [window.innerWidth, window.innerHeight], []);
        if (innerWidth === width && innerHeight === height) return;
        outerWidth += width - innerWidth;
        outerHeight += height - innerHeight;
      }
      throw new Error(`WebKit's viewport did not become ${width}x${height}`);
    },
    async accessible(selector) {
      accessibilityRead = true;
      const found = await element(selector);
      return { name: await found.getAccessibleName(), role: await found.getAriaRole() };
    },
    async console() {
      return run(() => (window.__testConsole ?? []).splice(0), []);
    },
    close: stop,
  };
}
