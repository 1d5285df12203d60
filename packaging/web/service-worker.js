// SPDX-License-Identifier: MIT
// Keeps the whole site in one cache named after its version, so that the
// program starts with no network after the first visit, and a new version
// (a new name, made by make_site.cmake from the files' contents) replaces the
// old one whole: installed complete or not at all, the old cache deleted once
// the new one takes over.
'use strict';

const CACHE = 'division-table-@VERSION@';
const FILES = [@FILES@];

self.addEventListener('install', event => {
    event.waitUntil(caches.open(CACHE)
        // Revalidated, not fetched again: on the first visit the page has just
        // downloaded them, and the server answers "not modified".
        .then(cache => cache.addAll(FILES.map(file => new Request(file, { cache: 'no-cache' }))))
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
