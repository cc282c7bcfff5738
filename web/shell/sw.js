// The site's service worker: keeps one build of the page (index.html, game.js, game.wasm, the
// manifest and the icons) in a cache named after that build, so a second visit starts from
// the cache and plays with the network gone.
//
// Contracts:
// - The page assembly (web/tools/make_page.js) fills in BUILD (the build's id, also written
//   into the page and into the script's and the wasm's URLs as ?v=BUILD), CODE (the SHA-256
//   of game.js followed by game.wasm) and EXTRA (the other files).
// - Only a whole, matching build is cached: the page fetched must name BUILD and the script
//   and wasm must hash to CODE, or the install fails (and is tried again on the next visit).
//   A new build therefore never mixes with an old one: its worker fills its own cache, takes
//   over, and removes every older cache.
// - A page of another build asking for its script or wasm gets them from its own cache while
//   that exists, else a 503 marked x-mergerun-stale (never another build's file); the loader
//   then offers to start again.
'use strict';
const BUILD = '__MERGERUN_BUILD__';
const CODE = '__MERGERUN_CODE__';
const EXTRA = __MERGERUN_EXTRA__;
const PREFIX = 'mergerun-';
const CACHE = PREFIX + BUILD;
const PAGE = './';
const SCRIPT = 'game.js?v=' + BUILD;
const WASM = 'game.wasm?v=' + BUILD;

// The file read whole at once: a body left unread would hold its connection, and the next
// files would wait for it.
async function fetchWhole(path, cacheMode) {
  const response = await fetch(new Request(path, { cache: cacheMode, credentials: 'same-origin' }));
  if (!response.ok) throw new Error(`${path}: HTTP ${response.status}`);
  const bytes = await response.arrayBuffer();
  return { bytes, response: () => new Response(bytes, { status: 200, headers: response.headers }) };
}

async function sha256Hex(parts) {
  const total = parts.reduce((n, p) => n + p.byteLength, 0);
  const joined = new Uint8Array(total);
  let at = 0;
  for (const p of parts) {
    joined.set(new Uint8Array(p), at);
    at += p.byteLength;
  }
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', joined));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // The page fresh from the server; the script and the wasm by their build's URLs (an HTTP
    // cache may answer those: the hash below decides).
    const [page, script, wasm, ...extras] = await Promise.all([
      fetchWhole(PAGE, 'no-cache'), fetchWhole(SCRIPT, 'default'), fetchWhole(WASM, 'default'),
      ...EXTRA.map((path) => fetchWhole(path, 'no-cache'))]);
    if (!new TextDecoder().decode(page.bytes).includes(BUILD)) throw new Error('the server holds another build of the page');
    if ((await sha256Hex([script.bytes, wasm.bytes])) !== CODE) {
      throw new Error('the server holds another build of game.js or game.wasm');
    }
    await caches.delete(CACHE);  // a half-filled cache of an earlier failed install
    const cache = await caches.open(CACHE);
    await Promise.all([cache.put(PAGE, page.response()), cache.put(SCRIPT, script.response()),
      cache.put(WASM, wasm.response()), ...extras.map((file, i) => cache.put(EXTRA[i], file.response()))]);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);

  if (request.mode === 'navigate') {
    // The page, whatever its query (the page reads that itself).
    if (name === '' || name === 'index.html') event.respondWith(cachedOrNetwork(PAGE, request));
    return;
  }
  if (name === 'game.js' || name === 'game.wasm') {
    const version = url.searchParams.get('v');
    if (version === BUILD) {
      event.respondWith(cachedOrNetwork(name === 'game.js' ? SCRIPT : WASM, request));
    } else {
      event.respondWith(otherBuild(request));
    }
    return;
  }
  if (EXTRA.includes(name)) event.respondWith(cachedOrNetwork(name, request));
});

async function cachedOrNetwork(key, request) {
  const cache = await caches.open(CACHE);
  return (await cache.match(key)) || fetch(request);
}

async function otherBuild(request) {
  const hit = await caches.match(request);
  if (hit) return hit;
  return new Response('This file belongs to another build of the page; reload it.', {
    status: 503, headers: { 'content-type': 'text/plain; charset=utf-8', 'x-mergerun-stale': '1' },
  });
}
