// What the browser test and the browser benchmark share: the page served on 127.0.0.1, Debian's
// chromium driven headless as a phone held in portrait, the page's test hook, and what a
// screenshot of the canvas shows.

import { spawn } from 'node:child_process';
import { accessSync, constants, existsSync } from 'node:fs';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const repository = resolve(here, '..', '..');

// A phone: 390 x 844 points at three pixels per point, touch only.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Debian's chromium: /usr/bin/chromium, else the first on PATH. Never a downloaded browser.
export function findChromium() {
  const candidates = [process.env.CHROMIUM, '/usr/bin/chromium',
    ...(process.env.PATH || '').split(delimiter).map((dir) => join(dir, 'chromium'))];
  for (const candidate of candidates) {
    if (!candidate) continue;
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium found: install Debian\'s chromium package');
}

// Serves `folder` with host/web/serve.py on a free port; resolves to { url, stop }.
export function servePage(folder) {
  if (!existsSync(join(folder, 'index.html'))) {
    throw new Error(`no page in ${folder}: build it first (bash scripts/web --test)`);
  }
  const server = spawn('python3', [join(repository, 'host', 'web', 'serve.py'), folder, '--port', '0'], {
    env: { ...process.env, CARD_RECALL_SERVE_QUIET: '1' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolvePromise, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('the page server did not start')), 10000);
    server.on('exit', (code) => reject(new Error(`the page server stopped (${code})`)));
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(seen);
      if (found) {
        clearTimeout(timer);
        resolvePromise({ url: found[0], stop: () => server.kill() });
      }
    });
  });
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // As a phone's browser: no sound until the page has been touched.
    args: ['--autoplay-policy=user-gesture-required'],
  });
}

// A page that remembers every uncaught error and every console error and warning.
export async function openPhonePage(context) {
  const page = await context.newPage();
  page.errors = [];
  page.warnings = [];
  page.on('pageerror', (error) => page.errors.push(`uncaught: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(`console: ${message.text()}`);
    if (message.type() === 'warning') page.warnings.push(message.text());
  });
  return page;
}

// Resolves once the page's service worker controls it: everything the game needs offline is
// stored by then.
export async function keptForOffline(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    }
  });
}

export async function gameState(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('card_recall_test_state', 'string', [], [])));
}

export async function waitForMark(page, name, timeout = 20000) {
  await page.waitForFunction((mark) => performance.getEntriesByName(mark).length > 0, name, { timeout });
}

// Polls the game until check(state) holds; resolves to that state.
export async function waitForState(page, what, check, timeout = 15000) {
  const end = Date.now() + timeout;
  let state;
  for (;;) {
    state = await gameState(page);
    if (check(state)) return state;
    if (Date.now() > end) {
      throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify({ ...state, frameMs: undefined })}`);
    }
    await page.waitForTimeout(50);
  }
}

// Taps the middle of a box the hook gave, in game points from the canvas' top-left corner.
export async function tapBox(page, state, box) {
  const canvas = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  const x = canvas.x + (box.x + box.w / 2) * (canvas.w / state.win.w);
  const y = canvas.y + (box.y + box.h / 2) * (canvas.h / state.win.h);
  await page.touchscreen.tap(x, y);
}

// What the canvas shows, from a real screenshot: the number of distinct colours (in steps of
// 16 per channel) and the share of pixels unlike the most common colour.
export async function canvasPicture(page, path) {
  const png = await page.locator('#canvas').screenshot(path ? { path } : {});
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4 * 7) {
      const key = ((data[i] >> 4) << 8) | ((data[i + 1] >> 4) << 4) | (data[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const samples = data.length / (4 * 7);
    const commonest = Math.max(...counts.values());
    return { width: image.width, height: image.height, colours: counts.size, varied: 1 - commonest / samples };
  }, png.toString('base64'));
}
