// The form compiled to WebAssembly, loaded once for every module of the page, and its interface
// as the bindings (Bindings.cpp) give it.

/**
 * @typedef {{ family: string, pixelHeight: number }} PixelFont
 * @typedef {{ [member: string]: number }} FieldRange
 * @typedef {{
 *   kind: 'panel' | 'paintBox' | 'label' | 'edit' | 'upDown' | 'checkBox' | 'button',
 *   name: string, parent: string, left: number, top: number, width: number, height: number,
 *   text: string, accessibleName: string, buddy: string, tabOrder: number,
 *   font?: PixelFont, range?: FieldRange,
 * }} Control
 * @typedef {{
 *   window: { caption: string, clientWidth: number, clientHeight: number, color: number, font: PixelFont },
 *   panelColor: number, timerIntervalMs: number, stoppedCaption: string, runningCaption: string,
 *   upButtonName: string, downButtonName: string, controls: Control[],
 * }} Layout
 *   The form's table; colours are 0xBBGGRR.
 * @typedef {{
 *   Edit1: string, Edit2: string, Edit3: string, CheckBox1: boolean,
 *   PaintBoxWidth: number, PaintBoxHeight: number,
 * }} ControlReadings
 *   What the handlers read from the controls; the drawing area in device pixels.
 * @typedef {{ X1: number, Y1: number, X2: number, Y2: number, Description: string }} Repaint
 *   The frame's changed rectangle, half-open and possibly empty, and what it shows in words.
 * @typedef {{ start(): boolean, stop(): void }} Ticks
 *   The timer's ticks; start() is true when they run.
 * @typedef {{
 *   FormCreate(readings: ControlReadings): void,
 *   PaintBox1Paint(readings: ControlReadings): Repaint | null,
 *   Edit3Change(readings: ControlReadings): Repaint | null,
 *   Timer1Timer(readings: ControlReadings): Repaint | null,
 *   Button2Click(readings: ControlReadings): Repaint | null,
 *   Button1Click(): string | null,
 *   FrameWidth(): number, FrameHeight(): number,
 *   CanvasPixels(x1: number, y1: number, x2: number, y2: number): Uint8Array,
 * }} Form
 *   The handlers; one that failed has shown its failure and gives null. CanvasPixels() copies
 *   the frame's rectangle into the module's copy of the frame and gives that copy's bytes, as
 *   ImageData holds them; it is taken anew after every handler: a redraw may grow the memory.
 * @typedef {{ Step(fieldText: string, direction: number): string | null }} SpinButtons
 *   A field's text after one step, or null at the range's end.
 * @typedef {{ value: number }} EnumValue
 * @typedef {{
 *   Layout(): Layout, FocusOrder(): string[], StartFocus(): string,
 *   Form: new (ticks: Ticks, showFailure: (title: string, text: string) => void) => Form,
 *   SpinButtons: new (range: FieldRange) => SpinButtons,
 *   Key: { [name: string]: EnumValue }, FocusedKind: { [name: string]: EnumValue },
 *   KeyAction: { [name: string]: EnumValue },
 *   ActionFor(key: EnumValue, focused: EnumValue): EnumValue,
 * }} Core
 */

// A function that returns i8x16.popcnt of a zero vector: a SIMD instruction of the final set,
// which every engine that runs the SIMD build validates. Safari before 16.4 has none.
const SimdProbe = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // the header
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // one type: () -> v128
  0x03, 0x02, 0x01, 0x00, // one function of it
  0x0a, 0x0a, 0x01, 0x08, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0xfd, 0x62, 0x0b, // i32.const 0, i8x16.splat, i8x16.popcnt
]);
const simd = WebAssembly.validate(SimdProbe);

// The served page preloads the SIMD build's WebAssembly file; the one file holds both builds, and
// each glue reads its own from there.
const wasmPreload = document.querySelector('link[rel="preload"][type="application/wasm"]');

// The file is fetched as the preload fetched it, so that every engine takes the preloaded
// response: a preload without crossorigin is a no-cors request with credentials. A CORS preload
// would not do: WebKit sends it with an Origin header, which no fetch of the page's own origin
// has, and fetches the file again. From another origin (a sandboxed frame's is null) the fetch
// must be CORS, as WebAssembly compiles no opaque response.
function instantiatePreloaded(imports, receiveInstance) {
  const { href, origin } = new URL(wasmPreload.href);
  const request = origin === self.origin
    ? { mode: 'no-cors', credentials: 'include' }
    : { credentials: 'same-origin' };
  WebAssembly.instantiateStreaming(fetch(href, request), imports)
    .then(({ instance, module }) => receiveInstance(instance, module));
  return {};
}

// Each build by its own name, so that the one file's bundle holds both.
const { default: createKantrollbahn } = simd ? await import('./kantrollbahn.simd.js') : await import('./kantrollbahn.js');
/** @type {Core} */
export const core = await createKantrollbahn(simd && wasmPreload !== null ? { instantiateWasm: instantiatePreloaded } : {});
/** @type {Layout} */
export const layout = core.Layout();
/** The table's rows by name. @type {Map<string, Control>} */
export const controls = new Map(layout.controls.map((control) => [control.name, control]));
