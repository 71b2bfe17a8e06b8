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
    const errors = loads.flatMap((l) => l.errors);
    if (errors.length) console.log(`  page errors: ${errors.join(' | ')}`);
  } finally {
    await browser.close();
    server.stop();
  }
}

await main();
