// Debian's Chromium, headless, driven over the DevTools protocol by puppeteer.

import puppeteer from 'puppeteer-core';
import { closeBrowser, pageEngine } from './puppeteer.mjs';

/** Chromium's driver does all a check asks. */
export function lacks() {
  return new Map();
}

function orientation(width, height) {
  return height >= width ? { type: 'portraitPrimary', angle: 0 } : { type: 'landscapePrimary', angle: 90 };
}

export async function start({ ratio = 1, window = [1200, 800], phone = null, preload = '', work }) {
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: work,
    defaultViewport: null,
    // The browser gets no stdin; its own output would drown the test's.
    dumpio: false,
    args: [
      // As root, Chromium runs only without its sandbox.
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      '--disable-gpu',
      '--no-first-run',
      '--disable-extensions',
      '--disable-background-networking',
      `--window-size=${window[0]},${window[1]}`,
      // The ratio from the start, as a real screen's: it reaches device-pixel boxes.
      `--force-device-scale-factor=${ratio}`,
    ],
  });
  try {
    const [page] = await browser.pages();
    const devtools = await page.createCDPSession();
    const engine = await pageEngine('chromium', browser, page, {
      lacks: lacks(),
      preload,
      // Chromium's own notes on slow handlers depend on the machine's load, not on the page.
      ignoreType: (type) => type === 'verbose',
    });
    engine.devtools = (method, params = {}) => devtools.send(method, params);
    engine.setViewport = async (width, height) => {
      // A ratio of 0 keeps the one Chromium was started with.
      await devtools.send('Emulation.setDeviceMetricsOverride', {
        width, height, deviceScaleFactor: 0, mobile: true, screenOrientation: orientation(width, height),
      });
    };
    // The puppeteer touchscreen goes through the page's own session; touches go through this
    // one, where touch emulation is on.
    engine.touchStart = (x, y) => devtools.send('Input.dispatchTouchEvent',
      { type: 'touchStart', touchPoints: [{ x, y }] });
    engine.touchMove = (x, y) => devtools.send('Input.dispatchTouchEvent',
      { type: 'touchMove', touchPoints: [{ x, y }] });
    engine.touchEnd = () => devtools.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    if (phone) {
      await devtools.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      await engine.setViewport(...phone);
    }
    return engine;
  } catch (error) {
    await closeBrowser(browser);
    throw error;
  }
}
