// What host/web/serve.py sends: each file in the best encoding the browser takes (brotli, else
// gzip, else as it is), hashed files kept for a year, the page revalidated, and a busy port said
// plainly. Run by scripts/web-test with the other browser tests, on the test page.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import http from 'node:http';
import { join } from 'node:path';
import { test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { repository, servePage } from './support.mjs';
import { pageFolder } from './play.mjs';

// The answer as it crossed the wire: status, headers and the body still encoded.
function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (answer) => {
      const chunks = [];
      answer.on('data', (chunk) => chunks.push(chunk));
      answer.on('end', () => resolve({ status: answer.statusCode, headers: answer.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the server sends brotli or gzip as the browser takes them, keeps hashed files for a year and revalidates the page', async () => {
  const server = await servePage(pageFolder);
  try {
    const wasm = readdirSync(pageFolder).find((name) => /^index\.[0-9a-f]{12}\.wasm$/.test(name));
    const raw = readFileSync(join(pageFolder, wasm));
    for (const [accept, encoding, decode] of [
      ['gzip, deflate, br, zstd', 'br', brotliDecompressSync],
      ['gzip, br;q=0', 'gzip', gunzipSync],
      ['gzip', 'gzip', gunzipSync],
      ['identity', undefined, (body) => body],
    ]) {
      const answer = await get(`${server.url}${wasm}`, { 'Accept-Encoding': accept });
      assert.equal(answer.status, 200);
      assert.equal(answer.headers['content-encoding'], encoding, accept);
      assert.ok(decode(answer.body).equals(raw), `${accept}: the wasm's own bytes`);
      assert.equal(answer.headers['content-type'], 'application/wasm');
      assert.match(answer.headers['cache-control'], /max-age=31536000, immutable/);
    }
    const page = await get(server.url, { 'Accept-Encoding': 'gzip, deflate, br' });
    assert.equal(page.headers['content-encoding'], 'br', 'the page itself is compressed too');
    assert.equal(page.headers['cache-control'], 'no-cache');
    assert.match(brotliDecompressSync(page.body).toString(), /<title>Card Recall<\/title>/);
    const again = await get(server.url, { 'Accept-Encoding': 'gzip, deflate, br', 'If-None-Match': page.headers.etag });
    assert.equal(again.status, 304, 'an unchanged page is a few hundred bytes');
    assert.equal(again.body.length, 0);
  } finally {
    server.stop();
  }
});

test('the server says plainly that its port is busy', async () => {
  const server = await servePage(pageFolder);
  try {
    const port = new URL(server.url).port;
    const second = spawnSync('python3', [join(repository, 'host', 'web', 'serve.py'), pageFolder, '--port', port],
      { encoding: 'utf8', timeout: 10000 });
    assert.notEqual(second.status, 0);
    assert.match(second.stderr, new RegExp(`port ${port} on 127\\.0\\.0\\.1 is busy`));
    assert.doesNotMatch(second.stderr, /Traceback/);
  } finally {
    server.stop();
  }
});
