// The form compiled to WebAssembly, loaded once for every module of the page, and its interface
// as the bindings (Bindings.cpp) give it.

/**
 * @typedef {Int32Array} PixelRect
 *   A rectangle of the frame by its edges [X1, Y1, X2, Y2], half-open: columns X1..X2-1, rows
 *   Y1..Y2-1. It is a view of the module's memory: read it before the next call.
 * @typedef {{ description?: string }} Repaint
 *   A redraw, with what the frame shows in words where that is new.
 * @typedef {{
 *   caption?: { control: string, text: string }, repaint?: Repaint,
 *   failure?: { title: string, text: string }, focus?: string,
 *   step?: { spinButtons: string, direction: number }, pressed?: string, keyTaken?: true,
 * }} Changes
 *   What an event or a key changed; a member that is missing changed nothing. focus is the
 *   control the focus moves to, step a step of the spin buttons with that name, pressed the
 *   check box or button a key pressed; keyTaken, that the key was the form's.
 * @typedef {{ start(): boolean, stop(): void }} Ticks
 *   The timer's ticks; start() is true when they run.
 * @typedef {{
 *   SetText(field: string, text: string): void, SetChecked(checked: boolean): void,
 *   SetPaintBoxSize(width: number, height: number): void,
 *   Run(part: string, event: EnumValue): Changes, Tick(): Changes,
 *   Press(focused: string, key: EnumValue, repeated: boolean): Changes,
 *   Step(spinButtons: string, direction: number): string | null,
 *   TakeChanged(): PixelRect | null, NewFrameBytes(): FrameBytes | null,
 *   Address(): number, TickChanges(): Changes,
 * }} Form
 *   The form on the readings handed over with the Set functions, each once it changes. Run
 *   runs the handler of a part's event (a control's or FormName's), and Tick that of the
 *   timer's tick, whose changes wait in TickChanges where they say more than a redraw; Step
 *   gives the field's new text, which the form then holds, or null at the range's end.
 *   TakeChanged gives the union of the frame's rectangles changed since it was
 *   last called. NewFrameBytes gives the frame's bytes, when the ones it gave last no longer
 *   show them, and null while they do: the pixels move with a redraw at another size, and a
 *   view empties when the memory grows.
 * @typedef {{ bytes: Uint8ClampedArray, width: number }} FrameBytes
 *   A view of the frame's bytes, which ImageData takes as they are, and its width in pixels.
 * @typedef {{ value: number }} EnumValue
 * @typedef {{
 *   FormName: string, RedrawnOnly(): Changes,
 *   Form: new (ticks: Ticks) => Form,
 *   Event: { [name: string]: EnumValue },
 *   Key: { [name: string]: EnumValue }, FocusedKind: { [name: string]: EnumValue },
 *   KeyAction: { [name: string]: EnumValue },
 *   ActionFor(key: EnumValue, focused: EnumValue): EnumValue,
 *   _FormTick(form: number): number, _FormTakeChanged(form: number): number,
 *   _FormNewFrameBytes(form: number): number, HEAP32: Int32Array,
 * }} Core
 *   The exports that begin with an underscore take a form's Address(); _FormTick gives 1 where
 *   the tick only redrew, the others an address in the module's memory, HEAP32, or 0 for none.
 *   Bindings.cpp says what stands there.
 */

// A function that returns i8x16.popcnt of a zero vector after an empty try block: a SIMD
// instruction of the final set and an exception handler, both of which the SIMD build uses. Safari
// before 16.4 validates no such SIMD, Chromium before 95 no exception handling.
const SimdProbe = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // the header
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // one type: () -> v128
  0x03, 0x02, 0x01, 0x00, // one function of it
  0x0a, 0x0e, 0x01, 0x0c, 0x00, // its body, without locals:
  0x06, 0x40, 0x19, 0x0b, // try, catch_all, end
  0x41, 0x00, 0xfd, 0x0f, 0xfd, 0x62, 0x0b, // i32.const 0, i8x16.splat, i8x16.popcnt
]);
const simd = WebAssembly.validate(SimdProbe);

// The served page preloads the SIMD build's WebAssembly file; the one file holds both builds, and
// each glue reads its own from there.
const wasmPreload = document.querySelector('link[rel="preload"][type="application/wasm"]');

// The file is fetched as the preload fetched it, so that every engine takes the preloaded
// response: a preload without crossorigin is a no-cors request with credentials. A CORS preload
// would not do: WebKit sends it with an Origin header, which no fetch of the page's own origin
// has, and fetches the file again. From another origin (a sandboxed frame's is null) the fetch
// must be CORS, as WebAssembly compiles no opaque response. It compiles while the glue loads,
// which then only instantiates it.
function compilePreloaded() {
  const { href, origin } = new URL(wasmPreload.href);
  const request = origin === self.origin
    ? { mode: 'no-cors', credentials: 'include' }
    : { credentials: 'same-origin' };
  return WebAssembly.compileStreaming(fetch(href, request));
}
const preloadedModule = simd && wasmPreload !== null ? compilePreloaded() : null;

function instantiatePreloaded(imports, receiveInstance) {
  preloadedModule.then(async (module) => receiveInstance(await WebAssembly.instantiate(module, imports), module));
  return {};
}

// Each build by its own name, so that the one file's bundle holds both.
const { default: createKantrollbahn } = simd ? await import('./kantrollbahn.simd.js') : await import('./kantrollbahn.js');
/** @type {Core} */
export const core = await createKantrollbahn(preloadedModule === null ? {} : { instantiateWasm: instantiatePreloaded });

// The calls of every tick, the timer's and the canvas update's, go to the module's plain exports
// (Bindings.cpp), with the form's address in its memory: embind's invokers, made without generated
// code for the page's content policy, cost more than these calls' own work.
const addressOf = (form) => (form.address ??= form.Address());
const redrawnOnly = core.RedrawnOnly();
Object.assign(core.Form.prototype, {
  Tick() {
    return core._FormTick(addressOf(this)) ? redrawnOnly : this.TickChanges();
  },
  // The edges stand in one place: their view is made again only where the memory grew, which
  // empties it, so that an update makes no typed array.
  TakeChanged() {
    const at = core._FormTakeChanged(addressOf(this));
    if (at === 0) return null;
    if (this.changedEdges?.byteOffset !== at || this.changedEdges.buffer !== core.HEAP32.buffer)
      this.changedEdges = new Int32Array(core.HEAP32.buffer, at, 4);
    return this.changedEdges;
  },
  NewFrameBytes() {
    const at = core._FormNewFrameBytes(addressOf(this)) / 4;
    if (at === 0) return null;
    const { HEAP32: heap } = core;
    const [pixels, width, height] = [heap[at], heap[at + 1], heap[at + 2]];
    return { bytes: new Uint8ClampedArray(heap.buffer, pixels, width * height * 4), width };
  },
});
