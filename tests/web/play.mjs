// What the browser tests share about playing the game: one browser and one served page per
// test file, the game opened at its main menu, level 1 won as a player who remembered the row,
// and what the page keeps (its storage, its canvas' box).

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before } from 'node:test';

import {
  PHONE, canvasPicture, launchBrowser, openPhonePage, repository, servePage, tapBox, waitForMark, waitForState,
} from './support.mjs';

export const pageFolder = process.env.CARD_RECALL_WEB_PAGE || join(repository, 'build', 'web-test');
export const shots = process.env.CARD_RECALL_WEB_SHOTS || join(repository, 'build', 'web-test-shots');

// The served page and the browser of one test file, started before its tests and stopped after.
export function useBrowser() {
  const session = {};
  before(async () => {
    mkdirSync(shots, { recursive: true });
    session.server = await servePage(pageFolder);
    session.browser = await launchBrowser();
  });
  after(async () => {
    await session.browser?.close();
    session.server?.stop();
  });
  return session;
}

export const StatusPreview = 0;
export const StatusPlaying = 2;

export async function startGame(page) {
  await waitForMark(page, 'card-recall:tap-to-start');
  await page.touchscreen.tap(PHONE.viewport.width / 2, PHONE.viewport.height / 2);
  await waitForMark(page, 'card-recall:first-game-frame');
  return waitForState(page, 'the main menu', (s) => s.layer === 'GameMenu' && entry(s, 'Challenge'));
}

// A new phone (or other device) with the game open at its main menu.
export async function openGame(session, device = PHONE) {
  const context = await session.browser.newContext(device);
  const page = await openPhonePage(context);
  await page.goto(session.server.url);
  return { context, page, state: await startGame(page) };
}

// Every test ends the same way: the page said nothing was wrong.
export async function closeClean(context, ...pages) {
  for (const page of pages) assert.deepEqual(page.errors, []);
  await context.close();
}

export const entry = (state, text) => state.items.find((item) => item.text === text && item.enabled);
export const soundToggle = (state) => state.items.find((item) => item.kind === 'MenuItemToggle');

// Resolves once every file the game replaced has reached the browser's storage.
export async function storageSettled(page, writesBefore) {
  await page.waitForFunction((before) => {
    const s = Module.cardRecallStorage;
    return s.writes > before && s.pending === 0;
  }, writesBefore, { timeout: 10000 });
}

// From the main menu, the first challenge level played as a player who remembered the row, to
// its level-complete dialog; resolves to the state with the dialog up and the row's faces.
// Canvas pictures of the preview and of the first found card go where asked, and a picture of
// the whole page with the first found card too.
export async function winLevel1(page, state, { previewShot, foundShot, pageShot } = {}) {
  await tapBox(page, state, entry(state, 'Challenge'));
  state = await waitForState(page, 'level 1 in preview',
    (s) => s.layer === 'GameScene' && s.status === StatusPreview && s.taskRow.length > 0 && s.grid.length > 0);
  assert.equal(state.grid.length, 6, 'level 1 is a 2 x 3 grid');
  if (previewShot) await canvasPicture(page, previewShot);
  return winLevel(page, state, { foundShot, pageShot });
}

// The level in preview played as a player who remembered the row, to its level-complete dialog.
export async function winLevel(page, state, { foundShot, pageShot } = {}) {
  const taskRow = state.taskRow.map((card) => card.face);
  // The first touch starts play wherever it lies: here the top bar, between level and clock.
  await tapBox(page, state, { x: state.win.w / 2 - 1, y: 2, w: 2, h: 2 });
  state = await waitForState(page, 'play', (s) => s.status === StatusPlaying && s.grid.every((c) => c.up && !c.turning));
  // Each task card in order; a face that appears twice in the grid may be either card.
  const found = new Set();
  for (const [i, face] of taskRow.entries()) {
    const index = state.grid.findIndex((card, n) => card.face === face && !found.has(n));
    assert.notEqual(index, -1, `the grid holds ${face}`);
    found.add(index);
    await tapBox(page, state, state.grid[index]);
    state = await waitForState(page, `task card ${i + 1} found`,
      (s) => s.taskRow[i].up && !s.taskRow[i].turning && s.status === StatusPlaying);
    if (i === 0 && foundShot) await canvasPicture(page, foundShot);
    if (i === 0 && pageShot) await page.screenshot({ path: pageShot });
  }
  state = await waitForState(page, 'the level-complete dialog', (s) => entry(s, 'Next level'));
  return { state, taskRow };
}

export const leaderboardFile = (page) => page.evaluate(() => {
  try {
    return FS.readFile(`${Module.cardRecallStorage.folder}/Leaderboard.scores`, { encoding: 'utf8' });
  } catch {
    return '';
  }
});
export const leaderboardTotals = (text) => text.split('\n').filter((line) => /^\d+ \d+ \d+$/.test(line)).length;

// What the page shows: the canvas' box in points and its pixel buffer.
export const canvasBox = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas');
  const r = c.getBoundingClientRect();
  return { x: r.left, y: r.top, w: r.width, h: r.height, pixels: [c.width, c.height], density: Module.cardRecallPixelsPerPoint };
});

// A hidden or shown tab, as the browser tells a page.
export async function setTabHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}
