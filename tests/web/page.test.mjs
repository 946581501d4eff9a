// The web page as a user works it, in each engine: every frame it shows, read back from the
// canvas, against render-frame's; its keys, its tab order, its texts and its failure box.
//
//   node tests/web/page.test.mjs ENGINE SITE RENDER_FRAME RENDER_ANIMATION

import { desktopChecks } from './support/desktop-checks.mjs';
import { runTable } from './support/table.mjs';

runTable(desktopChecks);
