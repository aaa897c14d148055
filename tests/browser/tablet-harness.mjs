// Pages at a device's size for the tablet tests and the README's pictures:
// a browser of its own (the harness's shares one profile at one size), one
// context per device with its viewport, pixel ratio and touch.
import { chromium } from 'playwright-core';
import { CHROMIUM, drawnAtScale, waitInPage } from './harness.mjs';

export async function launchDevices() {
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
  return {
    browser,
    // A page at `url` on a device of this size, once its windows are drawn.
    async open(url, { width, height, touch = false, scale = 1 }) {
      const context = await browser.newContext({ viewport: { width, height }, hasTouch: touch, deviceScaleFactor: scale });
      const page = await context.newPage();
      await page.goto(url);
      await waitInPage(page, `the page at ${width}x${height} connected with every window drawn at its scale`,
        drawnAtScale, null, 20);
      return page;
    },
    close: () => browser.close(),
  };
}

// Where each shown window is, in CSS pixels, and the page's scroll size.
export async function shownWindows(page) {
  return page.evaluate(() => ({
    windows: [...document.querySelectorAll('figure.window')].map((f) => {
      const r = f.getBoundingClientRect();
      return { title: f.dataset.title, x: r.x, y: r.y, w: r.width, h: r.height, scale: Number(f.dataset.scale) };
    }),
    scrollWidth: document.documentElement.scrollWidth,
    scrollHeight: document.documentElement.scrollHeight,
    barShown: getComputedStyle(document.getElementById('bar')).display !== 'none',
    sideShown: getComputedStyle(document.getElementById('side')).display !== 'none',
  }));
}
