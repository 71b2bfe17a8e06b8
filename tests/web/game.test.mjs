// The browser build played as a phone would: Debian's chromium, headless, 390 x 844 points at
// three pixels per point, touch only. Run by scripts/web-test on the test build (the page with
// its test hook); screenshots go to build/web-test-shots/.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  PHONE, canvasPicture, gameState, launchBrowser, openPhonePage, repository, servePage, tapBox, waitForMark,
  waitForState,
} from './support.mjs';

const pageFolder = process.env.CARD_RECALL_WEB_PAGE || join(repository, 'build', 'web-test');
const shots = process.env.CARD_RECALL_WEB_SHOTS || join(repository, 'build', 'web-test-shots');

let server;
let browser;

before(async () => {
  mkdirSync(shots, { recursive: true });
  server = await servePage(pageFolder);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

async function startGame(page) {
  await page.goto(server.url);
  await waitForMark(page, 'card-recall:tap-to-start');
  await page.touchscreen.tap(PHONE.viewport.width / 2, PHONE.viewport.height / 2);
  await waitForMark(page, 'card-recall:first-game-frame');
}

test('the page waits for a tap, then runs the game sharp on a dense screen', async () => {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.goto(server.url);
  await waitForMark(page, 'card-recall:tap-to-start');

  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { pixels: [c.width, c.height], points: [r.width, r.height] };
  });
  assert.deepEqual(canvas, { pixels: [1170, 2532], points: [390, 844] }, 'the whole screen, 3 pixels a point');
  const tapFrame = await canvasPicture(page, join(shots, '1-tap-to-start.png'));
  assert.ok(tapFrame.colours > 30 && tapFrame.varied > 0.3, `the tap-to-start frame is drawn: ${JSON.stringify(tapFrame)}`);
  // Nothing of the game runs before the tap: no sound can have been refused yet.
  await page.waitForTimeout(300);
  assert.equal((await gameState(page)).drawnFrames, 0);

  await page.touchscreen.tap(195, 422);
  await waitForMark(page, 'card-recall:first-game-frame');
  const state = await waitForState(page, 'the first scene', (s) => s.layer !== '' && s.drawnFrames > 0);
  assert.deepEqual(state.win, { w: 390, h: 844 }, 'the game measures the screen in points');
  assert.equal(await page.evaluate(() => Module.cardRecallStorage.readable), true, 'the saved folder was read');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a wide screen shows the portrait game centred', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await openPhonePage(context);
  await page.goto(server.url);
  await waitForMark(page, 'card-recall:tap-to-start');
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  assert.deepEqual(box, { left: (1280 - 540) / 2, top: 0, width: 540, height: 720 });
  assert.deepEqual(page.errors, []);
  await context.close();
});
