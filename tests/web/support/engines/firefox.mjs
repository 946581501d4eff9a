// Debian's Firefox ESR, headless, driven over WebDriver BiDi by puppeteer.

import puppeteer from 'puppeteer-core';
import { closeBrowser, pageEngine } from './puppeteer.mjs';

export function lacks() {
  return new Map([
    ['devtools', 'Firefox speaks WebDriver BiDi, not the DevTools protocol'],
  ]);
}

export async function start({ ratio = 1, window = [1200, 800], phone = null, preload = '', work }) {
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
    },
  });
  try {
    const [page] = await browser.pages();
    const engine = await pageEngine('firefox', browser, page, { lacks: lacks(), preload });
    engine.setViewport = async (width, height) => {
      await page.setViewport({ width, height, isMobile: true, hasTouch: true, isLandscape: width > height });
    };
    if (phone) await engine.setViewport(...phone);
    return engine;
  } catch (error) {
    await closeBrowser(browser);
    throw error;
  }
}
