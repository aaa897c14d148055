// The frames as the pages draw them: the browser inflates each frame (the
// page's host/serve/page/frames.js), large frames in its worker and small ones on
// its main thread, or all on its main thread where no worker runs. Whatever
// the path, every page shows the server's pictures pixel for pixel, after
// frames at max pace shared among the pages (and merged for a page that
// drew slower), compared with the server's own PNG as the browser's own
// decoder reads it; and a page whose worker cannot start draws them itself.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openCockpit, startServer, state, waitForCycle, waitInPage } from './harness.mjs';

// The pixels of every window: as the page's canvas shows them, and as the
// server's /api/window/N.png gives them.
async function pictures(page) {
  return page.evaluate(async () => {
    const out = [];
    for (const canvas of document.querySelectorAll('#windows canvas')) {
      const w = canvas.width, h = canvas.height;
      const shown = canvas.getContext('2d').getImageData(0, 0, w, h).data;
      out.push({ window: Number(canvas.dataset.window), w, h, shown });
    }
    const hello = window.varnCockpit.hello();
    for (const o of out) {
      const win = hello.windows.find((w) => w.index === o.window);
      const px = Number(document.querySelector(`#windows canvas[data-window="${o.window}"]`).dataset.px) || 1;
      const res = await fetch(`/api/window/${win.number ?? win.index}.png?scale=${px}`);
      const bitmap = await createImageBitmap(await res.blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      c.getContext('2d').drawImage(bitmap, 0, 0);
      const server = c.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data;
      let differ = server.length === o.shown.length ? 0 : -1;
      let first = -1;
      for (let i = 0; differ >= 0 && i < server.length; ++i) {
        if (server[i] !== o.shown[i]) {
          differ += 1;
          if (first < 0) first = i >> 2;
        }
      }
      o.differ = differ;
      o.first = first < 0 ? null : [first % o.w, Math.floor(first / o.w)];
      delete o.shown;
    }
    return out;
  });
}

describe('the frames on every page', () => {
  let server, browser;
  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser.close();
    await server.stop();
  });

  test('pages decoding in a worker and on the page show the server\'s pictures after frames at max pace', async () => {
    const pages = [];
    for (const query of ['', '?worker=0', '', '?worker=0', ''])
      pages.push(await openCockpit(browser.context, server.url + query));
    // The last page is slow: its main thread is busy most of the time, so it
    // acknowledges late and the server merges what it missed.
    const slow = pages[4];
    await slow.evaluate(() => {
      window.busy = setInterval(() => { const t = performance.now(); while (performance.now() - t < 150); }, 160);
    });
    const look = () => Promise.all(pages.map((p) => p.evaluate(() => [Number(document.body.dataset.frames), Number(document.body.dataset.seq)])));
    const start = await look();
    await pages[0].evaluate(() => { window.varnCockpit.control('script loop'); window.varnCockpit.control('pace max'); });
    // Forty frames on every page but the slow one: the gauges move at max
    // pace, the script changes pages of the displays.
    for (let i = 0; i < 4; ++i) {
      await waitInPage(pages[i], `page ${i} drawing forty frames at max pace`,
        (n) => Number(document.body.dataset.frames) >= n + 40, start[i][0], 60);
    }
    await waitInPage(slow, 'the slow page drawing ten frames', (n) => Number(document.body.dataset.frames) >= n + 10, start[4][0], 60);
    await slow.evaluate(() => clearInterval(window.busy));
    const [frames, seq] = (await look())[4];
    assert.ok(seq - start[4][1] > 2 * (frames - start[4][0]),
      `the slow page was sent merged frames: ${frames - start[4][0]} frames drawn for ${seq - start[4][1]} made`);
    await pages[0].evaluate(() => { window.varnCockpit.control('pace 1'); window.varnCockpit.control('pause'); });
    await waitInPage(pages[0], 'the cockpit paused', () => document.body.dataset.paused === 'true');
    const cycle = (await state(server)).cycle;
    for (let i = 0; i < pages.length; ++i) {
      await waitForCycle(pages[i], cycle, `page ${i} showing the paused cycle ${cycle}`);
      const inWorker = Number(await pages[i].evaluate(() => document.body.dataset.workerFrames || 0));
      if (i === 1 || i === 3) assert.equal(inWorker, 0, `page ${i} decodes on the page`);
      else assert.ok(inWorker > 0, `page ${i} decodes its large frames in its worker`);
      const shown = await pictures(pages[i]);
      assert.ok(shown.length >= 4, 'every window has its canvas');
      for (const w of shown) {
        assert.equal(w.differ, 0, `page ${i} (${i === 1 || i === 3 ? 'on the page' : i === 4 ? 'the slow one' : 'in the worker'}), window ${w.window} ` +
          `${w.w}x${w.h}: ${w.differ} bytes differ from the server's picture, the first at ${w.first}`);
      }
    }
    await pages[0].evaluate(() => { window.varnCockpit.control('script stop'); window.varnCockpit.control('resume'); });
    for (const p of pages) await p.close();
  });

  test('a page whose worker cannot start draws every frame itself, those it handed over included', async () => {
    const page = await browser.context.newPage();
    // The page's own script loads; the worker's copy of it is refused.
    let asked = 0;
    await page.route('**/frames.js*', (route) => (++asked === 1 ? route.continue() : route.fulfill({ status: 404, body: '' })));
    await page.goto(server.url);
    await waitInPage(page, 'every window whole drawn without the worker',
      () => document.body.dataset.connection === 'open' && Number(document.body.dataset.whole || 0) > 0);
    assert.equal(asked, 2, 'the worker asked for its script');
    const frames = Number(await page.evaluate(() => document.body.dataset.frames));
    await page.evaluate(() => window.varnCockpit.control('pace max'));
    await waitInPage(page, 'ten more frames', (n) => Number(document.body.dataset.frames) >= n + 10, frames, 60);
    await page.evaluate(() => { window.varnCockpit.control('pace 1'); window.varnCockpit.control('pause'); });
    await waitInPage(page, 'the cockpit paused', () => document.body.dataset.paused === 'true');
    await waitForCycle(page, (await state(server)).cycle);
    assert.equal(await page.evaluate(() => document.body.dataset.workerFrames), undefined, 'no frame came from a worker');
    for (const w of await pictures(page))
      assert.equal(w.differ, 0, `window ${w.window}: ${w.differ} bytes differ from the server's picture, the first at ${w.first}`);
    await page.evaluate(() => window.varnCockpit.control('resume'));
    await page.close();
  });
});
