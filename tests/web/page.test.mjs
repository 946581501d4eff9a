// The web page as a user works it, in each engine: every frame it shows, read back from the
// canvas, against render-frame's; its keys, its tab order, its texts and its failure box. Then
// which build of its module it runs, and the frames of the build without SIMD.
//
//   node tests/web/page.test.mjs ENGINE SITE RENDER_FRAME RENDER_ANIMATION

import { buildChecks } from './support/builds.mjs';
import { desktopChecks } from './support/desktop-checks.mjs';
import { runTable } from './support/table.mjs';

const named = (name) => desktopChecks.find((check) => check.name === name);

runTable([
  ...desktopChecks,
  ...buildChecks({
    opening: named('start'),
    frameChecks: ['start', 'working the controls', 'a run'].map(named),
    fetchedOnce: true,
  }),
]);
