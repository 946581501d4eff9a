// Runs a table of page checks in one engine, each check as one node:test test:
//
//   node tests/web/NAME.test.mjs ENGINE SITE RENDER_FRAME RENDER_ANIMATION
//
// Neighbouring checks whose options are equal share one started engine. A check that needs
// what the engine lacks is skipped with the driver's reason. After each check that passed, the
// page must have written nothing to the console. Whatever happens, every engine and server is
// stopped and the work folder removed before the process ends.

import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { after, test } from 'node:test';
import { constants, tmpdir } from 'node:os';
import path from 'node:path';
import { isDeepStrictEqual } from 'node:util';
import { lacksOf, startEngine } from './engine.mjs';
import { Page } from './page.mjs';
import { serve } from './server.mjs';
import { Tools } from './tools.mjs';

const ENGINES = ['chromium', 'firefox', 'webkit'];

/** One table's running: its arguments, its work folder, and the one engine open at a time. */
class TableRun {
  constructor([engineName, site, renderFrame, renderAnimation]) {
    assert.ok(ENGINES.includes(engineName), `the engine is one of ${ENGINES.join(', ')}, not ${engineName}`);
    assert.ok(site, 'usage: node NAME.test.mjs ENGINE SITE RENDER_FRAME RENDER_ANIMATION');
    this.engineName = engineName;
    this.site = path.resolve(site);
    this.singleFile = path.join(this.site, '..', 'single', 'kantrollbahn.html');
    // The form's table as the web build wrote it, which the page's script holds.
    this.formTable = path.join(this.site, '..', 'form-table.json');
    this.renderFrame = renderFrame;
    this.renderAnimation = renderAnimation;
    this.open = null;
    // The session being started, until it is open: a stop meanwhile waits for it to close it.
    this.opening = null;
  }

  async work() {
    this.workFolder ??= await mkdtemp(path.join(tmpdir(), `kantrollbahn-${this.engineName}-`));
    return this.workFolder;
  }

  /** The engine and server for these options: the open ones if started with equal options. */
  async session(options) {
    if (this.open && isDeepStrictEqual(this.open.options, options)) return this.open;
    await this.closeSession();
    const work = await this.work();
    const engineFolder = await mkdtemp(path.join(work, 'engine-'));
    this.opening = (async () => {
      const engine = await startEngine(this.engineName, { work: engineFolder, ...options });
      try {
        // After the engine: an engine that cannot preload makes the server serve copies that do.
        return { options, engine, server: await serve(this.site) };
      } catch (error) {
        await engine.close();
        throw error;
      }
    })();
    try {
      this.open = await this.opening;
    } finally {
      this.opening = null;
    }
    return this.open;
  }

  async closeSession() {
    const opened = this.open;
    this.open = null;
    if (!opened) return;
    const results = await Promise.allSettled([opened.server?.close(), opened.engine?.close()]);
    const failure = results.find((result) => result.status === 'rejected');
    if (failure) throw failure.reason;
  }

  async end() {
    try {
      // A session that fails to start has closed what it started.
      const starting = await this.opening?.catch(() => null);
      this.open ??= starting ?? null;
      await this.closeSession();
    } finally {
      if (this.workFolder) await rm(this.workFolder, { recursive: true, force: true });
    }
  }
}

/**
 * @param {{name: string, needs?: string[], options?: object | ((engineName: string) => object),
 *          run: (ctx: object) => Promise<void>}[]} checks
 */
export function runTable(checks) {
  const table = new TableRun(process.argv.slice(2));
  const tools = new Tools(table.renderFrame, table.renderAnimation, null);
  // A stop from outside (CTest's timeout, a user) still stops the browsers.
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.once(signal, () => table.end().finally(() => process.exit(128 + constants.signals[signal])));
  }
  after(() => table.end());

  for (const check of checks) {
    test(check.name, async (t) => {
      const options = typeof check.options === 'function' ? check.options(table.engineName) : (check.options ?? {});
      const lacks = await lacksOf(table.engineName, options);
      const lacking = (check.needs ?? []).find((need) => lacks.has(need));
      if (lacking !== undefined) {
        t.skip(`${table.engineName} lacks ${lacking}: ${lacks.get(lacking)}`);
        return;
      }
      const { engine, server } = await table.session(options);
      tools.work = await table.work();
      // What an earlier check left on the console is that check's.
      await engine.console();
      const ctx = {
        engine,
        engineName: table.engineName,
        site: table.site,
        singleFile: table.singleFile,
        formTable: table.formTable,
        server,
        tools,
        work: tools.work,
        open: (address = '') => new Page(engine, tools).load(server.url + address),
      };
      try {
        await check.run(ctx);
        await new Page(engine, tools).expectNoConsoleOutput(check.name);
      } catch (error) {
        // A failed check may leave the browser in any state: the next check starts afresh.
        await table.closeSession().catch(() => {});
        throw error;
      }
    });
  }
}
