// The layout editor in chromium: serve --panel FILE --edit, a gauge dragged
// to a new place in the page, shown there live, and saved: the panel file
// differs from the original in that gauge's line only.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openCockpit, screenPoint, startServer, waitInPage } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const FIXTURE = path.resolve(here, '../fixtures/designer/panel.cfg');

describe('the layout editor', () => {
  let server, browser, folder, panel;
  before(async () => {
    folder = mkdtempSync(path.join(tmpdir(), 'varn-editor-'));
    panel = path.join(folder, 'panel.cfg');
    copyFileSync(FIXTURE, panel);
    server = await startServer(['--panel', panel, '--edit']);
    browser = await launchBrowser();
  });
  after(async () => {
    await browser.close();
    const end = await server.stop();
    rmSync(folder, { recursive: true, force: true });
    assert.equal(end.code, 0, 'serve ends cleanly on SIGTERM: ' + server.stderr());
  });

  test('a gauge dragged in the page moves live and is saved in its line alone', async () => {
    const original = readFileSync(panel, 'latin1');
    const page = await openCockpit(browser.context, server.url);
    await waitInPage(page, 'the editor offered', () => document.body.dataset.edit === 'ready');
    await page.click('#edit-mode');
    // The Clock (main panel, 900,700, 69 x 69) dragged 20 left and 10 up.
    const clock = await page.evaluate(() => window.varnCockpit.gauges().findIndex((g) => g.name === 'Clock'));
    const g = await page.evaluate((i) => window.varnCockpit.gauges()[i], clock);
    const from = await screenPoint(page, { window: g.window, x: g.x + 30, y: g.y + 30 });
    const to = await screenPoint(page, { window: g.window, x: g.x + 10, y: g.y + 20 });
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2);
    await page.mouse.move(to.x, to.y);
    await page.mouse.up();
    // Live: the page's next hello places it there.
    await waitInPage(page, 'the Clock shown at 880,690', () => (document.body.dataset.editGauges || '').includes('Clock@880,690,69,69'));
    await page.click('#edit-save');
    await waitInPage(page, 'the saved diff shown', () => (document.body.dataset.editReply || '').includes('+26:'));
    const reply = await page.evaluate(() => document.body.dataset.editReply);
    assert.equal(reply,
      '-26: gauge10=VARN!Clock, 900, 700, 69, 69    ; runs past the bottom edge\n' +
      '+26: gauge10=VARN!Clock, 880, 690, 69, 69    ; runs past the bottom edge\n');
    const saved = readFileSync(panel, 'latin1');
    const before = original.split('\n'), now = saved.split('\n');
    assert.equal(now.length, before.length);
    const differ = now.map((l, i) => (l === before[i] ? -1 : i)).filter((i) => i >= 0);
    assert.deepEqual(differ, [25], 'line 26 alone differs');
    assert.equal(now[25], 'gauge10=VARN!Clock, 880, 690, 69, 69    ; runs past the bottom edge\r');
    assert.equal(readFileSync(panel + '.bak', 'latin1'), original, 'the old file kept beside it');
    await page.close();
  });
});
