// A whole flight flown by hand in the page, as a new user would: every step
// is a click on the panel's pictures (or the page's flight controls), and what
// happened is read from the host's dump (GET /api/state) and the page's data-
// attributes. Cold and dark at the gate to level at a selected altitude on the
// autopilot, with the display pages and the radio worked on the way and each
// of the seven cues heard in the page.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  canvasPixels, launchBrowser, openCockpit, screenPoint, startServer, state, waitForCycle, waitInPage, windowPoint,
} from './harness.mjs';

const N1 = [624, 643, 662, 681];
const N2 = [625, 644, 663, 682];
const LEVERS = [558, 568, 578, 588];
const IAS = 61, VS = 65, ALTITUDE = 74, HEADING = 81;
const COM_ACTIVE = 23, PARKING_BRAKE = 323, FLAP_HANDLE = 328, GEAR_HANDLE = 331;
const AP_ENGAGED = 103, AP_HEADING_HOLD = 106, AP_HEADING = 107, AP_ALT_HOLD = 108, AP_ALTITUDE = 109, AP_SPEED_HOLD = 115, AP_SPEED = 116, AP_VS = 120;
const CUES = ['SND_BUTTON', 'SND_CAVALRY', 'SND_CHIME', 'SND_CLICK', 'SND_CLICKER', 'SND_SET_FLAP', 'SND_SIGN'];

let server, browser, page;
before(async () => {
  server = await startServer();
  browser = await launchBrowser();
  page = await openCockpit(browser.context, server.url);
});
after(async () => {
  await browser.close();
  const end = await server.stop();
  assert.equal(end.code, 0, 'serve ends cleanly: ' + server.stderr());
});

const vars = async () => (await state(server)).vars;

// Waits until the test holds, looking at the host once a cycle of its own;
// fails with what it waited for at the deadline.
async function until(what, check, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const now = await state(server);
    const last = now.vars;
    if (check(last)) return last;
    if (Date.now() > end) assert.fail(`waited for ${what}; IAS ${last[IAS]} V/S ${last[VS]} ALT ${last[ALTITUDE]} HDG ${last[HEADING]}`);
    await waitForCycle(page, now.cycle + 1, `the next cycle while waiting for ${what}`);
  }
}

async function at(gauge, gx, gy) {
  return screenPoint(page, await windowPoint(page, gauge, gx, gy));
}

// A click where a user clicks: on the gauge's picture, in its own pixels.
async function click(gauge, gx, gy) {
  const p = await at(gauge, gx, gy);
  const cycle = Number(await page.evaluate(() => document.body.dataset.cycle));
  await page.mouse.click(p.x, p.y);
  // The click has reached the module once a later frame is drawn.
  await waitForCycle(page, cycle + 2, `a frame after the click on ${gauge} ${gx},${gy}`);
}

// Holds a knob until the window shows what the user wants, as a user watches it.
async function hold(gauge, gx, gy, what, check) {
  const p = await at(gauge, gx, gy);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  try {
    await until(what, check);
  } finally {
    await page.mouse.up();
  }
}

async function pace(which) {
  await page.click(`#paces button[data-pace="${which}"]`);
  await waitInPage(page, `the page showing the pace ${which}`, (p) => document.body.dataset.pace === p, which);
}

// The page's flight controls: type the targets and press set.
async function flightControls(targets) {
  for (const [key, value] of Object.entries(targets)) await page.fill(`#flight-form input[name="${key}"]`, String(value));
  await page.click('#flight-form button[type="submit"]');
}

async function sdPicture() {
  const dump = await state(server);
  const sd = dump.gauges.find((g) => g.name === 'SD');
  const cycle = Number(await page.evaluate(() => document.body.dataset.cycle));
  await waitForCycle(page, cycle + 3, 'three frames of the system display');
  return canvasPixels(page, 1, sd.x, sd.y, sd.w, sd.h);
}

const differs = (a, b) => a.some((v, i) => v !== b[i]);
const lit = (dump) => dump.gauges.flatMap((g) => g.elements).filter((e) => e.lit).length;

test('a whole flight by hand: cold and dark to level at the selected altitude on the autopilot', { timeout: 180000 }, async () => {
  await pace('16');

  // Cold and dark: the INTEG LT knob lights the panel.
  const dark = lit(await state(server));
  await click('Page Keys', 30, 30);
  const bright = lit(await state(server));
  assert.ok(bright > dark + 50, `INTEG LT lights the panel (${dark} to ${bright} elements lit)`);

  // The system display's pages by the page keys: ENG for the start.
  const before = await sdPicture();
  await click('Page Keys', 60, 36);
  const eng = await sdPicture();
  assert.ok(differs(before, eng), 'ENG shows the engine page');

  // Engine start: the mode selector to IGN/START, then the four masters.
  await click('Engine Starters', 110, 30);
  await click('Engine Starters', 110, 30);
  for (const x of [10, 40, 150, 180]) await click('Engine Starters', x, 20);
  await pace('max');
  await until('the four engines running', (v) => N2.every((t) => v[t] > 55) && N1.every((t) => v[t] > 15));
  await pace('16');

  // The radio: on, the COM standby tuned with the fine knob, then swapped.
  const com = (await vars())[COM_ACTIVE];
  await click('Radio', 195, 85);
  const p = await at('Radio', 175, 55);
  await page.mouse.move(p.x, p.y);
  const turning = (await state(server)).cycle;
  await page.mouse.down();
  // The press tunes one step at once; held 27 of the server's cycles it
  // turns on.
  await waitForCycle(page, turning + 27, 'the page showing 27 cycles with the COM knob held');
  await page.mouse.up();
  await click('Radio', 100, 15);
  assert.notEqual((await vars())[COM_ACTIVE], com, 'the tuned standby is now the active COM');

  // Wheel page, parking brake off, flaps 1, signs on.
  await click('Page Keys', 170, 36);
  assert.ok(differs(eng, await sdPicture()), 'WHEEL shows another page');
  await click('Parking Brake', 20, 30);
  assert.equal((await vars())[PARKING_BRAKE], 0, 'parking brake released');
  await click('Flaps', 40, 85);
  assert.ok((await vars())[FLAP_HANDLE] > 0, 'flaps out a detent');
  await click('Signs', 20, 12);
  await click('Signs', 70, 12);

  // Take-off: the flight controls' speed; the thrust levers come up.
  await flightControls({ ias: 160 });
  await until('take-off thrust', (v) => LEVERS.every((t) => v[t] > 0.9));
  await pace('max');
  await until('rotation speed', (v) => v[IAS] > 150);
  await flightControls({ vs: 2500 });
  await until('climbing away', (v) => v[ALTITUDE] > 1500 && v[VS] > 1000);

  // Faster with the gear still down: GEAR DOWN, the cavalry charge; EMER
  // CANC silences it (the clicker), then gear up.
  await pace('16');
  await flightControls({ ias: 270 });
  await until('past 250 kt', (v) => v[IAS] > 255);
  await waitInPage(page, 'the cavalry charge heard in the page', () => (document.body.dataset.heard || '').includes('SND_CAVALRY'));
  await click('Page Keys', 170, 18);
  await click('Gear Lever', 20, 40);
  assert.equal((await vars())[GEAR_HANDLE], 0, 'gear up');
  await click('Flaps', 40, 20);
  assert.equal((await vars())[FLAP_HANDLE], 0, 'flaps up');

  // The autopilot: AP and A/THR in; 5000 ft or more above the aircraft in
  // the altitude window, 280 kt, heading 300 and +1800 fpm with their knobs;
  // speed hold, heading hold. At 1x, as a user sets knobs.
  await pace('1');
  await click('Autopilot2', 165, 60);
  await click('Autopilot2', 185, 85);
  await click('Autopilot2', 275, 32);
  const wanted = Math.ceil(((await vars())[ALTITUDE] + 5000) / 1000) * 1000;
  await hold('Autopilot2', 275, 50, `${wanted} ft selected`, (v) => v[AP_ALTITUDE] >= wanted);
  await hold('Autopilot2', 45, 55, '280 kt selected', (v) => v[AP_SPEED] >= 280);
  await hold('Autopilot2', 99, 55, 'heading 300 selected', (v) => v[AP_HEADING] >= 300);
  await click('Autopilot2', 33, 55);
  await click('Autopilot2', 87, 55);
  await hold('Autopilot2', 340, 38, '+1800 fpm selected', (v) => v[AP_VS] >= 1800);
  const selected = await vars();
  assert.equal(selected[AP_ENGAGED], 1, 'AP engaged');
  assert.ok(selected[AP_SPEED_HOLD] && selected[AP_HEADING_HOLD], 'speed and heading hold');
  assert.equal(await page.evaluate(() => document.body.dataset.autopilot), 'true');

  // The model climbs at the selected vertical speed and levels off at the
  // selected altitude, on the selected heading and speed.
  await pace('4');
  await until('climbing at the selected vertical speed', (v) => Math.abs(v[VS] - v[AP_VS]) < 20);
  await pace('max');
  const level = await until('level at the selected altitude',
    (v) => Math.abs(v[ALTITUDE] - v[AP_ALTITUDE]) < 50 && Math.abs(v[VS]) < 100 &&
      Math.abs(v[HEADING] - v[AP_HEADING]) < 2 && Math.abs(v[IAS] - v[AP_SPEED]) < 5, 90);
  assert.ok(Math.abs(level[ALTITUDE] - wanted) < 50, `level at ${level[ALTITUDE]} ft, ${wanted} selected`);
  // ALT holds it there.
  await pace('16');
  await click('Autopilot2', 260, 50);
  assert.equal((await vars())[AP_ALT_HOLD], 1, 'altitude hold');
  await pace('max');
  // Twenty simulated seconds at the host's full pace.
  await waitForCycle(page, (await state(server)).cycle + 360, 'the page showing 360 more cycles at full pace');
  const held = await vars();
  assert.ok(Math.abs(held[ALTITUDE] - held[AP_ALTITUDE]) < 50, `still at ${held[ALTITUDE]} ft`);
  await pace('16');

  // Every cue heard in the page.
  const heard = (await page.evaluate(() => document.body.dataset.heard || '')).split(' ');
  assert.deepEqual(CUES.filter((c) => !heard.includes(c)), [], `heard ${heard.join(' ')}`);
  assert.ok(Number(await page.evaluate(() => document.body.dataset.peak || 0)) > 0, 'the analyser saw signal');
});
