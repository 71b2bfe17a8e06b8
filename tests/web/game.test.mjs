// The browser build played as a phone would: Debian's chromium, headless, 390 x 844 points at
// three pixels per point, touch only. Run by scripts/web-test on the test build (the page with
// its test hook); screenshots go to build/web-test-shots/.

import assert from 'node:assert/strict';
import {
  cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, unlinkSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  PHONE, canvasPicture, gameState, keptForOffline, launchBrowser, openPhonePage, repository, servePage, tapBox, waitForMark,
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

// A new phone (or other device) with the game open at its main menu.
async function openGame(device = PHONE) {
  const context = await browser.newContext(device);
  const page = await openPhonePage(context);
  await page.goto(server.url);
  return { context, page, state: await startGame(page) };
}

// Every test ends the same way: the page said nothing was wrong.
async function closeClean(context, ...pages) {
  for (const page of pages) assert.deepEqual(page.errors, []);
  await context.close();
}

const entry = (state, text) => state.items.find((item) => item.text === text && item.enabled);
const soundToggle = (state) => state.items.find((item) => item.kind === 'MenuItemToggle');

// Resolves once every file the game replaced has reached the browser's storage.
async function storageSettled(page, writesBefore) {
  await page.waitForFunction((before) => {
    const s = Module.cardRecallStorage;
    return s.writes > before && s.pending === 0;
  }, writesBefore, { timeout: 10000 });
}

// From the main menu, the first challenge level played as a player who remembered the row, to
// its level-complete dialog; resolves to the state with the dialog up and the row's faces.
// Canvas pictures of the preview and of the first found card go where asked, and a picture of
// the whole page with the first found card too.
async function winLevel1(page, state, { previewShot, foundShot, pageShot } = {}) {
  await tapBox(page, state, entry(state, 'Challenge'));
  state = await waitForState(page, 'level 1 in preview',
    (s) => s.layer === 'GameScene' && s.status === StatusPreview && s.taskRow.length > 0 && s.grid.length > 0);
  assert.equal(state.grid.length, 6, 'level 1 is a 2 x 3 grid');
  if (previewShot) await canvasPicture(page, previewShot);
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

const leaderboardFile = (page) => page.evaluate(() => {
  try {
    return FS.readFile(`${Module.cardRecallStorage.folder}/Leaderboard.scores`, { encoding: 'utf8' });
  } catch {
    return '';
  }
});
const leaderboardTotals = (text) => text.split('\n').filter((line) => /^\d+ \d+ \d+$/.test(line)).length;

// What the page shows: the canvas' box in points and its pixel buffer.
const canvasBox = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas');
  const r = c.getBoundingClientRect();
  return { x: r.left, y: r.top, w: r.width, h: r.height, pixels: [c.width, c.height], density: Module.cardRecallPixelsPerPoint };
});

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
  await closeClean(context, page);
});

test('a phone plays level 1 by taps, feeling each found card, and the sound setting and the score survive a reload', async () => {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  // What the game asks the phone to buzz, in milliseconds.
  await page.addInitScript(() => {
    window.buzzes = [];
    Object.defineProperty(navigator, 'vibrate', { configurable: true, value: (ms) => { window.buzzes.push(ms); return true; } });
  });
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

  const won = await winLevel1(page, state, {
    previewShot: join(shots, '3-level-1-preview.png'), foundShot: join(shots, '4-level-1-found-card.png'),
  });
  state = won.state;
  const { taskRow } = won;
  const buzzes = await page.evaluate(() => window.buzzes);
  assert.equal(buzzes.length, taskRow.length, `one light buzz per found card: ${buzzes}`);
  assert.ok(buzzes.every((ms) => ms > 0 && ms <= 20), `found cards buzz lightly: ${buzzes}`);
  const complete = await canvasPicture(page, join(shots, '5-level-complete.png'));
  assert.ok(complete.colours > 30, `the dialog is drawn: ${JSON.stringify(complete)}`);

  const toggle = soundToggle(state);
  assert.ok(toggle, 'the dialog carries the sound toggle');
  const writes = await page.evaluate(() => Module.cardRecallStorage.writes);
  await tapBox(page, state, toggle);
  state = await waitForState(page, 'sound off', (s) => s.sound === false);
  const offLook = soundToggle(state).selected;
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', null, { timeout: 5000 });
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
  await closeClean(context, page);
});

test('hiding the tab pauses a level at once and rests the sound, and showing it again keeps the pause dialog', async () => {
  let { context, page, state } = await openGame();
  await tapBox(page, state, entry(state, 'Challenge'));
  state = await waitForState(page, 'level 1', (s) => s.layer === 'GameScene' && s.status === StatusPreview);

  await page.waitForFunction(() => Module.SDL2?.audioContext?.state === 'running', null, { timeout: 5000 });
  await setTabHidden(page, true);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', null, { timeout: 5000 });
  state = await gameState(page);
  assert.equal(state.paused, true, 'the director is paused before the tab is gone');
  assert.ok(entry(state, 'Continue'), 'the pause dialog is up');
  await setTabHidden(page, false);
  state = await waitForState(page, 'the game back', (s) => s.paused === false);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 });
  assert.ok(entry(state, 'Continue'), 'the game comes back paused');
  await closeClean(context, page);
});

test('on a wide screen the portrait game is centred, and the mouse and Escape play it', async () => {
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
  await page.keyboard.press('Escape');
  await waitForState(page, 'the main menu again', (s) => s.layer === 'GameMenu');
  // The main menu's back key ends the game; a page cannot close its tab, so a click starts
  // afresh.
  await page.keyboard.press('Escape');
  await waitForState(page, 'the game ended', (s) => s.layer === '');
  await Promise.all([page.waitForEvent('load'), page.mouse.click(640, 360)]);
  await waitForMark(page, 'card-recall:tap-to-start');
  await closeClean(context, page);
});

test('two tabs each win a level and switch the sound in turn: every total and the last setting survive', async () => {
  const context = await browser.newContext(PHONE);
  const first = await openPhonePage(context);
  const second = await openPhonePage(context);
  await first.goto(server.url);
  await second.goto(server.url);
  const menus = [await startGame(first), await startGame(second)];
  const pages = [first, second];

  // Each wins level 1 in turn; each score is stored before the other tab plays.
  for (const [i, page] of pages.entries()) {
    const writes = await page.evaluate(() => Module.cardRecallStorage.writes);
    await winLevel1(page, menus[i]);
    await storageSettled(page, writes);
  }
  // Then each switches the sound, in turn: off in the first, and off then on again in the
  // second, whose change is the last.
  for (const [page, times] of [[first, 1], [second, 2]]) {
    for (let n = 0; n < times; n += 1) {
      const state = await gameState(page);
      const writes = await page.evaluate(() => Module.cardRecallStorage.writes);
      await tapBox(page, state, soundToggle(state));
      await waitForState(page, 'the sound switched', (s) => s.sound !== state.sound);
      await storageSettled(page, writes);
    }
  }
  assert.equal((await gameState(second)).sound, true, 'the second tab switched the sound back on last');

  for (const page of pages) {
    await page.reload();
    const state = await startGame(page);
    assert.equal(state.sound, true, 'the last setting holds in every tab');
    assert.equal(leaderboardTotals(await leaderboardFile(page)), 2, 'both tabs\' totals are on the list');
    assert.deepEqual(page.errors, []);
  }
  await context.close();
});

test('after one visit the game starts and plays level 1 with the network off', async () => {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.goto(server.url);
  await startGame(page);
  await keptForOffline(page);
  await context.setOffline(true);
  await page.reload();
  let state = await startGame(page);
  ({ state } = await winLevel1(page, state));
  assert.ok(entry(state, 'Next level'), 'level 1 is won offline');
  await canvasPicture(page, join(shots, 'offline-level-complete.png'));
  await closeClean(context, page);
});

test('turning the phone re-fits the canvas at once and lays the game out again at the main menu', async () => {
  let { context, page, state } = await openGame();
  const sharp = (box) => box.pixels[0] === Math.round(box.w * box.density) && box.pixels[1] === Math.round(box.h * box.density);
  const settled = async (what, check) => {
    const end = Date.now() + 10000;
    for (;;) {
      const box = await canvasBox(page);
      const s = await gameState(page);
      if (check(box, s)) return { box, state: s };
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify({ box, win: s.win })}`);
      await page.waitForTimeout(50);
    }
  };

  // On its side at the main menu: a portrait column at full height, the hint beside it.
  await page.setViewportSize({ width: 844, height: 390 });
  let seen = await settled('the sideways main menu', (box, s) => box.h === 390 && s.win.h === 390 && s.layer === 'GameMenu');
  assert.ok(sharp(seen.box), `the pixel buffer is rebuilt for the new box: ${JSON.stringify(seen.box)}`);
  assert.deepEqual(seen.state.win, { w: 292, h: 390 }, 'laid out for a portrait column');
  assert.ok(await page.isVisible('#turn'), 'the hint to turn the phone is shown');
  await page.screenshot({ path: join(shots, 'rotate-1-sideways-menu.png') });
  // A level started there is laid out for the column: every card inside it.
  await tapBox(page, seen.state, entry(seen.state, 'Challenge'));
  state = await waitForState(page, 'a sideways level', (s) => s.layer === 'GameScene' && s.taskRow.length > 0);
  for (const card of [...state.grid, ...state.taskRow]) {
    assert.ok(card.x >= 0 && card.y >= 0 && card.x + card.w <= 292.5 && card.y + card.h <= 390.5,
      `a card inside the 292 x 390 column: ${JSON.stringify(card)}`);
  }
  await page.screenshot({ path: join(shots, 'rotate-1b-sideways-level.png') });
  await page.goBack();
  await waitForState(page, 'the sideways main menu again', (s) => s.layer === 'GameMenu' && entry(s, 'Challenge'));

  // Upright again: the whole screen.
  await page.setViewportSize({ width: 390, height: 844 });
  seen = await settled('the upright main menu', (box, s) => box.h === 844 && s.win.w === 390 && s.win.h === 844);
  assert.ok(sharp(seen.box), JSON.stringify(seen.box));
  assert.equal(seen.box.w, 390);
  assert.equal(await page.isVisible('#turn'), false);
  await page.screenshot({ path: join(shots, 'rotate-2-upright-menu.png') });

  // During a level the level keeps its layout, fitted sharp into the new shape, until it ends.
  state = seen.state;
  await tapBox(page, state, entry(state, 'Challenge'));
  await waitForState(page, 'level 1', (s) => s.layer === 'GameScene' && s.status === StatusPreview);
  await page.setViewportSize({ width: 844, height: 390 });
  seen = await settled('the level fitted sideways', (box) => box.h === 390);
  assert.ok(sharp(seen.box), JSON.stringify(seen.box));
  // Its points, to within the rounding of a box of whole points.
  assert.equal(seen.state.win.h, 844, 'the level keeps its layout');
  assert.ok(Math.abs(seen.state.win.w - 390) < 1, `the level keeps its layout: ${JSON.stringify(seen.state.win)}`);
  assert.equal(seen.state.layer, 'GameScene');
  await page.screenshot({ path: join(shots, 'rotate-3-sideways-level.png') });
  await page.setViewportSize({ width: 390, height: 844 });
  seen = await settled('the level upright again', (box) => box.h === 844 && box.w === 390);
  assert.ok(sharp(seen.box), JSON.stringify(seen.box));
  await page.screenshot({ path: join(shots, 'rotate-4-upright-level.png') });
  await closeClean(context, page);
});

test('the back gesture leaves a level for the main menu, and leaves the page only from there; the screen stays awake in the level', async () => {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  // What the page asks of the screen: 'on' for a wake lock taken, 'off' for one let go.
  await page.addInitScript(() => {
    window.awake = [];
    const wakeLock = {
      request: async () => {
        window.awake.push('on');
        const lock = new EventTarget();
        lock.release = async () => { window.awake.push('off'); lock.dispatchEvent(new Event('release')); };
        return lock;
      },
    };
    Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: wakeLock });
  });
  const before = `${server.url}LICENSES.md`;
  await page.goto(before);
  await page.goto(server.url);
  let state = await startGame(page);
  assert.deepEqual(await page.evaluate(() => window.awake), [], 'the menu lets the screen sleep');
  await tapBox(page, state, entry(state, 'Challenge'));
  await waitForState(page, 'level 1', (s) => s.layer === 'GameScene');
  await page.waitForFunction(() => window.awake.join() === 'on');
  await page.goBack();
  state = await waitForState(page, 'the main menu after back', (s) => s.layer === 'GameMenu' && entry(s, 'Challenge'));
  await page.waitForFunction(() => window.awake.join() === 'on,off');
  assert.equal(page.url(), server.url, 'still on the game\'s page');
  // The practice chooser closes on back, and the game stays.
  await tapBox(page, state, entry(state, 'Practice'));
  await waitForState(page, 'the chooser', (s) => entry(s, 'Easy'));
  await page.goBack();
  await waitForState(page, 'the chooser closed', (s) => s.layer === 'GameMenu' && !entry(s, 'Easy'));
  assert.equal(page.url(), server.url);
  // At the main menu with nothing over it, back leaves.
  await Promise.all([page.waitForURL(before), page.goBack()]);
  await closeClean(context, page);
});

test('the manifest names the game, portrait, and icons that exist at their sizes, one maskable', async () => {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.goto(server.url);
  const found = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const url = new URL(link.getAttribute('href'), document.baseURI);
    const manifest = await (await fetch(url)).json();
    const icons = [];
    for (const icon of manifest.icons) {
      const answer = await fetch(new URL(icon.src, url));
      const picture = await createImageBitmap(await answer.blob());
      icons.push({ ...icon, type: answer.headers.get('content-type'), real: `${picture.width}x${picture.height}` });
    }
    const touch = document.querySelector('link[rel="apple-touch-icon"]');
    const favicon = document.querySelector('link[rel="icon"]');
    const sizeOf = async (href) => {
      const picture = await createImageBitmap(await (await fetch(new URL(href, document.baseURI))).blob());
      return `${picture.width}x${picture.height}`;
    };
    return { manifest, icons, touch: await sizeOf(touch.getAttribute('href')), favicon: await sizeOf(favicon.getAttribute('href')) };
  });
  const { manifest, icons } = found;
  assert.equal(manifest.name, 'Card Recall');
  assert.ok(manifest.short_name);
  assert.ok(['standalone', 'fullscreen'].includes(manifest.display));
  assert.equal(manifest.orientation, 'portrait');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
  for (const icon of icons) {
    assert.equal(icon.real, icon.sizes, `${icon.src} is as large as it says`);
    assert.equal(icon.type, 'image/png');
  }
  for (const size of ['192x192', '512x512']) {
    assert.ok(icons.some((icon) => icon.sizes === size && (icon.purpose || 'any').includes('any')), `an icon of ${size}`);
  }
  assert.ok(icons.some((icon) => icon.purpose === 'maskable'), 'a maskable icon');
  assert.equal(found.touch, '180x180', 'the apple-touch-icon');
  assert.equal(found.favicon, '32x32', 'a real favicon');
  await closeClean(context, page);
});

// The screens a player meets, at the sizes phones and tablets come in, for people to look at.
const SIZES = [
  ['phone-390x844', PHONE],
  ['small-phone-320x568', { viewport: { width: 320, height: 568 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
  ['tablet-768x1024', { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
  ['phone-sideways-844x390', { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
];

test('every size shows the loading screen, the menu, level 1 and its dialog, with no console warning', async () => {
  for (const [name, device] of SIZES) {
    const context = await browser.newContext(device);
    const page = await openPhonePage(context);
    // The packed assets held back a moment, so that the loading screen can be seen.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route(/index\.[0-9a-f]+\.data$/, async (route) => { await held; await route.continue(); });
    await page.goto(server.url);
    await page.waitForSelector('#loading:not(.done)');
    await page.screenshot({ path: join(shots, `${name}-1-loading.png`) });
    release();
    await waitForMark(page, 'card-recall:tap-to-start');
    const box = await canvasBox(page);
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.w <= device.viewport.width + 0.5 &&
      box.y + box.h <= device.viewport.height + 0.5, `${name}: the canvas fits the screen: ${JSON.stringify(box)}`);
    assert.equal(box.h, device.viewport.height, `${name}: the game is as tall as the screen`);
    await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 2);
    let state = await waitForState(page, 'the main menu', (s) => s.layer === 'GameMenu' && entry(s, 'Challenge'));
    await page.waitForSelector('#loading.done');
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(shots, `${name}-2-main-menu.png`) });
    ({ state } = await winLevel1(page, state, { pageShot: join(shots, `${name}-3-level-1-in-play.png`) }));
    await page.screenshot({ path: join(shots, `${name}-4-level-complete.png`) });
    assert.deepEqual(page.errors, [], name);
    // Two warnings are not the game's: chromium's note on each screenshot this test reads back
    // from the GPU, and its deprecation of the ScriptProcessorNode that SDL 2.26's browser
    // audio plays through (the README says more).
    const ours = page.warnings.filter((text) => !/GPU stall due to ReadPixels/.test(text) &&
      !/^The ScriptProcessorNode is deprecated/.test(text));
    assert.deepEqual(ours, [], `${name}: a normal start warns of nothing`);
    await context.close();
  }
});

test('more games opens no second copy of the game: a panel says more are coming, and back closes it', async () => {
  const { context, page, state } = await openGame();
  await tapBox(page, state, entry(state, 'More games'));
  await waitForState(page, 'the notice', (s) => s.overlays.includes('NoticeOverlay'));
  await canvasPicture(page, join(shots, 'more-games-notice.png'));
  assert.equal(context.pages().length, 1, 'no tab was opened');
  await page.goBack();
  await waitForState(page, 'the notice closed', (s) => !s.overlays.includes('NoticeOverlay') && s.layer === 'GameMenu');
  assert.equal(page.url(), server.url, 'back closed the panel and stayed in the game');
  await closeClean(context, page);
});

test('a new version of the page replaces the old one on the next visit, and plays offline after it', async () => {
  // Two versions of the page, served from one path that is pointed at either: the second has
  // another service worker version (as a rebuilt page has) and says which it is.
  const base = mkdtempSync(join(tmpdir(), 'card-recall-versions-'));
  const versions = [join(base, 'one'), join(base, 'two')];
  for (const [i, folder] of versions.entries()) {
    cpSync(pageFolder, folder, { recursive: true });
    rmSync(join(folder, 'sw.js.gz'), { force: true });
    rmSync(join(folder, 'index.html.gz'), { force: true });
    const worker = join(folder, 'sw.js');
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const VERSION = "([0-9a-f]+)"/, `const VERSION = "$1-v${i + 1}"`));
    const html = join(folder, 'index.html');
    writeFileSync(html, readFileSync(html, 'utf8').replace('<title>Card Recall</title>', `<title>Card Recall</title><meta name="version" content="${i + 1}">`));
  }
  const served = join(base, 'served');
  symlinkSync(versions[0], served);
  const versioned = await servePage(served);
  try {
    const context = await browser.newContext(PHONE);
    let page = await openPhonePage(context);
    await page.goto(versioned.url);
    await startGame(page);
    await keptForOffline(page);
    const cacheNames = () => page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('card-recall-')));
    assert.equal((await cacheNames()).length, 1);

    // The second version is published; the next visit gets it.
    unlinkSync(served);
    symlinkSync(versions[1], served);
    await page.close();
    page = await openPhonePage(context);
    await page.goto(versioned.url);
    assert.equal(await page.getAttribute('meta[name="version"]', 'content'), '2', 'the new page is the one shown');
    await startGame(page);
    // Once no tab runs the old version, the new one takes over and the old copy is deleted.
    await page.close();
    page = await openPhonePage(context);
    await page.goto(versioned.url);
    await startGame(page);
    await page.waitForFunction(async () => {
      const names = (await caches.keys()).filter((n) => n.startsWith('card-recall-'));
      return names.length === 1 && names[0].endsWith('-v2');
    }, null, { timeout: 15000 });
    await context.setOffline(true);
    await page.reload();
    assert.equal(await page.getAttribute('meta[name="version"]', 'content'), '2');
    let state = await startGame(page);
    ({ state } = await winLevel1(page, state));
    assert.ok(entry(state, 'Next level'), 'the new version plays offline');
    await closeClean(context, page);
  } finally {
    versioned.stop();
    rmSync(base, { recursive: true, force: true });
  }
});
