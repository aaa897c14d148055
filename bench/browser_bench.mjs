// The browser cockpit's two speed figures, measured in Debian's chromium
// against varn-panel serve on the default panel:
//
// - click to frame: from the page sending a press of a page key (ENG and BRK
//   by turns) to the first frame drawn that touches the key's lamp, p50 and
//   p95 over N presses;
// - the page's part: each frame's decoding (in the page's worker), drawing
//   (on its main thread) and time from arrival to drawn, p50 and p95, over
//   the frames of the clicks and of the stretch below;
// - server CPU and frame bytes: the serving process's user and system time
//   and the bytes of the frames the page was sent over a stretch of wall
//   time with one page at 18 frames a second, the default flight running
//   at 1x.
//
// With SCALE the page asks for its windows drawn at that scale (as a page
// at that many device pixels per window pixel does); without, it asks what
// its layout takes (at the harness's 1600x1100 and a pixel ratio of 1, 2).
//
//   node bench/browser_bench.mjs [PRESSES [SECONDS [SCALE]]]     (default 100, 30)
// Needs tests/browser's packages (npm ci there) and the plain build.
import { readFileSync } from 'node:fs';
import { askScale, launchBrowser, openCockpit, startServer, windowPoint } from '../tests/browser/harness.mjs';
import { drawFigures } from './draw_figures.mjs';

const presses = Number(process.argv[2] || 100);
const seconds = Number(process.argv[3] || 30);
const scale = process.argv[4] ? Number(process.argv[4]) : null;
const ticksPerSecond = 100;  // USER_HZ of /proc/PID/stat

function cpuTicks(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]);
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

const server = await startServer();
const browser = await launchBrowser();
const page = await openCockpit(browser.context, server.url);
if (scale !== null) await askScale(page, scale);
const at = await page.evaluate(() => document.querySelector('#windows canvas').dataset.px);

// Click to frame.
const keys = [['Page Keys', 56, 32], ['Page Keys', 164, 32]];  // ENG, BRK: 26x16 keys
const targets = [];
for (const [gauge, x, y] of keys) targets.push(await windowPoint(page, gauge, x, y));
const latencies = [];
await page.evaluate(() => window.varnCockpit.drawTimes());
for (let i = 0; i < presses; ++i) {
  const t = targets[i % 2];
  const ms = await page.evaluate(async (k) => {
    const seen = window.varnCockpit.nextPatch(k.window, k.x, k.y, 26, 16);
    const start = performance.now();
    window.varnCockpit.control(`press ${k.window} ${k.x + 13} ${k.y + 8}`);
    window.varnCockpit.control('release');
    return (await seen) - start;
  }, t);
  latencies.push(ms);
  await page.waitForTimeout(30 + Math.random() * 60);
}
latencies.sort((a, b) => a - b);
const clickTimes = await page.evaluate(() => window.varnCockpit.drawTimes());
console.log(`click to frame over ${presses} presses: best ${latencies[0].toFixed(1)} ms, p5 ${percentile(latencies, 5).toFixed(1)} ms, p25 ${percentile(latencies, 25).toFixed(1)} ms, p50 ${percentile(latencies, 50).toFixed(1)} ms, ` +
  `p95 ${percentile(latencies, 95).toFixed(1)} ms, worst ${latencies[latencies.length - 1].toFixed(1)} ms`);

// Server CPU with one page, the default flight at 1x.
await page.evaluate(() => window.varnCockpit.control('script start'));
await page.waitForTimeout(3000);
const frames0 = Number(await page.evaluate(() => document.body.dataset.frames));
const bytes0 = await page.evaluate(() => window.varnCockpit.frameBytes());
const ticks0 = cpuTicks(server.child.pid);
const wall0 = performance.now();
await page.waitForTimeout(seconds * 1000);
const ticks1 = cpuTicks(server.child.pid);
const wall1 = performance.now();
const frames1 = Number(await page.evaluate(() => document.body.dataset.frames));
const bytes1 = await page.evaluate(() => window.varnCockpit.frameBytes());
const flightTimes = await page.evaluate(() => window.varnCockpit.drawTimes());
const cpu = ((ticks1 - ticks0) / ticksPerSecond) / ((wall1 - wall0) / 1000);
console.log(`server CPU with one page at scale ${at}: ${(cpu * 100).toFixed(1)} % of one core over ${seconds} s, ` +
  `${((frames1 - frames0) / ((wall1 - wall0) / 1000)).toFixed(1)} frames a second, ` +
  `${((bytes1 - bytes0) / 1024 / ((wall1 - wall0) / 1000)).toFixed(1)} kB of frames a second`);

console.log(`the page's part of a frame, during the clicks (${clickTimes.length} frames): ${drawFigures(clickTimes)}`);
console.log(`  and during the flight at 1x (${flightTimes.length} frames): ${drawFigures(flightTimes)}`);

await browser.close();
await server.stop();
