// The page's service worker: keeps one build of the game (page, script, program, icons) in a
// cache named after the build, so that the game starts without a network. A new build served
// brings a new worker (this file changes with every build): it fills its own cache, takes over,
// and removes the caches of older builds. Everything else (the online time, for one) goes to
// the network as it would without a worker.
'use strict';
const BUILD = 'br-build:0';
const PREFIX = 'bazaar-runner-';
const CACHE = PREFIX + BUILD.split(':')[1];
const FILES = ['./', 'index.html', 'bazaar-runner.js', 'bazaar-runner.wasm', 'icon-art.js', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  // Straight from the server, never from the browser's HTTP cache (which may hold an older build).
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) => {
    // The page under any address of its own (?scene=menu, ?seed=7) is the one page.
    const kept = request.mode === 'navigate' ? cache.match('index.html') : cache.match(request, { ignoreSearch: true });
    return kept.then((response) => response || fetch(request));
  }));
});
