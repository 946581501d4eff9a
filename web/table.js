// The form's table, as the build wrote it with form-table: part of the page's script, which
// builds the controls from it without a call into the WebAssembly module.

import table from './form-table.json';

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
 *   focusOrder: string[], startFocus: string,
 * }} Layout
 *   The form's table; colours are 0xBBGGRR. focusOrder names the controls that have a place in
 *   the focus order, in that order; startFocus is the control that has the focus first.
 */

/** @type {Layout} */
export const layout = table;
/** The table's rows by name. @type {Map<string, Control>} */
export const controls = new Map(layout.controls.map((control) => [control.name, control]));
