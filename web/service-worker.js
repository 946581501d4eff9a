// Keeps the page's files, so that after one visit the page opens and runs without a network.
// The build puts the line `const Build = {...}` above this: its version, made from the files'
// content, every file with its hash, and the WebAssembly modules among them, each a glue script
// and its WebAssembly file, with SIMD first and the one that runs in every engine last.
//
// Each build has a cache of its own, and a page load reads every file from the cache of the
// worker that controls it: an old glue script never meets a new WebAssembly file. A new build
// waits until no tab shows the old one, then takes over and deletes the old cache.

const CachePrefix = 'kantrollbahn-';
const PageFile = 'index.html';
const cacheName = CachePrefix + Build.version;
const folder = new URL('./', self.location).pathname;
const buildFiles = new Map(Build.files.map((file) => [file.url, file]));
// What a page tells a waiting worker as it goes into the back-forward cache (served-page.js).
const LeftForBackForwardCache = 'left-for-back-forward-cache';

// The address the page is fetched by: its folder, where a visit, and the app's start, open it.
const addressOf = (file) => (file === PageFile ? './' : file);

// Each file is checked against the build's hash, so that a server whose files change under way
// fails the install instead of filling the cache with parts of two builds. The page has just
// fetched the files: they come from the HTTP cache, and only one that fails its check there, as
// a server with no cache headers leaves an older build's copy, is fetched again past it.
const fetchChecked = ({ url, integrity }) => fetch(addressOf(url), { integrity })
  .catch(() => fetch(addressOf(url), { cache: 'reload', integrity }));

// The files of the module that this engine runs, with those already fetched: the first whose
// WebAssembly file it validates, as the page takes the first whose instructions it has (core.js).
// The page has fetched that module's files, and the served page preloads the first module's
// WebAssembly file: checking it costs no download.
async function engineModule() {
  const fallback = Build.modules[Build.modules.length - 1];
  for (const module of Build.modules.slice(0, -1)) {
    const wasm = await fetchChecked(buildFiles.get(module.wasm));
    if (WebAssembly.validate(await wasm.clone().arrayBuffer())) return { files: [module.glue], fetched: [[module.wasm, wasm]] };
  }
  return { files: [fallback.glue, fallback.wasm], fetched: [] };
}

self.addEventListener('install', (event) => {
  // All or nothing: the cache is filled once every file is in. The modules the engine does not
  // run are left out: its page never asks for them.
  const moduleFiles = new Set(Build.modules.flatMap(({ glue, wasm }) => [glue, wasm]));
  const shared = Build.files.filter(({ url }) => !moduleFiles.has(url)).map(({ url }) => url);
  event.waitUntil(engineModule().then(async ({ files, fetched }) => {
    const urls = [...shared, ...files];
    const responses = await Promise.all(urls.map((url) => fetchChecked(buildFiles.get(url))));
    const cache = await caches.open(cacheName);
    await Promise.all([...urls.map((url, i) => [url, responses[i]]), ...fetched]
      .map(([url, response]) => cache.put(url, response)));
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith(CachePrefix) && name !== cacheName)
    .map((name) => caches.delete(name)))));
});

// Firefox keeps a page that a tab left in its back-forward cache, where it still holds the old
// build's worker, so that the new one would wait for that tab to close; the page says so as it
// goes. Once no other tab in the worker's folder is left, the new build takes over.
self.addEventListener('message', (event) => {
  if (event.data !== LeftForBackForwardCache) return;
  event.waitUntil(self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((windows) => {
    const others = windows.filter((client) => client.id !== event.source.id
      && new URL(client.url).pathname.startsWith(folder));
    if (others.length === 0) return self.skipWaiting();
  }));
});

// The build's file a request asks for, or null. The folder itself is the page.
function buildFile(request) {
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || !url.pathname.startsWith(folder))
    return null;
  const file = url.pathname.slice(folder.length) || PageFile;
  return buildFiles.has(file) ? file : null;
}

self.addEventListener('fetch', (event) => {
  const file = buildFile(event.request);
  if (file === null) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(file))
    // A cache that the browser emptied is filled again at the next build.
    .then((response) => response ?? fetch(event.request)));
});
