// The drawing area: a canvas whose backing store has the device pixels the browser gives it,
// updated once per animation frame with what the handlers changed.

/** @typedef {import('./core.js').Form} Form */
/** @typedef {import('./core.js').Repaint} Repaint */

export class DrawingArea {
  /**
   * @param {HTMLCanvasElement} canvas
   * @param {HTMLElement} description the element that tells a screen reader what the frame shows
   * @param {Form} form whose frame the canvas shows
   */
  constructor(canvas, description, form) {
    this.canvas = canvas;
    this.description = description;
    this.form = form;
    this.context = canvas.getContext('2d', { alpha: false });
    this.updateRequest = 0;
    this.imageData = null;
  }

  /**
   * Shows what a handler redrew, at the next animation frame: the part of the frame that the
   * form says changed since the last update, and the description where it is new.
   * @param {Repaint} repaint
   */
  show(repaint) {
    if (repaint.description !== undefined) this.description.textContent = repaint.description;
    if (this.updateRequest === 0) this.updateRequest = requestAnimationFrame(() => this.update());
  }

  update() {
    this.updateRequest = 0;
    const changed = this.form.TakeChanged();
    if (changed === null) return;
    // By index: Firefox destructures a typed array through its iterator.
    const x1 = changed[0], y1 = changed[1], x2 = changed[2], y2 = changed[3];
    // The image shows the module's frame as it is, until the module says its bytes are elsewhere.
    const frame = this.form.NewFrameBytes();
    if (frame !== null) this.imageData = new ImageData(frame.bytes, frame.width);
    this.context.putImageData(this.imageData, 0, 0, x1, y1, x2 - x1, y2 - y1);
  }

  /**
   * Keeps the backing store at the drawing area's size in device pixels: the browser's own count
   * where it gives one, else the box's edges snapped to device pixels. A new size is a paint
   * request, drawn before the browser paints the cleared canvas. The first frame is drawn at once,
   * at the snapped edges' size, which is the browser's count where it snaps as WebKit does: its
   * rendering then finds the frame drawn, rather than waiting for the observer's first report to
   * draw it. A size that the report corrects is drawn again before that rendering paints.
   * @param {() => void} paintRequest runs the drawing area's paint handler and shows its frame
   */
  watchSize(paintRequest) {
    const fit = (width, height) => {
      if (this.canvas.width === width && this.canvas.height === height) return;
      this.canvas.width = width;
      this.canvas.height = height;
      paintRequest();
      cancelAnimationFrame(this.updateRequest);
      this.update();
    };
    // The box's device pixels as WebKit paints them, which counts none of a box: between its edges
    // rounded to device pixels, so that a box 720.594 CSS pixels wide has 720 of them, or 721, by
    // where it stands. The edges are rounded in the document's coordinates, not the viewport's,
    // which a fractional scroll offset moves; a frame's document starts at a whole CSS pixel of
    // its host's, a whole device pixel at WebKit's whole-number ratios. The canvas has no border
    // or padding: its border box is its content box.
    const fitToSnappedEdges = () => {
      const ratio = window.devicePixelRatio;
      const box = this.canvas.getBoundingClientRect();
      const snapped = (start, length) => Math.round((start + length) * ratio) - Math.round(start * ratio);
      fit(snapped(box.left + window.scrollX, box.width), snapped(box.top + window.scrollY, box.height));
    };
    fitToSnappedEdges();
    // Decided by what an entry holds, not by whether observe() takes the option: an engine may take
    // it and never report the box, where WebKitGTK 2.50 refuses it.
    if ('devicePixelContentBoxSize' in ResizeObserverEntry.prototype) {
      new ResizeObserver(([entry]) => {
        const [box] = entry.devicePixelContentBoxSize;
        fit(box.inlineSize, box.blockSize);
      }).observe(this.canvas, { box: 'device-pixel-content-box' });
      return;
    }
    new ResizeObserver(fitToSnappedEdges).observe(this.canvas);
    // The snapped size changes, too, where the box moves by a fraction of a pixel without
    // resizing, as a centred one does when the viewport does, and with the ratio.
    window.addEventListener('resize', fitToSnappedEdges);
    const watchRatio = () => {
      matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
        fitToSnappedEdges();
        watchRatio();
      }, { once: true });
    };
    watchRatio();
  }
}
