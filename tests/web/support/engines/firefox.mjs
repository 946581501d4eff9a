// Debian's Firefox ESR, headless, driven over WebDriver BiDi by puppeteer.

import puppeteer from 'puppeteer-core';
import { closeBrowser, pageEngine } from './puppeteer.mjs';

export function lacks() {
  return new Map([
    ['devtools', 'Firefox speaks WebDriver BiDi, not the DevTools protocol'],
    ['browserConsole', "BiDi's log has the page's console calls and uncaught errors, not the browser's own "
      + 'warnings (a content policy\'s, an unused preload\'s); failed loads are taken from its network events'],
    ['layoutShift', "Firefox reports no layout-shift entries: PerformanceObserver.supportedEntryTypes has none"],
  ]);
}

// The name and role the markup gives an element, by the rules that this page's markup uses:
// aria-labelledby, aria-label, a label element, the text; a role attribute or the tag's own.
function markedAccessible(element) {
  const byIds = element.getAttribute('aria-labelledby');
  const name = byIds ? byIds.split(/\s+/).map((id) => document.getElementById(id)?.textContent ?? '').join(' ')
    : element.getAttribute('aria-label') ?? element.labels?.[0]?.textContent ?? element.textContent;
  const implicit = { BUTTON: 'button', DIALOG: 'dialog', INPUT: element.type === 'checkbox' ? 'checkbox' : 'textbox' };
  return { name: name.trim().replace(/\s+/g, ' '), role: element.getAttribute('role') ?? implicit[element.tagName] ?? '' };
}

// Synonyms that an engine may report a role by.
const ROLES = { img: ['img', 'image'], image: ['image', 'img'] };

/**
 * BiDi reads no accessible name or role, but finds the elements that have one: the name and role
 * the markup gives are returned only where Firefox's accessibility tree finds the element by them,
 * and otherwise what failed to match, so that a check comparing them fails.
 */
async function confirmedAccessible(engine, selector) {
  const element = await engine.frame().waitForSelector(selector);
  const { name, role } = await element.evaluate(markedAccessible);
  for (const candidate of ROLES[role] ?? [role]) {
    const quoted = JSON.stringify(name);
    const found = await engine.frame().$$(`::-p-aria([name=${quoted}][role="${candidate}"])`);
    if (await element.evaluate((self, ...others) => others.includes(self), ...found)) return { name, role: candidate };
  }
  return { name: `(not found in Firefox's accessibility tree as ${JSON.stringify(name)})`, role: `(not ${role})` };
}

export async function start({ ratio = 1, window = [1200, 800], phone = null, preload = '', work, fineClock = false }) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: work,
    defaultViewport: null,
    args: [`--width=${window[0]}`, `--height=${window[1]}`],
    extraPrefsFirefox: {
      // Firefox's own default, which puppeteer's profile turns off: a file:// page may not read
      // its neighbours as a user's Firefox does not let it.
      'security.fileuri.strict_origin_policy': true,
      // The ratio from the start, as a real screen's: it reaches device-pixel boxes.
      'layout.css.devPixelsPerPx': String(ratio),
      // Steps of 20 us, not 1 ms.
      ...(fineClock ? { 'privacy.reduceTimerPrecision': false } : {}),
    },
  });
  try {
    // The tab Firefox starts with never has the focus (document.hasFocus() is false there: no
    // text selected on Tab, no button pressed with Enter or Space); a tab opened by the driver has.
    const [first] = await browser.pages();
    const page = await browser.newPage();
    await first.close();
    const engine = await pageEngine('firefox', browser, page, { lacks: lacks(), preload, newTabForFocus: true, failedLoads: true });
    engine.accessible = async (selector) => confirmedAccessible(engine, selector);
    // Touches arrive as touch pointers, but Firefox 153 takes no touch override over BiDi:
    // navigator.maxTouchPoints stays 0 and (pointer: coarse) does not match, which this page
    // reads nowhere.
    engine.setViewport = async (width, height) => {
      await engine.page.setViewport({ width, height, isMobile: true, hasTouch: true, isLandscape: width > height });
    };
    if (phone) await engine.setViewport(...phone);
    return engine;
  } catch (error) {
    await closeBrowser(browser);
    throw error;
  }
}
