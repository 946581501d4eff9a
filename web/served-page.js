// The served page's script: the page, then the worker that keeps its files. A file of its own,
// not inline markup, so that the page's content policy allows only scripts of its own origin.

import './page.js';

// Once the page runs, its files are kept in the cache that opens it without a network.
// A sandboxed frame has no origin to keep them for, and a third party's frame may be refused the
// storage: the page then runs without them.
try {
  const registration = await navigator.serviceWorker?.register('service-worker.js');
  // A page in the back-forward cache still holds this build's worker: a new build that waits for
  // no tab to show this one is told (service-worker.js).
  addEventListener('pagehide', (event) => {
    if (event.persisted) registration?.waiting?.postMessage('left-for-back-forward-cache');
  });
} catch {
  // Runs as it is.
}
