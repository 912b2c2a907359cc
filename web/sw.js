// The site's service worker: it keeps every file of one version of the site in a cache of
// its own, so a second visit loads from it and plays offline. scripts/web_site.py writes
// the version and the file list; a new version installs beside the old one, takes over at
// once (a running page has loaded all it needs) and removes the old cache.
const version = "@VERSION@";
const files = ["@FILES@"];
const cacheName = 'swarm-arena-' + version;

self.addEventListener('install', event => {
  // The page registers the worker once the game runs, so these come from the HTTP cache
  // (revalidated), not a second download.
  event.waitUntil(caches.open(cacheName).then(cache => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith('swarm-arena-') && n !== cacheName)
                                    .map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the page itself whatever its query: its options),
// anything else from the network.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(cacheName).then(cache =>
    cache.match(request.mode === 'navigate' ? './' : request, { ignoreSearch: request.mode === 'navigate' })
      .then(hit => hit || fetch(request))));
});
