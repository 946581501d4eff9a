// The native tools the page's frames are compared with: render-frame draws one frame,
// render-animation lists the cart's positions tick by tick.

import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { PNG } from 'pngjs';

const run = promisify(execFile);

/** Decoded RGBA pixels: `{ width, height, data }`, four bytes a pixel. */
export function decodePng(buffer) {
  const { width, height, data } = PNG.sync.read(buffer);
  return { width, height, data };
}

export class Tools {
  constructor(renderFrame, renderAnimation, work) {
    this.renderFrame = renderFrame;
    this.renderAnimation = renderAnimation;
    this.work = work;
  }

  /** render-frame's frame for field texts as the page's fields hold them, as RGBA pixels. */
  async frame(width, height, texts, cartX, curve) {
    const out = path.join(this.work, 'expected.png');
    await run(this.renderFrame, [
      `--width=${width}`, `--height=${height}`, `--corners=${texts.Edit2}`, `--size=${texts.Edit1}`,
      `--cart-x=${cartX}`, `--out=${out}`, ...(curve ? ['--curve'] : []),
    ], { timeout: 60_000 });
    return decodePng(await readFile(out));
  }

  /** The positions drawn at ticks 0 to `ticks`, and the position the next tick starts from. */
  async positions(texts, cartX, ticks, curve, width = 1006, height = 497) {
    const listed = path.join(this.work, 'positions');
    const { stdout } = await run(this.renderAnimation, [
      `--width=${width}`, `--height=${height}`, `--corners=${texts.Edit2}`, `--size=${texts.Edit1}`,
      `--speed=${texts.Edit3}`, `--cart-x=${cartX}`, `--ticks=${ticks}`,
      `--out=${path.join(this.work, 'replay.gif')}`, `--positions=${listed}`, ...(curve ? ['--curve'] : []),
    ], { timeout: 120_000, maxBuffer: 1 << 20 });
    const drawn = (await readFile(listed, 'utf8')).split('\n').filter((line) => line !== '').map(Number);
    return { drawn, after: Number(stdout) };
  }

  /** Where the redraw at that size leaves the cart for the next tick: after the wrap-around. */
  async cartAfterRedraw([width, height], texts, cartX) {
    const { stdout } = await run(this.renderFrame, [
      `--width=${width}`, `--height=${height}`, `--corners=${texts.Edit2}`, `--size=${texts.Edit1}`,
      `--cart-x=${cartX}`, '--json=-', `--out=${path.join(this.work, 'wrapped.png')}`,
    ], { timeout: 60_000 });
    return JSON.parse(stdout).cart_x_after;
  }
}
