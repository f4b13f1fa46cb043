// The offline copy: the first visit stores the whole site in a cache named after the build;
// later visits are served from it (the network is not asked while the cache has the file), and
// a new build's worker replaces the old cache once it has stored its own.
'use strict';
const CACHE = 'mudhaul-@BUILD_ID@';
const FILES = ['./', 'index.html', 'page.js', 'mudhaul.js', 'mudhaul.wasm', 'mudhaul.data',
               'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('mudhaul-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((c) => c.match(req, { ignoreSearch: true }).then((hit) => {
    if (hit) return hit;
    return fetch(req).then((res) => {
      if (res.ok) c.put(req, res.clone());
      return res;
    });
  })));
});
