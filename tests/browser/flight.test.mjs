// A whole flight flown in the page, as a new user would: every step is a
// click or a drag on the panel's pictures, the page's pilot controls or its
// keys, and what happened is read from the host's dump (GET /api/state) and
// the page's data- attributes. Cold and dark at the gate, engine start, taxi,
// take-off with the thrust levers dragged, the climb and cruise on the
// autopilot, its descent, a hand-flown approach, the touchdown with the ground
// spoilers and the autobrake, the rollout to a stop and the engines off; the
// display pages and the radio worked on the way and each of the seven cues
// heard in the page. The page's recording of it all, replayed headless, gives
// the dumps taken on the way.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  PANEL, api, canvasPixels, launchBrowser, openCockpit, ownLinkEnv, removeLinkBlocks, screenPoint, startServer,
  waitForCycle, waitInPage, windowPoint,
} from './harness.mjs';

const N1 = [624, 643, 662, 681];
const N2 = [625, 644, 663, 682];
const LEVERS = [558, 568, 578, 588];
const IAS = 61, VS = 65, ALTITUDE = 74, HEADING = 81;
const COM_ACTIVE = 23, PARKING_BRAKE = 323, SPOILERS_ARMED = 324, SPOILER_HANDLE = 325, FLAP_HANDLE = 328, GEAR_HANDLE = 331;
const ON_GROUND = 60, HEIGHT = 614, GROUND_SPEED = 832, LEFT_BRAKE = 320, AUTOBRAKE = 743, PITCH = 78, MASTERS = [560, 570, 580, 590];
const AP_ENGAGED = 103, AP_HEADING_HOLD = 106, AP_HEADING = 107, AP_ALT_HOLD = 108, AP_ALTITUDE = 109, AP_SPEED_HOLD = 115, AP_SPEED = 116, AP_VS = 120;
const CUES = ['SND_BUTTON', 'SND_CAVALRY', 'SND_CHIME', 'SND_CLICK', 'SND_CLICKER', 'SND_SET_FLAP', 'SND_SIGN'];

let server, browser, page, dir;
before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'varn-flight-'));
  server = await startServer();
  browser = await launchBrowser();
  page = await openCockpit(browser.context, server.url);
});
after(async () => {
  await browser.close();
  const end = await server.stop();
  rmSync(dir, { recursive: true, force: true });
  assert.equal(end.code, 0, 'serve ends cleanly: ' + server.stderr());
});

// Every dump the test asks for is a `dump` line in the host's recording; the
// count says which of them a kept dump is.
let dumps = 0;
async function dumpText() {
  const text = (await api(server, 'GET', '/api/state')).text.trim();
  ++dumps;
  return text;
}
const state = async () => JSON.parse(await dumpText());

// Dumps kept on the way, for the replay: which dump line of the recording
// each is, and what the live cockpit gave.
const kept = [];
async function keep(what) {
  const text = await dumpText();
  kept.push({ what, line: dumps, text });
}

// A dump without the renderer's drawn mark (bit 31 of an element's flags),
// which only a host that draws sets: the live cockpit draws every frame, a
// headless run never.
const DRAWN = 0x80000000;
function undrawn(dump) {
  for (const g of dump.gauges || []) for (const e of g.elements || []) if (typeof e.flags === 'number') e.flags = (e.flags & ~DRAWN) >>> 0;
  return dump;
}

// The recording with the polled dumps written to one file, over and over
// (they list the events since the last dump just the same), so that the
// replay's output holds only the kept dumps, not the thousands polled.
function keptDumpsOnly(script, file) {
  const lines = new Set(kept.map((k) => k.line));
  let n = 0;
  return script.split('\n').map((l) => (l !== 'dump' || lines.has(++n) ? l : `dump "${file}"`)).join('\n');
}

const vars = async () => (await state(server)).vars;

// Waits until the test holds, looking at the host once a cycle of its own;
// fails with what it waited for at the deadline.
async function until(what, check, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const now = await state(server);
    const last = now.vars;
    if (check(last)) return last;
    if (Date.now() > end) {
      assert.fail(`waited for ${what}; IAS ${last[IAS]} V/S ${last[VS]} ALT ${last[ALTITUDE]} HDG ${last[HEADING]} ` +
        `height ${last[HEIGHT]} ground ${last[ON_GROUND]} spoilers ${last[SPOILERS_ARMED]}/${last[SPOILER_HANDLE]} ` +
        `brake ${last[LEFT_BRAKE]} autobrake ${last[AUTOBRAKE]} levers ${LEVERS.map((t) => last[t])} flaps ${last[FLAP_HANDLE]}`);
    }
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

// Drags the thrust levers (all four: the page moves them together) on the
// quadrant's picture to a position, from where they stand.
async function thrust(position) {
  const lever = (await vars())[LEVERS[0]];
  const from = await at('Throttle', 96, Math.round(100 - 80 * lever));
  const to = await at('Throttle', 96, Math.round(100 - 80 * position));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();
  await until(`thrust levers at ${position}`, (v) => LEVERS.every((t) => Math.abs(v[t] - position) < 0.03), 10);
}

// The pitch and bank pad: a click where the pitch and bank are wanted.
async function attitude(pitch, bank = 0) {
  const box = await page.locator('#attitude-pad').boundingBox();
  await page.mouse.click(box.x + ((bank + 45) / 90) * box.width, box.y + ((25 - pitch) / 35) * box.height);
  await waitInPage(page, `the pad at pitch ${pitch}, bank ${bank}`, ([p, b]) => {
    const f = window.varnFlight;
    return f && Math.abs(f.pitchTarget - p) < 0.6 && Math.abs(f.bankTarget - b) < 1.5;
  }, [pitch, bank]);
}

// The page's brakes button held until the test holds.
async function wheelBrakes(what, check) {
  // Pressed where the button is now (the bar above it may have grown), and
  // again if the press found it gone.
  for (let tries = 0; ; ++tries) {
    await page.locator('#wheel-brakes').hover();
    await page.mouse.down();
    const on = await page.evaluate(() => document.getElementById('wheel-brakes').dataset.held === 'true');
    if (on || tries === 5) break;
    await page.mouse.up();
  }
  try {
    await until(what, check, 60);
  } finally {
    await page.mouse.up();
  }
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

test('a whole flight: cold and dark at the gate to parked again, by hand and on the autopilot', { timeout: 420000 }, async () => {
  await pace('16');
  assert.equal(await page.evaluate(() => document.body.dataset.flies), 'true', 'serve flies the flying model');
  assert.match(await page.locator('#status-line').textContent(), /^ON GROUND · \u2007*0 ft/);

  // Cold and dark: the INTEG LT knob lights the panel.
  const dark = lit(await state(server));
  await click('Page Keys', 30, 30);
  let bright = dark;
  for (let i = 0; i < 100 && bright <= dark + 50; ++i) bright = lit(await state(server));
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
  await until('the four engines at idle', (v) => N2.every((t) => v[t] > 55) && N1.every((t) => v[t] > 15));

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

  // Taxi: a little thrust rolls it, the brakes (held) stop it.
  await pace('4');
  await thrust(0.25);
  await until('taxiing', (v) => v[GROUND_SPEED] > 4);
  await thrust(0);
  await wheelBrakes('stopped on the brakes', (v) => v[GROUND_SPEED] === 0 && v[LEFT_BRAKE] > 30000);

  // Take-off: the levers dragged to full thrust, rotation at 145 kt.
  await thrust(1);
  await until('rotation speed', (v) => v[IAS] > 145);
  await attitude(10);
  await until('airborne and climbing', (v) => v[ON_GROUND] === 0 && v[HEIGHT] > 300 && v[VS] > 1000);
  await keep('after take-off');
  assert.match(await page.locator('#status-line').textContent(), /^AIRBORNE/);

  // Faster with the gear still down: GEAR DOWN, the cavalry charge; EMER
  // CANC silences it (the clicker), then gear and flaps up.
  await attitude(4);
  await until('past 250 kt', (v) => v[IAS] > 255);
  await waitInPage(page, 'the cavalry charge heard in the page', () => (document.body.dataset.heard || '').includes('SND_CAVALRY'));
  await click('Page Keys', 170, 18);
  await click('Gear Lever', 20, 40);
  assert.equal((await vars())[GEAR_HANDLE], 0, 'gear up');
  await click('Flaps', 40, 20);
  assert.equal((await vars())[FLAP_HANDLE], 0, 'flaps up');
  await thrust(0.8);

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

  // The climb at the selected vertical speed, the level-off at the selected
  // altitude, on the selected heading and speed; ALT shows the hold.
  await pace('4');
  await until('climbing at the selected vertical speed', (v) => Math.abs(v[VS] - v[AP_VS]) < 150);
  await pace('max');
  const level = await until('level at the selected altitude',
    (v) => Math.abs(v[ALTITUDE] - v[AP_ALTITUDE]) < 20 && Math.abs(v[VS]) < 50 &&
      Math.abs(v[HEADING] - v[AP_HEADING]) < 2 && Math.abs(v[IAS] - v[AP_SPEED]) < 5, 90);
  assert.ok(Math.abs(level[ALTITUDE] - selected[AP_ALTITUDE]) < 20 && level[ALTITUDE] > wanted - 20,
    `level at ${level[ALTITUDE]} ft, ${selected[AP_ALTITUDE]} selected (${wanted} wanted)`);
  assert.equal(level[AP_ALT_HOLD], 1, 'the capture shows the altitude hold');
  await keep('at the level-off');
  await waitInPage(page, 'the time gained at max in the status line',
    () => Number(document.getElementById('status-line').dataset.gained) > 10);

  // Cruise, then the descent on the autopilot: 3000 ft and 200 kt selected.
  await pace('1');
  await hold('Autopilot2', 245, 50, '3000 ft selected', (v) => v[AP_ALTITUDE] <= 3000);
  await hold('Autopilot2', 20, 55, '200 kt selected', (v) => v[AP_SPEED] <= 200);
  await pace('max');
  await until('level at 3000 ft at 200 kt', (v) => Math.abs(v[ALTITUDE] - 3000) < 20 && Math.abs(v[VS]) < 50 &&
    Math.abs(v[IAS] - 200) < 5, 120);

  // The approach: spoilers armed, autobrake MED, gear down, flaps 3, slower;
  // then autopilot and autothrottle off and the final by hand.
  await pace('4');
  await click('Spoilers', 40, 20);
  assert.equal((await vars())[SPOILERS_ARMED], 1, 'ground spoilers armed');
  await click('Landing Gear', 30, 60);
  assert.equal((await vars())[AUTOBRAKE], 3, 'autobrake MED');
  await click('Gear Lever', 20, 40);
  for (let i = 0; i < 3; ++i) await click('Flaps', 40, 85);
  await hold('Autopilot2', 20, 55, '160 kt selected', (v) => v[AP_SPEED] <= 160);
  await pace('max');
  await until('slowed to 160 kt', (v) => v[IAS] < 165, 120);
  await pace('4');
  await click('Autopilot2', 165, 60);
  await click('Autopilot2', 185, 85);
  assert.equal((await vars())[AP_ENGAGED], 0, 'AP off');
  await thrust(0.35);
  await attitude(3);
  // Not at max so near the ground: a pace changes a moment after the click.
  await pace('16');
  await until('short final', (v) => v[HEIGHT] < 300, 240);
  await pace('1');
  await until('the flare height', (v) => v[HEIGHT] < 30, 60);
  for (let i = 0; i < 3; ++i) await page.keyboard.press('Numpad2');
  await page.keyboard.press('F1');
  const touchdown = await until('touchdown', (v) => v[ON_GROUND] === 1, 30);
  assert.ok(touchdown[VS] === 0 && touchdown[HEIGHT] === 0, 'on the runway');
  await keep('after touchdown');
  assert.match(await page.locator('#status-line').textContent(), /^ON GROUND/);

  // The rollout: nose down, reverse (F2 below idle), the ground spoilers and
  // the autobrake slow it; idle reverse off at 70 kt; the brakes stop it.
  await attitude(0);
  for (let i = 0; i < 10; ++i) await page.keyboard.press('F2');
  await until('reversers deployed', (v) => [641, 660, 679, 698].every((t) => v[t] === 1), 10);
  await until('ground spoilers out and the autobrake braking',
    (v) => v[SPOILER_HANDLE] === 16383 && v[LEFT_BRAKE] > 4000, 20);
  await until('70 kt', (v) => v[IAS] < 70, 60);
  await page.keyboard.press('F1');
  await until('the autobrake off at taxi speed', (v) => v[AUTOBRAKE] === 1, 60);
  await wheelBrakes('stopped', (v) => v[GROUND_SPEED] === 0);

  // Parked: parking brake (Ctrl+.), engines off.
  await page.keyboard.press('Control+Period');
  await until('parking brake set', (v) => v[PARKING_BRAKE] !== 0, 10);
  for (const x of [10, 40, 150, 180]) await click('Engine Starters', x, 20);
  await pace('max');
  await until('engines off', (v) => MASTERS.every((t) => v[t] === 0) && N2.every((t) => v[t] < 10));
  await pace('16');
  await keep('parked');

  // Every cue heard in the page.
  const heard = (await page.evaluate(() => document.body.dataset.heard || '')).split(' ');
  assert.deepEqual(CUES.filter((c) => !heard.includes(c)), [], `heard ${heard.join(' ')}`);
  assert.ok(Number(await page.evaluate(() => document.body.dataset.peak || 0)) > 0, 'the analyser saw signal');

  // The flight as the page saves it, replayed headless in link blocks of its
  // own: the same dumps where the test kept them.
  const script = await page.evaluate(() => window.varnCockpit.recording());
  assert.doesNotMatch(script, /the recording stopped/);
  assert.match(script, /^model flight 1$/m);
  const file = path.join(dir, 'flight.txt');
  writeFileSync(file, keptDumpsOnly(script, path.join(dir, 'polled.json')));
  const env = ownLinkEnv();
  const panel = process.env.VARN_BROWSER_PANEL ? ['--panel', process.env.VARN_BROWSER_PANEL] : [];
  const replayed = await new Promise((resolve, reject) => {
    execFile(PANEL, ['run', '--script', file, ...panel], { timeout: 120000, maxBuffer: 64 << 20, env },
      (error, stdout, stderr) => (error ? reject(new Error(stderr || error.message)) : resolve(stdout)));
  }).finally(() => removeLinkBlocks(env));
  const lines = replayed.trim().split('\n');
  // run dumps once more at the end of the script.
  assert.ok(lines.length >= kept.length, `${lines.length} dumps replayed, ${kept.length} kept`);
  for (let i = 0; i < kept.length; ++i) {
    assert.deepEqual(undrawn(JSON.parse(lines[i])), undrawn(JSON.parse(kept[i].text)), `the dump ${kept[i].what}`);
  }
});
