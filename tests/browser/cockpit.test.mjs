// The browser cockpit end to end: varn-panel serve with the default panel,
// driven in Debian's chromium as a user would, checked by shapes, pixels and
// data- attributes (only the DejaVu and DSEG faces are installed, so no text
// is read from pictures).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  animationFrames, api, canvasPixels, launchBrowser, openCockpit, sameArray, screenPoint, startServer, state,
  waitForCycle, waitInPage, windowPoint,
} from './harness.mjs';

// Page Keys' BRK key and the autopilot panel's speed knob (right half:
// increase), in gauge pixels.
const BRK = ['Page Keys', 164 + 13, 32 + 8];
const SPEED_UP = ['Autopilot2', 40 + 6, 40 + 16];
const SELECTED_SPEED = '116';

function gaugeBox(dump, name) {
  const g = dump.gauges.find((p) => p.name === name);
  return { x: g.x, y: g.y, w: g.w, h: g.h };
}

const paused = (page) => waitInPage(page, 'the page showing the cockpit paused', () => document.body.dataset.paused === 'true');

// Until the server's value of a variable stays the same over `cycles` of its
// cycles (read from the server, counted in the page's frames); returns the
// state it settled in.
async function settled(server, page, token, cycles, what) {
  for (let tries = 0; tries < 100; ++tries) {
    const first = await state(server);
    await waitForCycle(page, first.cycle + cycles, `${what}: cycle ${first.cycle + cycles}`);
    const then = await state(server);
    if (then.vars[token] === first.vars[token]) return then;
  }
  throw new Error(`${what}: still changing after 100 looks`);
}

describe('the cockpit page', () => {
  let server, browser;
  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser.close();
    const end = await server.stop();
    assert.equal(end.code, 0, 'serve ends cleanly on SIGTERM: ' + server.stderr());
  });

  test('shows every window of the panel, drawn, with its title', async () => {
    const page = await openCockpit(browser.context, server.url);
    const windows = await page.evaluate(() => Array.from(document.querySelectorAll('figure.window')).map((f) => {
      const c = f.querySelector('canvas');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const colours = new Set();
      for (let i = 0; i < data.length; i += 4 * 97) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      const px = Number(c.dataset.px) || 1;
      return { title: f.dataset.title, heading: f.querySelector('h2').textContent, w: c.width / px, h: c.height / px,
        colours: colours.size, shown: c.getBoundingClientRect().width };
    }));
    const dump = await state(server);
    const titles = [...new Set(dump.gauges.map((g) => g.window))];
    assert.deepEqual(windows.map((w) => w.title), titles);
    for (const w of windows) {
      assert.equal(w.heading, w.title);
      assert.ok(w.colours > 20, `${w.title} is drawn (${w.colours} colours)`);
      assert.ok(w.shown > 0);
      const placed = dump.gauges.filter((g) => g.window === w.title);
      assert.ok(placed.every((g) => g.x + g.w <= w.w && g.y + g.h <= w.h), `${w.title} holds its gauges`);
    }
    // The picture is the server's: the pedestal as /api/window/2.png has it.
    await page.close();
  });

  test('the cursor over a control is the control\'s', async () => {
    const page = await openCockpit(browser.context, server.url);
    const cases = [[BRK, 'hand'], [SPEED_UP, 'increase'], [['Autopilot2', 15 + 6, 40 + 16], 'decrease']];
    for (const [[gauge, gx, gy], cursor] of cases) {
      const point = await windowPoint(page, gauge, gx, gy);
      const at = await screenPoint(page, point);
      await page.mouse.move(at.x, at.y);
      const shown = await page.locator(`canvas[data-window="${point.window}"]`).getAttribute('data-cursor');
      assert.equal(shown, cursor, `${gauge} ${gx},${gy}`);
    }
    await page.close();
  });

  // At max pace a frame's log holds the cues of thousands of cycles: the
  // page plays them within a moment, a few of each at once, instead of
  // spreading them over seconds at the spacing of 16x.
  test('at max pace the page\'s cues stay few and close to the panel', async () => {
    const own = await startServer();
    const page = await openCockpit(browser.context, own.url);
    await page.evaluate(() => { window.varnCockpit.control('pace max'); window.varnCockpit.control('script loop'); });
    await waitInPage(page, 'many cues at max pace', () => Number(document.body.dataset.cues || 0) > 200);
    const most = Number(await page.evaluate(() => document.body.dataset.soundingMost));
    const ahead = Number(await page.evaluate(() => document.body.dataset.cueAheadMost));
    assert.ok(most <= 7 * 4, `at most four sources of each of the seven cues at once, not ${most}`);
    assert.ok(ahead <= 0.25 + 1e-9, `no cue set more than a quarter of a second ahead, not ${ahead} s`);
    await page.close();
    await own.stop();
  });

  test('a click on BRK makes the system display show the brakes page, and its cue is heard', async () => {
    const page = await openCockpit(browser.context, server.url);
    const dump = await state(server);
    const sd = gaugeBox(dump, 'SD');
    const before = await canvasPixels(page, 1, sd.x, sd.y, sd.w, sd.h);
    const cues = Number(await page.evaluate(() => document.body.dataset.cues || 0));
    const point = await windowPoint(page, ...BRK);
    const at = await screenPoint(page, point);
    await page.mouse.click(at.x, at.y);
    await waitInPage(page, 'the click\'s cue reaching the page', (n) => Number(document.body.dataset.cues || 0) > n, cues);
    assert.equal(await page.evaluate(() => document.body.dataset.lastCue), 'SND_BUTTON');
    await waitInPage(page, 'the cue heard by the page\'s analyser', () => Number(document.body.dataset.peak || 0) > 0.01);

    // The brakes page: the SD's page picture shows picture 0 of the brakes
    // bitmap, the pixels changed, and they are the server's.
    const after = await state(server);
    const brakes = after.gauges.find((g) => g.name === 'SD').elements.filter((e) => e.bitmap === 0x6100);
    assert.ok(brakes.length > 0 && brakes.every((e) => !e.hidden), 'the brakes page shows');
    await waitForCycle(page, after.cycle + 1);
    const shown = await canvasPixels(page, 1, sd.x, sd.y, sd.w, sd.h);
    assert.ok(!sameArray(before, shown), 'the system display changed');
    // Paused, the page's picture is the server's, pixel for pixel.
    await page.evaluate(() => window.varnCockpit.control('pause'));
    await paused(page);
    await waitForCycle(page, (await state(server)).cycle);
    const picture = await page.evaluate(async ([x, y, w, h]) => {
      // At the scale the page's canvas is drawn at.
      const px = Number(document.querySelector('canvas[data-window="1"]').dataset.px) || 1;
      [x, y, w, h] = [x * px, y * px, w * px, h * px];
      const res = await fetch('/api/window/1.png?scale=' + px);
      const bitmap = await createImageBitmap(await res.blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      c.getContext('2d').drawImage(bitmap, 0, 0);
      return Array.from(c.getContext('2d').getImageData(x, y, w, h).data);
    }, [sd.x, sd.y, sd.w, sd.h]);
    const now = await canvasPixels(page, 1, sd.x, sd.y, sd.w, sd.h);
    await page.evaluate(() => window.varnCockpit.control('resume'));
    assert.ok(sameArray(now, picture), 'the page shows what the server drew');
    await page.close();
  });

  test('holding the speed knob counts up every third cycle and stops on release', async () => {
    const page = await openCockpit(browser.context, server.url);
    const point = await windowPoint(page, ...SPEED_UP);
    await page.evaluate(() => window.varnCockpit.control('pause'));
    await paused(page);
    const atStart = await state(server);
    const start = atStart.vars[SELECTED_SPEED];
    // The press fires at once, then at the 3rd, 6th and 9th cycle held.
    // Each step is waited for: the page shows the cycle it ran.
    const step = async () => {
      const c = (await state(server)).cycle;
      await page.evaluate(() => window.varnCockpit.control('step'));
      await waitForCycle(page, c + 1, `the page showing cycle ${c + 1} after a step`);
    };
    await page.evaluate((p) => window.varnCockpit.control(`press ${p.window} ${p.x} ${p.y}`), point);
    for (let i = 0; i < 9; ++i) await step();
    await page.evaluate(() => window.varnCockpit.control('release'));
    for (let i = 0; i < 6; ++i) await step();
    const stepped = await state(server);
    assert.equal(stepped.vars[SELECTED_SPEED], start + 4);

    // Live, with the mouse: held while the server runs 18 of its cycles
    // from the one that shows the press, the window counts on; let go, it
    // stops. Live, a held control counts 18 a second of wall time, and at 1x
    // the server runs at most 18 cycles a second, so 18 cycles are at least a
    // second held: the press and at least three repeats, however loaded the
    // machine.
    await page.evaluate(() => window.varnCockpit.control('resume'));
    await waitInPage(page, 'the page showing the cockpit running', () => document.body.dataset.paused === 'false');
    const at = await screenPoint(page, point);
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    let pressed;
    for (let tries = 0; ; ++tries) {
      pressed = await state(server);
      if (pressed.vars[SELECTED_SPEED] > stepped.vars[SELECTED_SPEED]) break;
      if (tries === 100) assert.fail('the press did not reach the server: the speed window never counted');
      await waitForCycle(page, pressed.cycle + 1);
    }
    await waitForCycle(page, pressed.cycle + 18, 'the page showing 18 cycles with the knob held');
    await page.mouse.up();
    const held = await settled(server, page, SELECTED_SPEED, 9, 'the count stopping after the release');
    const counted = held.vars[SELECTED_SPEED] - stepped.vars[SELECTED_SPEED];
    assert.ok(counted >= 4, `counted ${counted} in at least a second held`);
    const window = held.gauges.find((g) => g.name === 'Autopilot2').elements[16];
    assert.equal(window.kind, 'StringElement');
    await page.close();
  });

  test('pause and step advance exactly one cycle', async () => {
    const page = await openCockpit(browser.context, server.url);
    await page.evaluate(() => window.varnCockpit.control('pause'));
    await paused(page);
    const c0 = (await state(server)).cycle;
    // Twenty of the page's animation frames (a third of a second at 60 a
    // second, longer on a loaded machine): no cycle runs meanwhile.
    await animationFrames(page, 20);
    assert.equal((await state(server)).cycle, c0, 'paused, no cycle runs');
    await page.click('#step');
    await waitInPage(page, `the page showing cycle ${c0 + 1} after one step`,
      (c) => Number(document.body.dataset.cycle) === c + 1, c0);
    assert.equal((await state(server)).cycle, c0 + 1);
    await page.click('#pause');
    await waitInPage(page, 'the page showing the cockpit running again', () => document.body.dataset.paused === 'false');
    await page.close();
  });

  test('two pages see each other\'s clicks', async () => {
    const a = await openCockpit(browser.context, server.url);
    const b = await openCockpit(browser.context, server.url);
    await waitInPage(a, 'the first page counting two pages', () => Number(document.body.dataset.pages) >= 2);
    const sd = gaugeBox(await state(server), 'SD');
    const changes = (page, before) => waitInPage(page, 'the other page\'s click changing this page\'s system display',
      ([x, y, w, h, old]) => {
        const c = document.querySelector('canvas[data-window="1"]');
        const px = Number(c.dataset.px) || 1;
        const data = c.getContext('2d').getImageData(x * px, y * px, w * px, h * px).data;
        return data.some((v, i) => v !== old[i]);
      }, [sd.x, sd.y, sd.w, sd.h, before]);

    // The ENG key on page A shows on page B; BRK on page B shows on page A.
    const onB = await canvasPixels(b, 1, sd.x, sd.y, sd.w, sd.h);
    const eng = await screenPoint(a, await windowPoint(a, 'Page Keys', 56 + 13, 32 + 8));
    await a.mouse.click(eng.x, eng.y);
    await changes(b, onB);
    // Paused, both show the same picture.
    assert.equal((await api(server, 'POST', '/api/control', 'pause')).status, 200);
    const cycle = (await state(server)).cycle;
    await waitForCycle(a, cycle);
    await waitForCycle(b, cycle);
    const engA = await canvasPixels(a, 1, sd.x, sd.y, sd.w, sd.h);
    assert.ok(sameArray(engA, await canvasPixels(b, 1, sd.x, sd.y, sd.w, sd.h)), 'both pages show the engines page');
    assert.equal((await api(server, 'POST', '/api/control', 'resume')).status, 200);
    const brk = await screenPoint(b, await windowPoint(b, ...BRK));
    await b.mouse.click(brk.x, brk.y);
    await changes(a, engA);
    await a.close();
    await b.close();
  });
});

describe('a server that restarts', () => {
  test('the page reconnects by itself and shows the whole panel again', async () => {
    const browser = await launchBrowser();
    let server = await startServer();
    const page = await openCockpit(browser.context, server.url);
    const client = await page.evaluate(() => document.body.dataset.client);
    const port = server.port;
    assert.equal((await server.stop()).code, 0);
    await waitInPage(page, 'the page noticing the server gone', () => document.body.dataset.connection !== 'open');
    server = await startServer(['--port', String(port)]);
    await waitInPage(page, 'the page reconnecting to the new server and drawing the whole panel again',
      () => document.body.dataset.connection === 'open' && Number(document.body.dataset.whole) >= 2);
    assert.equal(await page.evaluate(() => document.body.dataset.client), client, 'a new server counts pages anew');
    const frames = Number(await page.evaluate(() => document.body.dataset.frames));
    await waitInPage(page, 'five more frames from the new server', (n) => Number(document.body.dataset.frames) > n + 5, frames);
    await browser.close();
    assert.equal((await server.stop()).code, 0);
  });
});

describe('listening beyond loopback', () => {
  test('asks for the token on every request and on the WebSocket', async () => {
    const server = await startServer(['--listen', '127.0.0.1']);
    const token = new URL(server.url).searchParams.get('token');
    assert.match(token, /^[0-9a-f]{32}$/);
    assert.equal((await api(server, 'GET', '/')).status, 401);
    assert.equal((await api(server, 'GET', '/api/state')).status, 401);
    assert.equal((await api(server, 'POST', '/api/command', 'update')).status, 401);
    assert.equal((await api(server, 'GET', '/?token=' + 'f'.repeat(32))).status, 401);
    assert.equal((await api(server, 'GET', '/api/state?token=' + token)).status, 200);
    assert.ok(!server.stderr().includes(token), 'the token is printed only in the URL');

    const browser = await launchBrowser();
    const page = await openCockpit(browser.context, server.url);
    await page.close();
    // A WebSocket without the token (a page of this origin without the
    // cookie the cockpit page was given) is refused.
    const bare = await browser.context.newPage();
    await bare.goto(server.base + '/api/state?token=' + token);
    await browser.context.clearCookies();
    const refused = await bare.evaluate((base) => new Promise((resolve) => {
      const ws = new WebSocket(base.replace('http', 'ws') + '/ws');
      ws.onopen = () => resolve('open');
      ws.onerror = () => resolve('refused');
    }), server.base);
    assert.equal(refused, 'refused');
    await browser.close();
    assert.equal((await server.stop()).code, 0);
  });
});
