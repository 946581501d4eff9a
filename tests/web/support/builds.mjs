// The page's two builds of its WebAssembly module: the SIMD build where the engine has SIMD, the
// build without it where the engine has none (Safari before 16.4). An engine without SIMD is stood
// in for by a preload whose WebAssembly.validate refuses every module: the page validates nothing
// but its SIMD probe. page.test.mjs runs these rows on the served page, file.test.mjs on the one
// file, which holds both builds; install.test.mjs keeps the build without SIMD offline.

import assert from 'node:assert/strict';
import { stat } from 'node:fs/promises';
import path from 'node:path';

// Each build's WebAssembly file in the site. The one file holds the same bytes inline.
export const WASM_FILES = { simd: 'kantrollbahn.simd.wasm', withoutSimd: 'kantrollbahn.wasm' };

// Notes each module the page compiles: by its file where it streams one (the served page), by
// its size where it compiles bytes it holds (the one file).
export const NOTE_COMPILED = `
window.compiledModules = [];
const WasmModuleOfPage = WebAssembly.Module;
WebAssembly.Module = class extends WasmModuleOfPage {
  constructor(bytes, ...rest) {
    super(bytes, ...rest);
    window.compiledModules.push({ size: bytes.byteLength });
  }
};
for (const name of ['compileStreaming', 'instantiateStreaming']) {
  const ofPage = WebAssembly[name];
  WebAssembly[name] = (source, ...rest) => Promise.resolve(source).then((response) => {
    window.compiledModules.push({ file: new URL(response.url).pathname.split('/').pop() });
    return ofPage(response, ...rest);
  });
}
`;
// The served page's preload of the SIMD build's file is taken as the page would take it, so that
// Chromium notes no preload left unused, as an engine without SIMD leaves it: the table holds the
// console to nothing. Offline, where the worker keeps no SIMD build, it fails as the preload did.
export const WITHOUT_SIMD = `
WebAssembly.validate = () => false;
addEventListener('DOMContentLoaded', () => {
  for (const link of document.querySelectorAll('link[rel="preload"][type="application/wasm"]'))
    fetch(link.href, { mode: 'no-cors', credentials: 'include' }).catch(() => {});
});
`;

/** The build whose module the current document compiled, of the site's two; it compiled one. */
export async function compiledBuild(engine, site) {
  const compiled = await engine.evaluate(() => window.compiledModules);
  assert.equal(compiled.length, 1, `the page compiled ${JSON.stringify(compiled)}`);
  const [{ file, size }] = compiled;
  for (const [build, name] of Object.entries(WASM_FILES)) {
    if (file === name || (file === undefined && size === (await stat(path.join(site, name))).size)) return build;
  }
  return assert.fail(`the page compiled ${JSON.stringify(compiled[0])}, neither build's WebAssembly file`);
}

const withPreload = (check, preload) => ({ ...check.options, preload: (check.options?.preload ?? '') + preload });

/**
 * Rows for a table: `opening` run in an engine with SIMD, which takes the SIMD build, and the
 * frame checks `frameChecks` again in one without, which takes the other build and draws the
 * same frames. `fetchedOnce` is true where the page is served: there, an engine with SIMD
 * fetches no file of the build without.
 */
export function buildChecks({ opening, frameChecks, fetchedOnce }) {
  return [
    {
      name: `${opening.name}, SIMD build`,
      options: withPreload(opening, NOTE_COMPILED),
      run: async (ctx) => {
        await opening.run(ctx);
        assert.equal(await compiledBuild(ctx.engine, ctx.site), 'simd', 'the build in an engine with SIMD');
        if (!fetchedOnce) return;
        const fetched = await ctx.engine.evaluate(() => performance.getEntriesByType('resource')
          .map((entry) => new URL(entry.name).pathname.split('/').pop()));
        for (const name of ['kantrollbahn.js', WASM_FILES.withoutSimd])
          assert.ok(!fetched.includes(name), `an engine with SIMD fetched ${name}`);
      },
    },
    ...frameChecks.map((check) => ({
      ...check,
      name: `${check.name}, without SIMD`,
      options: withPreload(check, NOTE_COMPILED + WITHOUT_SIMD),
      run: async (ctx) => {
        await check.run(ctx);
        assert.equal(await compiledBuild(ctx.engine, ctx.site), 'withoutSimd', 'the build in an engine without SIMD');
      },
    })),
  ];
}
