// Starts varn-panel serve and Debian's chromium for the browser tests and the
// latency benchmark. VARN_PANEL names the program (default: the plain build's).
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const PANEL = process.env.VARN_PANEL || path.resolve(here, '../../build/varn-panel');
export const CHROMIUM = process.env.VARN_CHROMIUM || '/usr/bin/chromium';
// varn-link of the same build: it removes a server's link blocks when it ends.
export const LINK = process.env.VARN_LINK || path.join(path.dirname(PANEL), 'varn-link');

// Every server gets display link blocks of its own (a namespace made from
// this process's pid and a count), so that browser tests never share blocks
// with another run or another test, and removes them when it stops.
let servers = 0;
function ownLinkNamespace() {
  servers += 1;
  return `b${process.pid}-${servers}-${Math.floor(Math.random() * 0x1000000).toString(16)}`;
}

// The environment for another varn-panel of a test (a run beside a server):
// blocks of its own, to be removed with removeLinkBlocks.
export function ownLinkEnv() {
  return { ...process.env, VARN_LINK_NAMESPACE: ownLinkNamespace() };
}

export function removeLinkBlocks(env) {
  try {
    execFileSync(LINK, ['remove'], { env, stdio: ['ignore', 'ignore', 'pipe'], timeout: 10000 });
  } catch (e) {
    process.stderr.write(`the link blocks of ${env.VARN_LINK_NAMESPACE} stay: ${e.stderr || e.message}\n`);
  }
}

// A running `varn-panel serve`; `url` is the line it printed.
// VARN_BROWSER_PANEL serves another panel file instead of the default panel
// (one without the FCU and FD opens no display link block).
export async function startServer(args = []) {
  const panel = process.env.VARN_BROWSER_PANEL ? ['--panel', process.env.VARN_BROWSER_PANEL] : [];
  const env = ownLinkEnv();
  const child = spawn(PANEL, ['serve', '--port', '0', ...panel, ...args], { stdio: ['ignore', 'pipe', 'pipe'], env });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('serve printed no URL: ' + stderr)), 20000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/serving (http:\/\/\S+)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`serve ended with ${code}: ${stderr}`)); });
  });
  const port = Number(new URL(url).port);
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => {
    removeLinkBlocks(env);
    resolve({ code, signal });
  }));
  return {
    child, url, port, exited, env,
    base: `http://127.0.0.1:${port}`,
    stderr: () => stderr,
    // SIGTERM, and the exit; a server that does not end within 20 s is
    // killed and the stop fails saying so.
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      let timer;
      const late = new Promise((resolve, reject) => {
        timer = setTimeout(() => {
          child.kill('SIGKILL');
          reject(new Error('serve did not end within 20 s of SIGTERM: ' + stderr));
        }, 20000);
      });
      try {
        return await Promise.race([exited, late]);
      } finally {
        clearTimeout(timer);
      }
    },
  };
}

export async function launchBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), 'varn-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    viewport: { width: 1600, height: 1100 },
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Every wait of the browser tests is for something the page or the server
// shows (a cycle, a cue, a picture), never for a stretch of time, and has a
// deadline: on it the wait fails saying what did not happen.
export async function waitInPage(page, what, fn, arg, seconds = 30) {
  try {
    await page.waitForFunction(fn, arg, { timeout: seconds * 1000 });
  } catch (e) {
    throw new Error(`${what}: not within ${seconds} s (${String(e.message).split('\n')[0]})`);
  }
}

// Until the page shows the server's cycle `cycle` or a later one (the frames
// carry the server's cycle counter).
export async function waitForCycle(page, cycle, what = `the page showing cycle ${cycle}`, seconds = 30) {
  await waitInPage(page, what, (c) => Number(document.body.dataset.cycle) >= c, cycle, seconds);
}

// Until the page has drawn `n` more of its own animation frames: a stretch
// in which something that should not happen (a cycle while paused) would
// show, counted in the browser's frames rather than in milliseconds, so that
// a loaded machine only makes it longer.
export async function animationFrames(page, n, seconds = 30) {
  const counted = page.evaluate((count) => new Promise((resolve) => {
    let seen = 0;
    const next = () => (++seen >= count ? resolve(seen) : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${n} animation frames of the page: not within ${seconds} s`)), seconds * 1000);
  });
  try {
    return await Promise.race([counted, late]);
  } finally {
    clearTimeout(timer);
  }
}

// A page of the cockpit, once it has every window drawn.
export async function openCockpit(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await waitInPage(page, 'the cockpit page connected with every window drawn at the scale it asked', drawnAtScale);
  return page;
}

// The page's windows drawn at `scale` (as a page at that many device pixels
// per window pixel asks), once every shown one is.
export async function askScale(page, scale) {
  await page.evaluate((s) => window.varnCockpit.control('scale ' + s), scale);
  await waitInPage(page, `every window drawn at scale ${scale}`,
    (s) => [...document.querySelectorAll('#windows canvas')].every((c) => c.dataset.px === String(s)), scale);
}

// Whether the page is connected and has every shown window drawn whole at
// the scale it asked the cockpit for (run in the page).
export function drawnAtScale() {
  return document.body.dataset.connection === 'open' && Number(document.body.dataset.whole || 0) > 0 &&
    [...document.querySelectorAll('#windows canvas')].every((c) => c.dataset.px === document.body.dataset.scale);
}

export async function api(server, method, route, body) {
  const res = await fetch(server.base + route, { method, body });
  return { status: res.status, text: await res.text() };
}

export async function state(server) {
  const res = await api(server, 'GET', '/api/state');
  return JSON.parse(res.text);
}

// The window pixel at the middle of a gauge's mouse rectangle (gauge pixels).
export async function windowPoint(page, gauge, gx, gy) {
  return page.evaluate(([name, x, y]) => {
    const g = window.varnCockpit.gauges().find((p) => p.name === name);
    return { window: g.window, x: g.x + Math.floor((x * g.w) / g.gw), y: g.y + Math.floor((y * g.h) / g.gh) };
  }, [gauge, gx, gy]);
}

// The page coordinates of a window pixel, for the mouse.
export async function screenPoint(page, point) {
  const box = await page.locator(`canvas[data-window="${point.window}"]`).boundingBox();
  // In window pixels: the canvas holds the pixels of the scale it is drawn at.
  const size = await page.evaluate((w) => {
    const c = document.querySelector(`canvas[data-window="${w}"]`);
    const px = Number(c.dataset.px) || 1;
    return [c.width / px, c.height / px];
  }, point.window);
  return { x: box.x + ((point.x + 0.5) * box.width) / size[0], y: box.y + ((point.y + 0.5) * box.height) / size[1] };
}

// The pixels of a region of a window's canvas as the page shows it (the
// region in window pixels, the pixels at the canvas's scale).
export async function canvasPixels(page, windowIndex, x, y, w, h) {
  return page.evaluate(([i, x, y, w, h]) => {
    const c = document.querySelector(`canvas[data-window="${i}"]`);
    const px = Number(c.dataset.px) || 1;
    return Array.from(c.getContext('2d').getImageData(x * px, y * px, w * px, h * px).data);
  }, [windowIndex, x, y, w, h]);
}

export function sameArray(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}
