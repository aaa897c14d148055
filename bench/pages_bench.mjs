// The browser cockpit under load, two figures measured in Debian's chromium
// against varn-panel serve on the default panel:
//
// - 8 pages at max pace: the frames each page draws a second (each page says
//   it drew a frame before it is sent more than two), the cycles the cockpit
//   runs a second meanwhile, the default flight on a loop, and each frame's
//   decoding (in the page's worker), drawing (on its main thread) and time
//   from arrival to drawn, p50 and p95 over every page's frames;
// - 32 connections that send nothing and one that sends its headers a byte
//   at a time: how long a new page takes to load and draw every window.
//
// With SCALE every page asks for its windows drawn at that scale (without,
// each asks what its layout takes: at the harness's 1600x1100 and a pixel
// ratio of 1, 2).
//
//   node bench/pages_bench.mjs [SECONDS [SCALE]]     (default 20)
// Needs tests/browser's packages (npm ci there) and the plain build.
import net from 'node:net';
import { askScale, launchBrowser, openCockpit, startServer } from '../tests/browser/harness.mjs';
import { drawFigures } from './draw_figures.mjs';

const seconds = Number(process.argv[2] || 20);
const scale = process.argv[3] ? Number(process.argv[3]) : null;

async function cycle(base) {
  const res = await fetch(base + '/api/state');
  return JSON.parse(await res.text()).cycle;
}

// ---- 8 pages at max pace ---------------------------------------------------------
{
  const server = await startServer();
  const browser = await launchBrowser();
  const pages = [];
  for (let i = 0; i < 8; ++i) pages.push(await openCockpit(browser.context, server.url));
  if (scale !== null) for (const p of pages) await askScale(p, scale);
  const at = await pages[0].evaluate(() => document.querySelector('#windows canvas').dataset.px);
  await pages[0].evaluate(() => { window.varnCockpit.control('pace max'); window.varnCockpit.control('script loop'); });
  await pages[0].waitForTimeout(3000);
  const drawn = async () => Promise.all(pages.map((p) => p.evaluate(() => Number(document.body.dataset.frames))));
  for (const p of pages) await p.evaluate(() => window.varnCockpit.drawTimes());
  const bytes = async () => Promise.all(pages.map((p) => p.evaluate(() => window.varnCockpit.frameBytes())));
  const frames0 = await drawn();
  const bytes0 = await bytes();
  const cycle0 = await cycle(server.base);
  const wall0 = performance.now();
  await pages[0].waitForTimeout(seconds * 1000);
  const frames1 = await drawn();
  const bytes1 = await bytes();
  const cycle1 = await cycle(server.base);
  const wall = (performance.now() - wall0) / 1000;
  const times = [];
  for (const p of pages) times.push(...await p.evaluate(() => window.varnCockpit.drawTimes()));
  const rates = frames1.map((f, i) => (f - frames0[i]) / wall);
  console.log(`8 pages at scale ${at} at max pace over ${wall.toFixed(1)} s: frames drawn a second per page ` +
    `min ${Math.min(...rates).toFixed(1)}, max ${Math.max(...rates).toFixed(1)}; ` +
    `${Math.round((cycle1 - cycle0) / wall)} cycles a second; frames of ` +
    `${(bytes1.reduce((sum, b, i) => sum + b - bytes0[i], 0) / pages.length / 1024 / wall).toFixed(0)} kB a second a page`);
  console.log(`  each frame, over the ${times.length} drawn: ${drawFigures(times)}`);
  await browser.close();
  await server.stop();
}

// ---- a page beside idle and slow connections --------------------------------------
{
  const server = await startServer();
  const idle = [];
  for (let i = 0; i < 32; ++i) {
    const socket = net.connect(server.port, '127.0.0.1');
    socket.on('error', () => {});
    idle.push(socket);
  }
  const slow = net.connect(server.port, '127.0.0.1');
  slow.on('error', () => {});
  const header = `GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nX-Slow: ${'a'.repeat(200)}\r\n\r\n`;
  let at = 0;
  const drip = setInterval(() => { if (at < header.length) slow.write(header[at++]); }, 100);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const browser = await launchBrowser();
  const start = performance.now();
  await openCockpit(browser.context, server.url);
  const ms = performance.now() - start;
  console.log(`a new page beside 32 idle connections and a slow-header client: loaded with every window drawn in ${ms.toFixed(0)} ms`);
  clearInterval(drip);
  for (const s of [...idle, slow]) s.destroy();
  await browser.close();
  await server.stop();
}
