// The browser build's figures, measured in Debian's chromium as a phone; see bench/web/run.
// Prints each figure beside its goal. Never fails on a figure: these machines are shared and
// noisy, so a slow run is a reading, not a verdict.

import { join } from 'node:path';

import {
  PHONE, gameState, launchBrowser, openPhonePage, repository, servePage, tapBox, waitForMark, waitForState,
} from '../../tests/web/support.mjs';

const runs = Number(process.env.WEB_BENCH_RUNS || 5);
const pageFolder = process.env.CARD_RECALL_WEB_PAGE || join(repository, 'build', 'web-test');
const GOALS = { firstMenuMs: 1500, downloadBytes: 4e6, frameMs: 8 };

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.ceil(p * sorted.length) - 1)] : NaN;
};
const ms = (value) => `${value.toFixed(1)} ms`;

// One cold load: a new browser context has no cache, and the server forbids caching anyway.
async function loadOnce(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.addInitScript(() => {
    document.addEventListener('touchstart', (e) => { window.firstTouchAt ??= e.timeStamp; }, true);
  });
  await page.goto(url);
  await waitForMark(page, 'card-recall:tap-to-start');
  await page.touchscreen.tap(PHONE.viewport.width / 2, PHONE.viewport.height / 2);
  await waitForMark(page, 'card-recall:first-game-frame');
  const times = await page.evaluate(() => {
    const mark = (name) => performance.getEntriesByName(name)[0].startTime;
    const ours = performance.getEntriesByType('resource').filter((r) => /\/index\.(js|wasm|data)$/.test(r.name));
    const navigation = performance.getEntriesByType('navigation')[0];
    return {
      tapFrame: mark('card-recall:tap-to-start'),
      touch: window.firstTouchAt,
      gameFrame: mark('card-recall:first-game-frame'),
      bytes: ours.reduce((sum, r) => sum + r.transferSize, navigation.transferSize),
      files: ours.map((r) => `${r.name.replace(/.*\//, '')} ${r.encodedBodySize}`),
    };
  });
  const state = await gameState(page);
  await context.close();
  return { ...times, layer: state.layer, errors: page.errors };
}

// The largest challenge level (0-based id 11, 5 x 6 cards and a task row of 8) from its
// preview through the first touch, which turns the task row down and the whole grid up: the
// page's own time per frame (the director's frame, drawing included) and the intervals between
// animation frames, which show whether the browser kept up.
async function largestLevelFrames(browser, url, { query = '', finish } = {}) {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.goto(`${url}${query}`);
  if (finish) await page.evaluate(() => { Module.cardRecallFinishFrames = true; });
  await waitForMark(page, 'card-recall:tap-to-start');
  await page.touchscreen.tap(195, 422);
  let state = await waitForState(page, 'the main menu', (s) => s.layer === 'GameMenu' && s.items.some((i) => i.text === 'Challenge'));
  await tapBox(page, state, state.items.find((i) => i.text === 'Challenge'));
  await waitForState(page, 'level 1', (s) => s.layer === 'GameScene');
  await page.evaluate(() => Module.ccall('card_recall_test_start_level', 'number', ['number'], [11]));
  state = await waitForState(page, 'the largest level in preview', (s) => s.status === 0 && s.grid.length === 30);
  await page.waitForTimeout(500);
  const gpu = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'no WebGL';
  });
  await page.evaluate(() => {
    window.intervals = [];
    window.recording = true;
    let last = performance.now();
    const frame = (now) => {
      window.intervals.push(now - last);
      last = now;
      if (window.recording) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    Module.ccall('card_recall_test_clear_frames', null, [], []);
  });
  await page.touchscreen.tap(195, 12);
  state = await waitForState(page, 'the grid face up', (s) => s.status === 2 && s.grid.every((c) => c.up && !c.turning));
  const intervals = await page.evaluate(() => { window.recording = false; return window.intervals.slice(1); });
  const pixels = await page.evaluate(() => `${Module.canvas.width} x ${Module.canvas.height}`);
  await context.close();
  return { gpu, pixels, frames: state.frameMs, intervals, errors: page.errors };
}

function reportFrames(label, result) {
  const { frames, intervals } = result;
  console.log(`  ${label}: ${frames.length} frames from the first touch until the grid is up; ` +
    `page time per frame median ${ms(median(frames))}, 95th percentile ${ms(percentile(frames, 0.95))}, ` +
    `worst ${ms(Math.max(...frames))} (goal under ${GOALS.frameMs} ms); ` +
    `animation-frame interval median ${ms(median(intervals))}, worst ${ms(Math.max(...intervals))}`);
}

async function main() {
  const server = await servePage(pageFolder);
  const browser = await launchBrowser();
  try {
    console.log(`Card Recall in the browser: ${runs} cold loads of ${server.url} in ${browser.version()}`);
    const loads = [];
    for (let i = 0; i < runs; i += 1) loads.push(await loadOnce(browser, server.url));
    const first = loads[0];
    const toTapFrame = loads.map((l) => l.tapFrame);
    const tapToGame = loads.map((l) => l.gameFrame - l.touch);
    const total = loads.map((l) => l.tapFrame + (l.gameFrame - l.touch));
    console.log(`  first screen after the tap: ${first.layer}`);
    console.log(`  navigation to the tap-to-start frame: median ${ms(median(toTapFrame))}`);
    console.log(`  tap to the first drawn menu frame:    median ${ms(median(tapToGame))}`);
    console.log(`  navigation to the first menu frame, tapping at once: median ${ms(median(total))}, ` +
      `worst ${ms(Math.max(...total))} (goal under ${GOALS.firstMenuMs} ms)`);
    console.log(`  downloaded: ${first.bytes} bytes gzipped (goal under ${GOALS.downloadBytes} bytes); ` +
      `${first.files.join(', ')}`);
    // The page as it ships, then with every frame waited for until drawn, so that its time
    // includes the rasteriser's work, as it ships and with the alternatives it offers.
    const shipped = await largestLevelFrames(browser, server.url);
    console.log(`  WebGL renderer: ${shipped.gpu}`);
    reportFrames(`largest level as shipped (WebGL, ${shipped.pixels} pixels)`, shipped);
    const readings = [shipped];
    for (const [label, query] of [['as shipped', ''], ['every pixel of the screen (?density=device)', '?density=device'],
      ['SDL\'s software renderer (?renderer=software)', '?renderer=software']]) {
      const result = await largestLevelFrames(browser, server.url, { query, finish: true });
      readings.push(result);
      reportFrames(`largest level, ${label}, ${result.pixels} pixels, each frame waited for until drawn`, result);
    }
    const errors = [...loads, ...readings].flatMap((l) => l.errors);
    if (errors.length) console.log(`  page errors: ${errors.join(' | ')}`);
  } finally {
    await browser.close();
    server.stop();
  }
}

await main();
