// The cockpit on the pilot's screens: one window per tablet at the tablet's
// size, the whole panel fitted to a desktop screen, the keyboard, the
// inspector in the cockpit's words, and a recording of what was done in a
// page replayed headless to the same dumps.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  PANEL, api, ownLinkEnv, removeLinkBlocks, screenPoint, startServer, state, waitInPage, windowPoint,
} from './harness.mjs';
import { launchDevices, shownWindows } from './tablet-harness.mjs';

// The smallest legend the pedestal's artwork writes, in window pixels (the
// font size of the switches' ON/OFF and the thrust detents).
const PEDESTAL_SMALLEST_LEGEND = 5;
const BRK = ['Page Keys', 164 + 13, 32 + 8];
const SPEED_UP = ['Autopilot2', 40 + 6, 40 + 16];
const panelArgs = () => (process.env.VARN_BROWSER_PANEL ? ['--panel', process.env.VARN_BROWSER_PANEL] : []);

// A dump without the renderer's drawn mark (bit 31 of an element's flags),
// which only a host that draws sets: the live cockpit draws every frame, a
// headless run never.
const DRAWN = 0x80000000;
function undrawn(dump) {
  for (const g of dump.gauges || []) for (const e of g.elements || []) if (typeof e.flags === 'number') e.flags = (e.flags & ~DRAWN) >>> 0;
  return dump;
}

function inside(box, w, h) {
  return box.x >= -0.5 && box.y >= -0.5 && box.x + box.w <= w + 0.5 && box.y + box.h <= h + 0.5;
}
function overlap(a, b) {
  return a.x + 1 < b.x + b.w && b.x + 1 < a.x + a.w && a.y + 1 < b.y + b.h && b.y + 1 < a.y + a.h;
}

describe('the cockpit on tablets and screens', { timeout: 120000 }, () => {
  let server, devices, dir;
  before(async () => {
    server = await startServer();
    devices = await launchDevices();
    dir = mkdtempSync(path.join(tmpdir(), 'varn-tablet-'));
  });
  after(async () => {
    await devices.close();
    await server.stop();
    rmSync(dir, { recursive: true, force: true });
  });

  test('a 1024×768 touch tablet shows one window by its URL, filling the screen, legends at least 9 px', async () => {
    for (const address of ['/window/Pedestal', '/window/pedestal', '/window/2']) {
      const page = await devices.open(server.base + address, { width: 1024, height: 768, touch: true });
      const shown = await shownWindows(page);
      assert.deepEqual(shown.windows.map((w) => w.title), ['Pedestal'], address);
      const [win] = shown.windows;
      assert.ok(!shown.barShown && !shown.sideShown, `${address}: no bar, no side panels`);
      assert.equal(shown.scrollWidth, 1024);
      assert.equal(shown.scrollHeight, 768);
      // Edge to edge: one side of the screen filled, inside it.
      assert.ok(inside(win, 1024, 768), JSON.stringify(win));
      assert.ok(win.h >= 767 || win.w >= 1023, `fills the screen: ${JSON.stringify(win)}`);
      assert.ok(win.scale * PEDESTAL_SMALLEST_LEGEND >= 9, `legends ${win.scale * PEDESTAL_SMALLEST_LEGEND} px tall`);
      await page.context().close();
    }

    // Touch as on the main page: a tap on BRK shows the brakes page, and the
    // tap asks for the whole screen.
    const page = await devices.open(server.base + '/window/Pedestal', { width: 1024, height: 768, touch: true });
    const at = await screenPoint(page, await windowPoint(page, ...BRK));
    await page.touchscreen.tap(at.x, at.y);
    await waitInPage(page, 'the answer to the tap (data-latency) reaching the page', () => document.body.dataset.latency !== undefined, null, 10);
    const dump = await state(server);
    const brakes = dump.gauges.find((g) => g.name === 'SD').elements.filter((e) => e.bitmap === 0x6100);
    assert.ok(brakes.length > 0 && brakes.every((e) => !e.hidden), 'the brakes page shows');
    await waitInPage(page, 'the page going full screen after the tap', () => document.body.dataset.fullscreen === 'true', null, 10);
    const full = await shownWindows(page);
    assert.ok(!full.barShown);
    await page.context().close();
  });

  test('at a device pixel ratio of 2 the tablet\'s window is drawn at the scale it asks, pixel for pixel the server\'s', async () => {
    const page = await devices.open(server.base + '/window/Pedestal', { width: 1024, height: 768, touch: true, scale: 2 });
    const [win] = (await shownWindows(page)).windows;
    const drawn = await page.evaluate(() => {
      const c = document.querySelector('#windows canvas');
      const hello = window.varnCockpit.hello().windows[Number(c.dataset.window)];
      return { asked: Number(document.body.dataset.scale), px: Number(c.dataset.px), sharp: c.dataset.sharp,
        width: c.width, height: c.height, w: hello.w, h: hello.h, number: hello.number ?? hello.index };
    });
    // The smallest whole scale at least its device pixels per window pixel, at most 3.
    assert.equal(drawn.asked, Math.min(3, Math.ceil(win.scale * 2 - 0.02)), JSON.stringify({ win, drawn }));
    assert.ok(drawn.asked >= 2, `the pedestal at ${win.scale} CSS px a window pixel asks for more than 1`);
    assert.equal(drawn.px, drawn.asked);
    assert.equal(drawn.sharp, 'true');
    assert.deepEqual([drawn.width, drawn.height], [drawn.w * drawn.asked, drawn.h * drawn.asked]);
    // Paused, the canvas is the server's picture at that scale, pixel for pixel.
    assert.equal((await api(server, 'POST', '/api/control', 'pause')).status, 200);
    const cycle = (await state(server)).cycle;
    await waitInPage(page, 'the page showing the paused cycle', (c) => Number(document.body.dataset.cycle) >= c, cycle);
    const differ = await page.evaluate(async ([number, px]) => {
      const c = document.querySelector('#windows canvas');
      const shown = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const bitmap = await createImageBitmap(await (await fetch(`/api/window/${number}.png?scale=${px}`)).blob());
      const o = new OffscreenCanvas(bitmap.width, bitmap.height);
      o.getContext('2d').drawImage(bitmap, 0, 0);
      const server = o.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data;
      if (server.length !== shown.length) return -1;
      let n = 0;
      for (let i = 0; i < server.length; ++i) if (server[i] !== shown[i]) n += 1;
      return n;
    }, [drawn.number, drawn.px]);
    assert.equal((await api(server, 'POST', '/api/control', 'resume')).status, 200);
    assert.equal(differ, 0, 'the page shows what the server drew at its scale');

    // A tap on a key lands where it did at 1: BRK shows the brakes page, ENG
    // the engines page.
    const brakesShown = async () => {
      const sd = (await state(server)).gauges.find((g) => g.name === 'SD');
      return sd.elements.filter((e) => e.bitmap === 0x6100).every((e) => !e.hidden);
    };
    for (const [key, brakes] of [[BRK, true], [['Page Keys', 56 + 13, 32 + 8], false]]) {
      const at = await screenPoint(page, await windowPoint(page, ...key));
      await page.touchscreen.tap(at.x, at.y);
      const until = Date.now() + 10000;
      while ((await brakesShown()) !== brakes && Date.now() < until) await new Promise((r) => setTimeout(r, 50));
      assert.equal(await brakesShown(), brakes, `${key[0]} ${key[1]},${key[2]} tapped`);
    }
    await page.context().close();
  });

  test('a window the panel does not have is named with the URLs that exist', async () => {
    const page = await devices.open(server.base + '/window/Cabin', { width: 800, height: 600 });
    assert.equal((await shownWindows(page)).windows.length, 0);
    const message = await page.locator('#message').textContent();
    assert.match(message, /no window "Cabin".*\/window\/Pedestal Pedestal/);
    await page.context().close();
  });

  test('the main page fits every window into 1280×800 and 1920×1080 without scrolling, and re-fits on a turn', async () => {
    for (const [width, height] of [[1280, 800], [1920, 1080]]) {
      const page = await devices.open(server.base + '/', { width, height });
      const shown = await shownWindows(page);
      assert.equal(shown.windows.length, 4);
      assert.equal(shown.scrollWidth, width);
      assert.equal(shown.scrollHeight, height);
      const area = await page.locator('#windows').boundingBox();
      for (const w of shown.windows) {
        assert.ok(w.x >= area.x - 0.5 && w.y >= area.y - 0.5 && w.x + w.w <= area.x + area.width + 0.5 &&
          w.y + w.h <= area.y + area.height + 0.5, `${w.title} inside the page at ${width}x${height}`);
        for (const other of shown.windows) if (other !== w) assert.ok(!overlap(w, other), `${w.title} and ${other.title}`);
      }
      // The line that says which URL shows which window.
      const urls = await page.locator('#window-urls a').evaluateAll((links) => links.map((a) => a.getAttribute('href')));
      assert.deepEqual(urls, ['/window/Glareshield', '/window/Main%20panel', '/window/Pedestal', '/window/Overhead']);

      // Turned (and hidden side panels): laid out again at once.
      const before = (await page.evaluate(() => Number(document.body.dataset.layout)));
      await page.setViewportSize({ width: height, height: width });
      await waitInPage(page, 'the page laid out again after the turn', (n) => Number(document.body.dataset.layout) > n, before, 5);
      const turned = await shownWindows(page);
      assert.equal(turned.scrollHeight, width);
      for (const w of turned.windows) assert.ok(inside(w, height, width), `${w.title} after the turn`);
      await page.context().close();
    }
  });

  test('where the panel file places its windows on the screen, the page places them there', async () => {
    const file = path.join(dir, 'placed.cfg');
    writeFileSync(file, '[Window Titles]\nWindow00=Left\nWindow01=Right\n' +
      '[Window00]\nwindow_pos=0,0\nwindow_size=0.5,1\ngauge00=VARN!Radio, 0, 0\n' +
      '[Window01]\nwindow_pos=0.5,0.5\nwindow_size=0.5,0.5\ngauge00=VARN!XPNDR, 0, 0\n');
    const placed = await startServer(['--panel', file]);
    try {
      const page = await devices.open(placed.base + '/?kiosk=1', { width: 1000, height: 800 });
      const { windows } = await shownWindows(page);
      const [left, right] = windows;
      assert.ok(inside(left, 500, 800) && (left.w >= 490 || left.h >= 790), JSON.stringify(left));
      assert.ok(right.x >= 500 && right.y >= 400 && inside(right, 1000, 800), JSON.stringify(right));
      await page.context().close();
    } finally {
      await placed.stop();
    }
  });

  test('the keyboard: ? lists the shortcuts; space pauses (and shows it), . steps, pace, night, sound, panels, kiosk', async () => {
    const page = await devices.open(server.base + '/', { width: 1280, height: 800 });
    await page.keyboard.press('?');
    assert.equal(await page.locator('#help').isVisible(), true);
    const keys = await page.locator('#shortcuts kbd').allTextContents();
    for (const k of ['space', '.', '1', '4', 'n', 'm', 'p', 'k', 'f', '?']) assert.ok(keys.includes(k), `${k} is listed`);
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#help').isVisible(), false);

    await page.keyboard.press(' ');
    await waitInPage(page, 'the page showing the cockpit paused', () => document.body.dataset.paused === 'true', null, 5);
    assert.equal(await page.locator('#paused-badge').isVisible(), true);
    const paused = (await state(server)).cycle;
    await page.keyboard.press('.');
    await waitInPage(page, 'the page showing one cycle more after the step', (c) => Number(document.body.dataset.cycle) === c + 1, paused, 5);
    assert.equal((await state(server)).cycle, paused + 1);
    await page.keyboard.press(' ');
    await waitInPage(page, 'the page showing the cockpit running', () => document.body.dataset.paused === 'false', null, 5);
    assert.equal(await page.locator('#paused-badge').isVisible(), false);

    const cases = [
      ['4', () => document.body.dataset.pace === 'max'],
      ['1', () => document.body.dataset.pace === '1'],
      ['n', () => document.body.dataset.night === 'true'],
      ['n', () => document.body.dataset.night === 'false'],
      ['m', () => document.body.dataset.muted === 'true'],
      ['m', () => document.body.dataset.muted === 'false'],
    ];
    for (const [key, done] of cases) {
      await page.keyboard.press(key);
      await waitInPage(page, `${key}: the key's effect showing in the page`, done, null, 5);
    }
    await page.keyboard.press('p');
    assert.equal((await shownWindows(page)).sideShown, false);
    await page.keyboard.press('p');
    assert.equal((await shownWindows(page)).sideShown, true);
    await page.keyboard.press('k');
    let shown = await shownWindows(page);
    assert.ok(!shown.barShown && !shown.sideShown, 'kiosk: the windows alone');
    await page.keyboard.press('k');
    shown = await shownWindows(page);
    assert.ok(shown.barShown && shown.sideShown);
    // The readouts: frames a second while the cycle runs.
    await waitInPage(page, 'the readout counting frames a second', () => Number(document.body.dataset.fps) > 0, null, 5);
    assert.match(await page.locator('#readout').textContent(), /^\d+ fps/);
    await page.context().close();

    // ?kiosk=1 starts that way.
    const kiosk = await devices.open(server.base + '/?kiosk=1', { width: 1280, height: 800 });
    shown = await shownWindows(kiosk);
    assert.ok(!shown.barShown && !shown.sideShown && shown.windows.length === 4);
    await kiosk.context().close();
  });

  test('the inspector names every variable, filters by name or exact number, decodes a frequency and folds repeats', async () => {
    assert.equal((await api(server, 'POST', '/api/command', 'set 23 0x2180')).status, 200);
    const page = await devices.open(server.base + '/', { width: 1920, height: 1080 });
    const row = (token) => page.locator(`#vars tr[data-token="${token}"]`);
    await row(23).waitFor({ timeout: 10000 });
    assert.equal(await row(23).locator('td.name').textContent(), 'ComActive');
    assert.equal(await row(23).locator('td.value').textContent(), '121.80 MHz');
    assert.equal(await row(74).locator('td.name').textContent(), 'IndicatedAltitude');
    assert.match(await row(74).locator('td.value').textContent(), / ft$/);

    const visible = () => page.locator('#vars tbody tr:not([hidden])').evaluateAll((rows) => rows.map((r) => r.dataset.token));
    const filters = [
      ['74', ['74']],
      ['740', ['740']],
      ['comactive', ['23']],
      ['SelectedAltitude', ['109']],
    ];
    for (const [text, tokens] of filters) {
      await page.fill('#filter', text);
      assert.deepEqual(await visible(), tokens, `filter ${text}`);
    }
    await page.fill('#filter', 'N1Engine');
    assert.deepEqual(await visible(), ['624', '643', '662', '681']);
    await page.fill('#filter', '');

    // Held, the speed knob sends the same event every third cycle: one line.
    assert.equal((await api(server, 'POST', '/api/command', `hold ${SPEED_UP[0]} ${SPEED_UP[1]} ${SPEED_UP[2]} 30`)).status, 200);
    const folded = page.locator('#events li[data-name="AP_SPD_VAR_INC"]');
    await waitInPage(page, 'the held knob\'s events folded into one line counting 5',
      () => [...document.querySelectorAll('#events li')].some((li) => Number(li.dataset.count) >= 5), null, 10);
    const name = await page.evaluate(() => [...document.querySelectorAll('#events li')].find((li) => Number(li.dataset.count) >= 5).dataset.name);
    await page.fill('#event-filter', name.slice(0, 6).toLowerCase());
    const lines = await page.locator('#events li').allTextContents();
    assert.ok(lines.length >= 1 && lines.every((l) => l.includes(name)), lines.join('\n'));
    assert.match(lines[0], /×\d+$/);
    void folded;
    await page.context().close();
  });

  test('what was done in a page, saved as a script, replays headless to the same dumps', async () => {
    // A cockpit of its own, so that the recording holds this test alone.
    const own = await startServer();
    const page = await devices.open(own.base + '/', { width: 1920, height: 1080 });
    const live = [];
    const dump = async () => { live.push((await api(own, 'GET', '/api/state')).text.trim()); };
    try {
      const brk = await screenPoint(page, await windowPoint(page, ...BRK));
      await page.mouse.click(brk.x, brk.y);
      await waitInPage(page, 'the answer to the tap (data-latency) reaching the page', () => document.body.dataset.latency !== undefined, null, 10);
      await dump();
      // A held knob, a pinned variable and a model target, as a user would.
      const knob = await screenPoint(page, await windowPoint(page, ...SPEED_UP));
      const start = Number(await page.evaluate(() => document.body.dataset.cycle));
      await page.mouse.move(knob.x, knob.y);
      await page.mouse.down();
      await waitInPage(page, 'the page showing 10 cycles with the knob held', (c) => Number(document.body.dataset.cycle) >= c + 10, start, 10);
      await page.mouse.up();
      assert.equal(await page.evaluate(() => window.varnCockpit.command('set 75 1020')), true);
      assert.equal(await page.evaluate(() => window.varnCockpit.command('model ias 180')), true);
      const now = Number(await page.evaluate(() => document.body.dataset.cycle));
      await waitInPage(page, 'the page showing 5 cycles after the commands', (c) => Number(document.body.dataset.cycle) >= c + 5, now, 10);
      await page.evaluate(() => window.varnCockpit.control('pause'));
      await waitInPage(page, 'the page showing the cockpit paused', () => document.body.dataset.paused === 'true', null, 5);
      await dump();
      const script = await page.evaluate(() => window.varnCockpit.recording());
      assert.match(script, /^click "Page Keys" 177 40$/m);
      assert.match(script, /^set 75 1020$/m);
      assert.equal((script.match(/^dump$/gm) || []).length, 2);
      await page.context().close();
      await own.stop();

      // The replay, headless, once the live cockpit is gone.
      const file = path.join(dir, 'recorded.txt');
      writeFileSync(file, script);
      const env = ownLinkEnv();
      const replayed = await new Promise((resolve, reject) => {
        execFile(PANEL, ['run', '--script', file, ...panelArgs()], { timeout: 60000, maxBuffer: 64 << 20, env },
          (error, stdout, stderr) => (error ? reject(new Error(stderr || error.message)) : resolve(stdout)));
      }).finally(() => removeLinkBlocks(env));
      const lines = replayed.trim().split('\n');
      assert.equal(lines.length, live.length);
      for (let i = 0; i < live.length; ++i) assert.deepEqual(undrawn(JSON.parse(lines[i])), undrawn(JSON.parse(live[i])), `dump ${i + 1}`);
    } finally {
      await own.stop();
    }
  });
});
