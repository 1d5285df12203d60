// SPDX-License-Identifier: MIT
// Keeps the whole site in one cache named after its version, so that the
// program starts with no network after the first visit, and a new version
// (a new name, made by make_site.cmake from the files' contents) replaces the
// old one whole: installed complete or not at all, the old cache deleted once
// the new one takes over.
'use strict';

const CACHE = 'division-table-@VERSION@';
const FILES = [@FILES@];

// What the page has already put in (the module, as it downloaded it) is kept;
// the rest is fetched.
self.addEventListener('install', event => {
    event.waitUntil(caches.open(CACHE)
        .then(cache => Promise.all(FILES.map(file => cache.match(file)
            .then(kept => kept || cache.add(new Request(file, { cache: 'no-cache' }))))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
    event.waitUntil(caches.keys()
        .then(names => Promise.all(names
            .filter(name => name.startsWith('division-table-') && name !== CACHE)
            .map(name => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The site's own files from the cache; anything else, or a miss, from the network.
self.addEventListener('fetch', event => {
    if (event.request.method !== 'GET')
        return;
    event.respondWith(caches.open(CACHE)
        .then(cache => cache.match(event.request, { ignoreSearch: true }))
        .then(hit => hit || fetch(event.request)));
});
