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

const StatusPreview = 0;
const StatusPlaying = 2;

async function startGame(page) {
  await waitForMark(page, 'card-recall:tap-to-start');
  await page.touchscreen.tap(PHONE.viewport.width / 2, PHONE.viewport.height / 2);
  await waitForMark(page, 'card-recall:first-game-frame');
  return waitForState(page, 'the main menu', (s) => s.layer === 'GameMenu' && entry(s, 'Challenge'));
}

const entry = (state, text) => state.items.find((item) => item.text === text && item.enabled);
const soundToggle = (state) => state.items.find((item) => item.kind === 'MenuItemToggle');

// Resolves once every file the game replaced has reached the browser's storage.
async function storageSettled(page, writesBefore) {
  await page.waitForFunction((before) => {
    const s = Module.cardRecallStorage;
    return s.writes > before && !s.writing && !s.again;
  }, writesBefore, { timeout: 10000 });
}

// A hidden or shown tab, as the browser tells a page.
async function setTabHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('without a GPU the page draws one pixel a point, with one every pixel the screen has', async () => {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.goto(server.url);
  await waitForMark(page, 'card-recall:tap-to-start');
  const found = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl');
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const c = document.getElementById('canvas');
    return { renderer: String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)), pixels: [c.width, c.height] };
  });
  const software = /SwiftShader|llvmpipe|softpipe|software/i.test(found.renderer);
  assert.deepEqual(found.pixels, software ? [390, 844] : [1170, 2532], found.renderer);
  await page.touchscreen.tap(195, 422);
  const state = await waitForState(page, 'the main menu', (s) => s.layer === 'GameMenu');
  assert.deepEqual(state.win, { w: 390, h: 844 }, 'points stay points whatever the pixels');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a phone plays level 1 by taps, and the sound setting and the score survive a reload', async () => {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  // Every pixel of the screen, whatever draws them: the pictures must be sharp.
  await page.goto(`${server.url}?density=device`);
  await waitForMark(page, 'card-recall:tap-to-start');

  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { pixels: [c.width, c.height], points: [r.width, r.height] };
  });
  assert.deepEqual(canvas, { pixels: [1170, 2532], points: [390, 844] }, 'the whole screen, 3 pixels a point');
  const tapFrame = await canvasPicture(page, join(shots, '1-tap-to-start.png'));
  assert.ok(tapFrame.colours > 30 && tapFrame.varied > 0.3, `the tap-to-start frame is drawn: ${JSON.stringify(tapFrame)}`);
  // Nothing of the game runs before the tap, so no sound can have been refused yet.
  await page.waitForTimeout(300);
  assert.equal((await gameState(page)).drawnFrames, 0);

  let state = await startGame(page);
  assert.deepEqual(state.win, { w: 390, h: 844 }, 'the game measures the screen in points');
  assert.equal(state.sound, true, 'sound is on at the first start');
  const menu = await canvasPicture(page, join(shots, '2-main-menu.png'));
  assert.ok(menu.colours > 30 && menu.varied > 0.3, `the main menu is drawn: ${JSON.stringify(menu)}`);
  assert.equal(await page.evaluate(() => Module.SDL2?.audioContext?.state), 'running', 'the tap unlocked sound');

  await tapBox(page, state, entry(state, 'Challenge'));
  state = await waitForState(page, 'level 1 in preview',
    (s) => s.layer === 'GameScene' && s.status === StatusPreview && s.taskRow.length > 0 && s.grid.length > 0);
  assert.equal(state.grid.length, 6, 'level 1 is a 2 x 3 grid');
  await canvasPicture(page, join(shots, '3-level-1-preview.png'));
  const taskRow = state.taskRow.map((card) => card.face);

  // The first touch starts play wherever it lies: here the top bar, between level and clock.
  await page.touchscreen.tap(195, 12);
  state = await waitForState(page, 'play', (s) => s.status === StatusPlaying && s.grid.every((c) => c.up && !c.turning));

  // Each task card in order, as a player who remembered the row; a face that appears twice in
  // the grid may be either card.
  const found = new Set();
  for (const [i, face] of taskRow.entries()) {
    const index = state.grid.findIndex((card, n) => card.face === face && !found.has(n));
    assert.notEqual(index, -1, `the grid holds ${face}`);
    found.add(index);
    await tapBox(page, state, state.grid[index]);
    state = await waitForState(page, `task card ${i + 1} found`,
      (s) => s.taskRow[i].up && !s.taskRow[i].turning && s.status === StatusPlaying);
    if (i === 0) await canvasPicture(page, join(shots, '4-level-1-found-card.png'));
  }
  state = await waitForState(page, 'the level-complete dialog', (s) => entry(s, 'Next level'));
  const complete = await canvasPicture(page, join(shots, '5-level-complete.png'));
  assert.ok(complete.colours > 30, `the dialog is drawn: ${JSON.stringify(complete)}`);

  const toggle = soundToggle(state);
  assert.ok(toggle, 'the dialog carries the sound toggle');
  const writes = await page.evaluate(() => Module.cardRecallStorage.writes);
  await tapBox(page, state, toggle);
  state = await waitForState(page, 'sound off', (s) => s.sound === false);
  const offLook = soundToggle(state).selected;
  assert.notEqual(offLook, toggle.selected, 'the toggle shows the change');
  await storageSettled(page, writes);

  await page.reload();
  state = await startGame(page);
  assert.equal(state.sound, false, 'the sound setting survived the reload');
  assert.equal(soundToggle(state).selected, offLook, 'and the toggle shows it');
  const board = await page.evaluate(() => FS.readFile(`${Module.cardRecallStorage.folder}/Leaderboard.scores`, { encoding: 'utf8' }));
  assert.match(board, /^card-recall-leaderboard 1\nlast \d+\n\d+ [1-9]\d* \d+\n/, 'the level\'s score survived too');
  await tapBox(page, state, entry(state, 'High scores'));
  await waitForState(page, 'the leaderboard', (s) => s.overlays.includes('LeaderboardOverlay'));
  await canvasPicture(page, join(shots, '6-high-scores.png'));
  await page.touchscreen.tap(195, 422);
  await waitForState(page, 'the leaderboard closed', (s) => !s.overlays.includes('LeaderboardOverlay'));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('hiding the tab pauses a level at once, and showing it again keeps the pause dialog', async () => {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.goto(server.url);
  let state = await startGame(page);
  await tapBox(page, state, entry(state, 'Challenge'));
  state = await waitForState(page, 'level 1', (s) => s.layer === 'GameScene' && s.status === StatusPreview);

  await setTabHidden(page, true);
  state = await gameState(page);
  assert.equal(state.paused, true, 'the director is paused before the tab is gone');
  assert.ok(entry(state, 'Continue'), 'the pause dialog is up');
  await setTabHidden(page, false);
  state = await waitForState(page, 'the game back', (s) => s.paused === false);
  assert.ok(entry(state, 'Continue'), 'the game comes back paused');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('on a wide screen the portrait game is centred, and the mouse, Escape and the back key play it', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await openPhonePage(context);
  await page.goto(server.url);
  await waitForMark(page, 'card-recall:tap-to-start');
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  assert.deepEqual(box, { left: (1280 - 540) / 2, top: 0, width: 540, height: 720 });

  await page.mouse.click(640, 360);
  let state = await waitForState(page, 'the main menu', (s) => s.layer === 'GameMenu' && entry(s, 'Challenge'));
  const challenge = entry(state, 'Challenge');
  const scale = box.width / state.win.w;
  await page.mouse.click(box.left + (challenge.x + challenge.w / 2) * scale, box.top + (challenge.y + challenge.h / 2) * scale);
  await waitForState(page, 'level 1', (s) => s.layer === 'GameScene');
  // Escape pauses the level and continues it; the back key (Backspace) leaves it.
  await page.keyboard.press('Escape');
  await waitForState(page, 'the pause dialog', (s) => s.layer === 'GameScene' && entry(s, 'Continue'));
  await page.keyboard.press('Escape');
  await waitForState(page, 'the level again', (s) => s.layer === 'GameScene' && !entry(s, 'Continue'));
  await page.keyboard.press('Backspace');
  await waitForState(page, 'the main menu again', (s) => s.layer === 'GameMenu');
  // At the main menu Escape asks first and a second press ends the game; a page cannot close
  // its tab, so a click starts afresh.
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  await waitForState(page, 'the game ended', (s) => s.layer === '');
  await Promise.all([page.waitForEvent('load'), page.mouse.click(640, 360)]);
  await waitForMark(page, 'card-recall:tap-to-start');
  assert.deepEqual(page.errors, []);
  await context.close();
});
