// What Chromium and Firefox share: both are driven by puppeteer, over CDP and WebDriver BiDi.
// This makes an Engine of a launched browser's page; each engine's file launches the browser and
// adds what its protocol alone does.

import { pathToFileURL } from 'node:url';
import { WAIT_MS } from '../engine.mjs';
import { bounded, exitOf, kill, killGroup, watchersOf } from '../processes.mjs';

/**
 * Stops the browser, then its whole process group, which puppeteer starts it in, and what
 * watches it from outside the group (Firefox's crash helper).
 */
export async function closeBrowser(browser) {
  const child = browser.process();
  const exited = child ? exitOf(child) : Promise.resolve();
  await bounded(browser.close(), 5_000, 'the browser did not close').catch(() => {});
  if (child?.pid) {
    killGroup(child.pid);
    (await watchersOf(child.pid)).forEach(kill);
  }
  await bounded(exited, WAIT_MS, 'the browser did not exit');
}

/**
 * An Engine of a puppeteer page. `console` entries are gathered here from the page's console
 * and its uncaught errors, and with `failedLoads` from failed requests; `ignoreType(type)` drops
 * a protocol's notes that are not the page's. With `newTabForFocus`, a load that finds the focus
 * outside the page loads it in a new tab.
 */
export async function pageEngine(name, browser, firstPage, { lacks, preload, ignoreType = () => false, newTabForFocus = false, failedLoads = false }) {
  let entries = [];
  let page = null;
  let frame = null;
  const attach = async (tab) => {
    tab.setDefaultTimeout(WAIT_MS);
    tab.setDefaultNavigationTimeout(WAIT_MS);
    await tab.evaluateOnNewDocument(preload);
    tab.on('console', (message) => {
      if (ignoreType(message.type())) return;
      const where = message.location()?.url;
      entries.push({ level: message.type(), text: message.text() + (where ? ` (${where})` : '') });
    });
    tab.on('pageerror', (error) => entries.push({ level: 'error', text: String(error?.message ?? error) }));
    if (failedLoads) {
      // Where the protocol's log has no failed loads, its network events have them.
      tab.on('requestfailed', (request) =>
        entries.push({ level: 'error', text: `failed to load ${request.url()}: ${request.failure()?.errorText}` }));
      tab.on('response', (response) => {
        if (response.status() >= 400) entries.push({ level: 'error', text: `${response.status()} for ${response.url()}` });
      });
    }
    page = tab;
    frame = tab.mainFrame();
  };
  await attach(firstPage);

  const centre = async (selector) => {
    const element = await frame.waitForSelector(selector, { timeout: WAIT_MS });
    await element.scrollIntoView();
    const box = await element.boxModel();
    if (!box) throw new Error(`${selector} has no box to click`);
    const xs = box.border.map((point) => point.x);
    const ys = box.border.map((point) => point.y);
    return [(Math.min(...xs) + Math.max(...xs)) / 2, (Math.min(...ys) + Math.max(...ys)) / 2];
  };
  let touch = null;

  return {
    name,
    lacks,
    browser,
    get page() {
      return page;
    },
    /** The frame that evaluate and input go to. */
    frame: () => frame,
    /** The file:// address of a file on the disk, where the preload runs as on a served page. */
    async fileUrl(file) {
      return pathToFileURL(file).href;
    },
    async goto(url) {
      frame = page.mainFrame();
      await page.goto(url, { waitUntil: 'load' });
      if (!newTabForFocus || await page.evaluate(() => document.hasFocus())) return;
      // The focus went to the browser's own controls (Shift+Tab before the first control), and
      // no script, click or activation brings it back into this tab: a new tab has it.
      const old = page;
      await attach(await browser.newPage());
      await old.close();
      await page.goto(url, { waitUntil: 'load' });
    },
    evaluate(fn, ...args) {
      return frame.evaluate(fn, ...args);
    },
    async inFrame(selector) {
      if (selector === null) {
        frame = page.mainFrame();
        return;
      }
      const element = await frame.waitForSelector(selector, { timeout: WAIT_MS });
      const inner = await element.contentFrame();
      if (!inner) throw new Error(`${selector} is no frame`);
      frame = inner;
    },
    async click(selector) {
      const [x, y] = await centre(selector);
      await page.mouse.click(x, y);
    },
    async hold(selector) {
      const [x, y] = await centre(selector);
      await page.mouse.move(x, y);
      await page.mouse.down();
    },
    async release() {
      await page.mouse.up();
    },
    async press(...keys) {
      for (const key of keys) await page.keyboard.down(key);
      for (const key of [...keys].reverse()) await page.keyboard.up(key);
    },
    async type(text) {
      await page.keyboard.type(text);
    },
    async touchStart(x, y) {
      touch = await page.touchscreen.touchStart(x, y);
    },
    async touchMove(x, y) {
      await touch.move(x, y);
    },
    async touchEnd() {
      const ending = touch;
      touch = null;
      await ending.end();
    },
    async console() {
      const taken = entries;
      entries = [];
      return taken;
    },
    async accessible(selector) {
      const element = await frame.waitForSelector(selector, { timeout: WAIT_MS });
      const node = await page.accessibility.snapshot({ root: element, interestingOnly: false });
      return { name: node?.name ?? '', role: node?.role ?? '' };
    },
    async close() {
      await closeBrowser(browser);
    },
  };
}
