// The README's picture of the browser cockpit: the default flight flown at
// the host's full pace for a while, then paused, photographed into
// docs/cockpit-browser.png.  node screenshot.mjs [SECONDS]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openCockpit, startServer } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const seconds = Number(process.argv[2] || 6);
const server = await startServer();
const browser = await launchBrowser();
const page = await openCockpit(browser.context, server.url);
await page.evaluate(() => { window.varnCockpit.control('pace max'); window.varnCockpit.control('script start'); });
await page.waitForTimeout(seconds * 1000);
await page.evaluate(() => window.varnCockpit.control('pause'));
await page.waitForTimeout(1500);
await page.screenshot({ path: path.resolve(here, '../../docs/cockpit-browser.png'), fullPage: true });
await browser.close();
await server.stop();
