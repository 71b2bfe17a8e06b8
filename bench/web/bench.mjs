// The browser build's figures, measured in Debian's chromium as a phone; see bench/web/run.
// Prints each figure beside its goal. Never fails on a figure: these machines are shared and
// noisy, so a slow run is a reading, not a verdict.

import { join } from 'node:path';

import {
  PHONE, gameState, keptForOffline, launchBrowser, openPhonePage, repository, servePage, tapBox, waitForMark, waitForState,
} from '../../tests/web/support.mjs';

const runs = Number(process.env.WEB_BENCH_RUNS || 5);
const pageFolder = process.env.CARD_RECALL_WEB_PAGE || join(repository, 'build', 'web-test');
const GOALS = { coldMs: 2500, returnMs: 1000, returnBytes: 10e3, offlineMs: 1000, downloadBytes: 4e6, frameMs: 8 };
// A phone on 4G: 9 Mbit/s both ways, 85 ms of latency, a CPU four times slower than this one's.
const LINK = { offline: false, latency: 85, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 };
const CPU_SLOWDOWN = 4;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.ceil(p * sorted.length) - 1)] : NaN;
};
const ms = (value) => `${value.toFixed(1)} ms`;

async function throttle(page, { network = true, cpu = true } = {}) {
  const cdp = await page.context().newCDPSession(page);
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', LINK);
  }
  if (cpu) await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
  return cdp;
}

// Bytes that crossed the network while `during` ran, the service worker's own fetches included;
// what the service worker answered from its cache crossed nothing.
async function countBytes(context, during) {
  const seen = [];
  const listener = (response) => { if (!response.fromServiceWorker()) seen.push(response); };
  context.on('response', listener);
  try {
    await during();
  } finally {
    context.off('response', listener);
  }
  let bytes = 0;
  for (const response of seen) {
    try {
      const sizes = await response.request().sizes();
      bytes += sizes.responseBodySize + sizes.responseHeadersSize;
    } catch {
      // a response the browser dropped with its page
    }
  }
  return bytes;
}

// From navigation to the first drawn menu frame, tapping as soon as the page asks: the
// tap-to-start frame plus tap-to-menu.
async function toFirstMenu(page) {
  await page.addInitScript(() => {
    document.addEventListener('touchstart', (e) => { window.firstTouchAt ??= e.timeStamp; }, true);
  });
  await waitForMark(page, 'card-recall:tap-to-start', 60000);
  await page.touchscreen.tap(PHONE.viewport.width / 2, PHONE.viewport.height / 2);
  await waitForMark(page, 'card-recall:first-game-frame', 60000);
  const times = await page.evaluate(() => {
    const mark = (name) => performance.getEntriesByName(name)[0].startTime;
    return { tapFrame: mark('card-recall:tap-to-start'), touch: window.firstTouchAt, gameFrame: mark('card-recall:first-game-frame') };
  });
  return times.tapFrame + (times.gameFrame - times.touch);
}

// One player's visits in one browser profile: the first (nothing cached), a return visit, and a
// return visit with the network off, each throttled as a phone on 4G.
async function visits(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  await page.addInitScript(() => {
    document.addEventListener('touchstart', (e) => { window.firstTouchAt ??= e.timeStamp; }, true);
  });
  await throttle(page);
  let cold;
  const coldBytes = await countBytes(context, async () => {
    await page.goto(url);
    cold = await toFirstMenu(page);
  });
  const files = await page.evaluate(() => performance.getEntriesByType('resource')
    .filter((r) => /\/index\.[0-9a-f]+\.(js|wasm|data)$/.test(r.name)).map((r) => `${r.name.replace(/.*\//, '')} ${r.encodedBodySize}`));
  await keptForOffline(page);
  let back;
  const backBytes = await countBytes(context, async () => {
    await page.reload();
    back = await toFirstMenu(page);
  });
  await context.setOffline(true);
  await page.reload();
  const offline = await toFirstMenu(page);
  const state = await gameState(page);
  await context.close();
  return { cold, coldBytes, back, backBytes, offline, files, layer: state.layer, errors: page.errors };
}

// The largest challenge level (0-based id 11, 5 x 6 cards and a task row of 8) from its
// preview through the first touch, which turns the task row down and the whole grid up: the
// page's own time per frame (the director's frame, drawing included) and the intervals between
// animation frames, which show whether the browser kept up.
async function largestLevelFrames(browser, url, { query = '', finish, slowdown = false } = {}) {
  const context = await browser.newContext(PHONE);
  const page = await openPhonePage(context);
  if (slowdown) await throttle(page, { network: false });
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
    console.log(`Card Recall in the browser: ${runs} players' visits to ${server.url} in ${browser.version()}, ` +
      `throttled to 4G (9 Mbit/s, 85 ms) with a ${CPU_SLOWDOWN} x slower CPU; medians of ${runs}`);
    const players = [];
    for (let i = 0; i < runs; i += 1) players.push(await visits(browser, server.url));
    const pick = (key) => players.map((p) => p[key]);
    console.log(`  first screen after the tap: ${players[0].layer}`);
    console.log(`  first visit, navigation to the first menu frame: median ${ms(median(pick('cold')))}, ` +
      `worst ${ms(Math.max(...pick('cold')))} (goal under ${GOALS.coldMs} ms)`);
    console.log(`  first visit, downloaded: ${median(pick('coldBytes'))} bytes (goal under ${GOALS.downloadBytes} bytes); ` +
      `${players[0].files.join(', ')}`);
    console.log(`  return visit: median ${ms(median(pick('back')))} (goal under ${GOALS.returnMs} ms), ` +
      `${median(pick('backBytes'))} bytes transferred (goal under ${GOALS.returnBytes} bytes)`);
    console.log(`  return visit offline: median ${ms(median(pick('offline')))} (goal under ${GOALS.offlineMs} ms)`);
    const slowed = await largestLevelFrames(browser, server.url, { query: '?density=1', finish: true, slowdown: true });
    console.log(`  WebGL renderer: ${slowed.gpu}`);
    reportFrames(`largest level, ${CPU_SLOWDOWN} x slower CPU, one pixel a point (${slowed.pixels}), each frame waited for until drawn`, slowed);
    // The same, without waiting for each frame to be drawn: the page's own work (the game, its
    // WebGL calls) apart from the rasteriser's (with no GPU, SwiftShader's, on other threads).
    const own = await largestLevelFrames(browser, server.url, { query: '?density=1', slowdown: true });
    reportFrames(`largest level, ${CPU_SLOWDOWN} x slower CPU, one pixel a point, the page's own work (not waiting for the drawing)`, own);
    const readings = [slowed, own];
    for (const [label, query] of [['as shipped', ''], ['every pixel of the screen (?density=device)', '?density=device'],
      ['SDL\'s software renderer (?renderer=software)', '?renderer=software']]) {
      const result = await largestLevelFrames(browser, server.url, { query, finish: true });
      readings.push(result);
      reportFrames(`largest level, full-speed CPU, ${label}, ${result.pixels} pixels, each frame waited for until drawn`, result);
    }
    const errors = [...players, ...readings].flatMap((l) => l.errors);
    if (errors.length) console.log(`  page errors: ${errors.join(' | ')}`);
  } finally {
    await browser.close();
    server.stop();
  }
}

await main();
