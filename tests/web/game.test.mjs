// The browser build played as a phone would: Debian's chromium, headless, 390 x 844 points at
// three pixels per point, touch only. Run by scripts/web-test on the test build (the page with
// its test hook); screenshots go to build/web-test-shots/. page.test.mjs has what the page
// does around the game: offline play, new versions, turns, the manifest and every screen size.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';

import { PHONE, canvasPicture, gameState, openPhonePage, tapBox, waitForMark, waitForState } from './support.mjs';
import {
  StatusPreview, closeClean, entry, leaderboardFile, leaderboardTotals, openGame, setTabHidden, shots, soundToggle,
  startGame, storageSettled, useBrowser, winLevel1,
} from './play.mjs';

const session = useBrowser();

test('without a GPU the page draws one pixel a point, with one every pixel the screen has', async () => {
  const context = await session.browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.goto(session.server.url);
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
  const context = await session.browser.newContext(PHONE);
  const page = await openPhonePage(context);
  // What the game asks the phone to buzz, in milliseconds.
  await page.addInitScript(() => {
    window.buzzes = [];
    Object.defineProperty(navigator, 'vibrate', { configurable: true, value: (ms) => { window.buzzes.push(ms); return true; } });
  });
  // Every pixel of the screen, whatever draws them: the pictures must be sharp.
  await page.goto(`${session.server.url}?density=device`);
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
  let { context, page, state } = await openGame(session);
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

test('on a wide screen the portrait game is centred, and the mouse, Escape and the back key play it', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await openPhonePage(context);
  await page.goto(session.server.url);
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
  await closeClean(context, page);
});

test('two tabs each win a level and switch the sound in turn: every total and the last setting survive', async () => {
  const context = await session.browser.newContext(PHONE);
  const first = await openPhonePage(context);
  const second = await openPhonePage(context);
  await first.goto(session.server.url);
  await second.goto(session.server.url);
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

test('a tab that finds the game open in another says so until its first touch; a reloaded tab does not', async () => {
  const context = await session.browser.newContext(PHONE);
  const first = await openPhonePage(context);
  await first.goto(session.server.url);
  await startGame(first);
  await first.reload();
  await startGame(first);
  await first.waitForTimeout(1500);
  assert.equal(await first.isVisible('#elsewhere'), false, 'a reload finds only its own old page');

  const second = await openPhonePage(context);
  await second.goto(session.server.url);
  await second.waitForSelector('#elsewhere', { state: 'visible', timeout: 5000 });
  assert.match(await second.textContent('#elsewhere'), /open in another tab/);
  await second.screenshot({ path: join(shots, 'second-tab-notice.png') });
  assert.equal(await first.isVisible('#elsewhere'), false);
  // The first touch takes the notice away and goes on to the game.
  const state = await startGame(second);
  assert.equal(await second.isVisible('#elsewhere'), false);
  assert.ok(entry(state, 'Challenge'));

  // Once the first tab closes, the second is the one open: a third tab is told so.
  await first.close();
  const third = await openPhonePage(context);
  await third.goto(session.server.url);
  await third.waitForSelector('#elsewhere', { state: 'visible', timeout: 5000 });
  await closeClean(context, second, third);
});

test('the back gesture leaves a level for the main menu, and leaves the page only from there; the screen stays awake in the level', async () => {
  const context = await session.browser.newContext(PHONE);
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
  const before = `${session.server.url}LICENSES.md`;
  await page.goto(before);
  await page.goto(session.server.url);
  let state = await startGame(page);
  assert.deepEqual(await page.evaluate(() => window.awake), [], 'the menu lets the screen sleep');
  await tapBox(page, state, entry(state, 'Challenge'));
  await waitForState(page, 'level 1', (s) => s.layer === 'GameScene');
  await page.waitForFunction(() => window.awake.join() === 'on');
  await page.goBack();
  state = await waitForState(page, 'the main menu after back', (s) => s.layer === 'GameMenu' && entry(s, 'Challenge'));
  await page.waitForFunction(() => window.awake.join() === 'on,off');
  assert.equal(page.url(), session.server.url, 'still on the game\'s page');
  // The practice chooser closes on back, and the game stays.
  await tapBox(page, state, entry(state, 'Practice'));
  await waitForState(page, 'the chooser', (s) => entry(s, 'Easy'));
  await page.goBack();
  await waitForState(page, 'the chooser closed', (s) => s.layer === 'GameMenu' && !entry(s, 'Easy'));
  assert.equal(page.url(), session.server.url);
  // At the main menu with nothing over it, back leaves.
  await Promise.all([page.waitForURL(before), page.goBack()]);
  await closeClean(context, page);
});

test('more games opens no second copy of the game: a panel says more are coming, and back closes it', async () => {
  const { context, page, state } = await openGame(session);
  await tapBox(page, state, entry(state, 'More games'));
  await waitForState(page, 'the notice', (s) => s.overlays.includes('NoticeOverlay'));
  await canvasPicture(page, join(shots, 'more-games-notice.png'));
  assert.equal(context.pages().length, 1, 'no tab was opened');
  await page.goBack();
  await waitForState(page, 'the notice closed', (s) => !s.overlays.includes('NoticeOverlay') && s.layer === 'GameMenu');
  assert.equal(page.url(), session.server.url, 'back closed the panel and stayed in the game');
  await closeClean(context, page);
});

test('with the browser\'s storage failing, a won level still puts its total on the list for the visit', async () => {
  let { context, page, state } = await openGame(session);
  await page.evaluate(() => {
    IDBFS.getDB = (name, callback) => callback(new Error('storage is gone'));
  });
  ({ state } = await winLevel1(page, state));
  await page.waitForFunction(() => Module.cardRecallStorage.pending === 0);
  assert.equal(leaderboardTotals(await leaderboardFile(page)), 1, 'the total is on the list');
  await tapBox(page, state, entry(state, 'Main menu'));
  state = await waitForState(page, 'the main menu', (s) => s.layer === 'GameMenu' && entry(s, 'High scores'));
  await tapBox(page, state, entry(state, 'High scores'));
  await waitForState(page, 'the leaderboard', (s) => s.overlays.includes('LeaderboardOverlay'));
  await closeClean(context, page);
});

test('the page speaks the language asked for: ?lang=de over the browser\'s own, the browser\'s without it', async () => {
  const context = await session.browser.newContext({ ...PHONE, locale: 'pl-PL' });
  const german = await openPhonePage(context);
  await german.goto(`${session.server.url}?lang=de`);
  await waitForMark(german, 'card-recall:tap-to-start');
  await german.touchscreen.tap(PHONE.viewport.width / 2, PHONE.viewport.height / 2);
  const state = await waitForState(german, 'the main menu in German',
    (s) => s.layer === 'GameMenu' && entry(s, 'Herausforderung'));
  assert.equal(state.language, 'de');
  assert.ok(entry(state, 'Spielanleitung'), JSON.stringify(state.items.map((item) => item.text)));
  await canvasPicture(german, join(shots, 'main-menu-de.png'));

  const polish = await openPhonePage(context);
  await polish.goto(session.server.url);
  await waitForMark(polish, 'card-recall:tap-to-start');
  await canvasPicture(polish, join(shots, 'tap-to-start-pl.png'));
  await polish.touchscreen.tap(PHONE.viewport.width / 2, PHONE.viewport.height / 2);
  const own = await waitForState(polish, 'the main menu in the browser\'s Polish',
    (s) => s.layer === 'GameMenu' && entry(s, 'Wyzwanie'));
  assert.equal(own.language, 'pl');
  await closeClean(context, german, polish);
});
