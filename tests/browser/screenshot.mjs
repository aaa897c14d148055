// The README's pictures of the browser cockpit: the default flight flown at
// the host's full pace for a while, then paused, photographed into
// docs/cockpit-browser.png (the whole panel on a 1600x1000 screen) and
// docs/cockpit-tablet.png (the pedestal alone on a 1024x768 tablet at a
// device pixel ratio of 2, as /window/Pedestal shows it: 2048x1536 pixels).
// node screenshot.mjs [SECONDS]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from './harness.mjs';
import { launchDevices } from './tablet-harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const seconds = Number(process.argv[2] || 6);
const server = await startServer();
const devices = await launchDevices();
const page = await devices.open(server.url, { width: 1600, height: 1000 });
await page.evaluate(() => { window.varnCockpit.control('pace max'); window.varnCockpit.control('script start'); });
await page.waitForFunction((s) => Number(document.body.dataset.cycle) > s * 18 * 16, seconds, { timeout: 120000 });
await page.evaluate(() => window.varnCockpit.control('pause'));
await page.waitForFunction(() => document.body.dataset.paused === 'true');
const paused = (await (await fetch(server.base + '/api/state')).json()).cycle;
await page.waitForFunction((c) => Number(document.body.dataset.cycle) === c, paused);
await page.screenshot({ path: path.resolve(here, '../../docs/cockpit-browser.png') });
const tablet = await devices.open(server.base + '/window/Pedestal', { width: 1024, height: 768, touch: true, scale: 2 });
await tablet.screenshot({ path: path.resolve(here, '../../docs/cockpit-tablet.png') });
await devices.close();
await server.stop();
