// Fixed measures of the ladder drawing, in drawing units (one unit is one pixel at full width).

export const drawingWidth = 960;
/** Space above the first rung band and below the last. */
export const verticalMargin = 28;
/** Centre line of rail "L1"; also the left edge of every rung's drop target. */
export const leftRailX = 60;
/** Centre line of rail "N". */
export const rightRailX = 900;
/** The width over which a rung's slots are spread. */
export const rungWidth = rightRailX - leftRailX;

export const railWidth = 8;
export const wireWidth = 2;
export const activeWireWidth = 2.5;
/** Every symbol box is twice this wide. */
export const elementHalfWidth = 28;
export const simpleHalfHeight = 17;
/** Half the height of the taller timer and counter boxes. */
export const boxHalfHeight = 32;
/** How far a symbol's plate reaches beyond its box on every side. */
export const plateMargin = 4;
/** Vertical distance between the paths of a top-level branch. */
export const pathPitch = 60;

/** Where a rung's top-level wiring begins, just right of the rail stub. */
export const wireStartX = leftRailX + railWidth / 2 + 6;
/** Where a rung's top-level wiring ends, at the right edge of the band. */
export const wireEndX = rightRailX - railWidth / 2;

export const drawingFont = "'Segoe UI', system-ui, sans-serif";
/** Monospaced family of texts that carry no style class. */
export const monoFont = "'SF Mono', 'Consolas', monospace";
