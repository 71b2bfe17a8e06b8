// What the browser page does around the game, in Debian's chromium, headless: it plays offline
// after one visit, takes a new version on the next visit, follows every turn of the phone,
// names its icons in a manifest, and shows every screen at the sizes phones and tablets come
// in (screenshots in build/web-test-shots/). Run by scripts/web-test with game.test.mjs.

import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, symlinkSync, unlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { PHONE, canvasPicture, gameState, keptForOffline, openPhonePage, servePage, tapBox, waitForMark, waitForState } from './support.mjs';
import {
  StatusPreview, canvasBox, closeClean, entry, openGame, pageFolder, shots, startGame, useBrowser, winLevel, winLevel1,
} from './play.mjs';

const session = useBrowser();

test('after one visit the game starts and plays level 1 with the network off', async () => {
  const context = await session.browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.goto(session.server.url);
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

test('turning the phone re-fits the canvas at once and lays the game out again at the main menu and between levels', async () => {
  let { context, page, state } = await openGame(session);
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

  // The level ends sideways; the next one is laid out for the portrait column, sharp.
  ({ state } = await winLevel(page, seen.state));
  await tapBox(page, state, entry(state, 'Next level'));
  state = await waitForState(page, 'level 2 laid out for the column',
    (s) => s.layer === 'GameScene' && s.status === StatusPreview && s.win.h === 390 && s.taskRow.length > 0);
  assert.deepEqual(state.win, { w: 292, h: 390 }, 'the next level is laid out for the new shape');
  assert.equal(state.level, 2);
  for (const card of [...state.grid, ...state.taskRow]) {
    assert.ok(card.x >= 0 && card.y >= 0 && card.x + card.w <= 292.5 && card.y + card.h <= 390.5,
      `a card inside the 292 x 390 column: ${JSON.stringify(card)}`);
  }
  seen = await settled('the column level shown', (box) => box.h === 390 && box.w === 292);
  assert.ok(sharp(seen.box), JSON.stringify(seen.box));
  await page.screenshot({ path: join(shots, 'rotate-3b-sideways-next-level.png') });

  // Upright during level 2: it keeps the column's layout, fitted to the width, sharp; the main
  // menu it goes back to is laid out for the whole screen again.
  await page.setViewportSize({ width: 390, height: 844 });
  seen = await settled('the level upright again', (box) => box.w === 390 && box.h > 390);
  assert.ok(sharp(seen.box), JSON.stringify(seen.box));
  // Its points, to within the rounding of a box of whole points.
  assert.ok(Math.abs(seen.state.win.w - 292) < 1 && Math.abs(seen.state.win.h - 390) < 1,
    `the level keeps its layout: ${JSON.stringify(seen.state.win)}`);
  await page.screenshot({ path: join(shots, 'rotate-4-upright-level.png') });
  await page.goBack();
  seen = await settled('the upright main menu after the level',
    (box, s) => s.layer === 'GameMenu' && box.h === 844 && s.win.w === 390 && s.win.h === 844);
  assert.ok(sharp(seen.box), JSON.stringify(seen.box));
  await closeClean(context, page);
});

// A phone with a notch and a gesture bar, upright and on its side, as chromium's emulation of
// env(safe-area-inset-*) gives them: the canvas, and every entry and card in it, keep out of
// the insets, and the game is laid out for what is left.
test('the game keeps out of the notch and the gesture bar, upright and on its side', async () => {
  const cases = [
    ['upright', PHONE, { top: 47, right: 0, bottom: 34, left: 0 }, { w: 390, h: 763 }],
    ['sideways', { ...PHONE, viewport: { width: 844, height: 390 } }, { top: 0, right: 47, bottom: 21, left: 47 }, { w: 276, h: 369 }],
  ];
  for (const [name, device, insets, layout] of cases) {
    const context = await session.browser.newContext(device);
    const page = await openPhonePage(context);
    const cdp = await context.newCDPSession(page);
    const max = Object.fromEntries(Object.entries(insets).map(([side, px]) => [`${side}Max`, px]));
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { ...insets, ...max } });
    await page.goto(session.server.url);
    await waitForMark(page, 'card-recall:tap-to-start');
    const { width, height } = device.viewport;
    const safe = { x0: insets.left, y0: insets.top, x1: width - insets.right, y1: height - insets.bottom };
    const inside = (r, what) => assert.ok(r.x >= safe.x0 - 0.5 && r.y >= safe.y0 - 0.5 && r.x + r.w <= safe.x1 + 0.5 &&
      r.y + r.h <= safe.y1 + 0.5, `${name}: ${what} inside the safe area ${JSON.stringify(safe)}: ${JSON.stringify(r)}`);
    let box = await canvasBox(page);
    inside(box, 'the canvas');
    await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 2);
    let state = await waitForState(page, 'the main menu', (s) => s.layer === 'GameMenu' && entry(s, 'Challenge'));
    assert.deepEqual(state.win, layout, `${name}: laid out for the safe area`);
    box = await canvasBox(page);
    inside(box, 'the canvas');
    const onPage = (r) => ({ x: box.x + r.x * (box.w / state.win.w), y: box.y + r.y * (box.h / state.win.h),
      w: r.w * (box.w / state.win.w), h: r.h * (box.h / state.win.h) });
    for (const item of state.items.filter((i) => i.enabled && i.w > 0)) inside(onPage(item), `the entry ${item.text || item.kind}`);
    if (name === 'sideways') {
      inside(await page.evaluate(() => {
        const r = document.getElementById('turn').getBoundingClientRect();
        return { x: r.left, y: r.top, w: r.width, h: r.height };
      }), 'the hint to turn the phone');
    }
    await page.screenshot({ path: join(shots, `safe-area-${name}-menu.png`) });
    await tapBox(page, state, entry(state, 'Challenge'));
    state = await waitForState(page, 'level 1', (s) => s.layer === 'GameScene' && s.taskRow.length > 0 && s.grid.length > 0);
    for (const card of [...state.grid, ...state.taskRow]) inside(onPage(card), `the card ${card.face}`);
    await page.screenshot({ path: join(shots, `safe-area-${name}-level-1.png`) });
    if (name === 'upright') {
      // The gesture bar goes (the insets change with no resize): back at the main menu the game
      // takes the whole height.
      const none = { top: 0, topMax: 0, right: 0, rightMax: 0, bottom: 0, bottomMax: 0, left: 0, leftMax: 0 };
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: none });
      await page.goBack();
      state = await waitForState(page, 'the main menu on the whole screen', (s) => s.layer === 'GameMenu' && s.win.h === height);
      assert.equal((await canvasBox(page)).h, height);
    }
    await closeClean(context, page);
  }
});

test('the page says its own words in the game\'s language: the one asked for, else the browser\'s', async () => {
  for (const [query, locale, turn, caption] of [
    ['?lang=de', 'en-US', 'Dreh dein Handy hochkant', 'Wird geladen…'],
    ['?lang=pt', 'en-US', 'Coloque o celular na vertical', 'Carregando…'],
    ['', 'fr-FR', 'Tournez votre téléphone à la verticale', 'Chargement…'],
    ['', 'en-GB', 'Turn your phone upright', 'Loading…'],
  ]) {
    const context = await session.browser.newContext({ ...PHONE, locale });
    const page = await openPhonePage(context);
    await page.goto(`${session.server.url}${query}`);
    assert.equal(await page.textContent('#turn-text'), turn, `${query} ${locale}`);
    assert.equal(await page.textContent('#caption'), caption, `${query} ${locale}`);
    await closeClean(context, page);
  }
});

test('the manifest names the game, portrait, and icons that exist at their sizes, one maskable', async () => {
  const context = await session.browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.goto(session.server.url);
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

test('every size shows the loading screen, the menu, how to play, level 1 and its dialog, with no console warning', async () => {
  for (const [name, device] of SIZES) {
    const context = await session.browser.newContext(device);
    const page = await openPhonePage(context);
    // The packed assets held back a moment, so that the loading screen can be seen.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route(/index\.[0-9a-f]+\.data$/, async (route) => { await held; await route.continue(); });
    await page.goto(session.server.url);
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
    await page.waitForSelector('#loading.done', { state: 'attached' });
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(shots, `${name}-2-main-menu.png`) });
    await tapBox(page, state, entry(state, 'How to play'));
    await waitForState(page, 'the how-to-play panel', (s) => s.items.some((i) => i.kind.includes('MenuItemImage')) && !entry(s, 'Easy'));
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(shots, `${name}-5-how-to-play.png`) });
    await page.goBack();
    state = await waitForState(page, 'the panel closed', (s) => s.layer === 'GameMenu' && entry(s, 'Challenge') &&
      !s.items.some((i) => i.kind.includes('MenuItemImage')));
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
    const context = await session.browser.newContext(PHONE);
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

test('at every pixel of a dense screen, each turn rebuilds the canvas at three pixels a point', async () => {
  const context = await session.browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.goto(`${session.server.url}?density=device`);
  await startGame(page);
  for (const [width, height, box] of [[844, 390, [292, 390]], [390, 844, [390, 844]]]) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction((h) => document.getElementById('canvas').getBoundingClientRect().height === h, height);
    await waitForState(page, 'the main menu laid out again', (s) => s.win.h === box[1] && s.win.w === box[0]);
    const seen = await canvasBox(page);
    assert.deepEqual([seen.w, seen.h], box);
    assert.deepEqual(seen.pixels, [box[0] * 3, box[1] * 3], `the canvas' own pixels at ${width} x ${height}`);
  }
  await closeClean(context, page);
});
