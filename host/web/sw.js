// The page's service worker: after one visit the game starts and plays with no network.
// scripts/web fills in the version (a hash of every file listed) and the files, most of them
// under content-hashed names: a changed file is a new name, so what is cached never goes stale.
// The page itself is asked of the network first (revalidated, a few hundred bytes when nothing
// changed) and answered from the cache when there is no network; a new version installs beside
// the old one and takes over once no tab uses the old one, which it then deletes.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `card-recall-${VERSION}`;
const PAGE = './';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll([PAGE, ...FILES])));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('card-recall-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

async function page(request) {
  const cache = await caches.open(CACHE);
  try {
    const answer = await fetch(request, { cache: 'no-cache' });
    if (answer.ok) cache.put(PAGE, answer.clone());
    return answer;
  } catch (error) {
    const kept = (await cache.match(PAGE)) || (await cache.match('index.html'));
    if (kept) return kept;
    throw error;
  }
}

async function file(request) {
  const kept = await caches.match(request, { ignoreSearch: true });
  return kept || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === 'navigate' ? page(request) : file(request));
});
