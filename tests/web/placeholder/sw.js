const kCache = 'probe-1';
const kFiles = ['./', 'index.html', 'probe.js', 'probe.css'];
self.addEventListener('install', event => {
    event.waitUntil(caches.open(kCache).then(cache => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));
self.addEventListener('fetch', event => {
    event.respondWith(caches.match(event.request).then(hit => hit || fetch(event.request)));
});
