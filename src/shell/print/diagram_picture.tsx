import { render } from 'preact';
import type { EngineState } from '../../core_facade/engine_state';
import type { LadderProgram } from '../../core_facade/records';
import type { CanvasActions } from '../../diagram/canvas_actions';
import { LadderDrawing } from '../../diagram/drawing/ladder_drawing';
import { RungGroup } from '../../diagram/drawing/rung_group';
import { drawingWidth } from '../../diagram/layout/drawing_geometry';
import { rungBands } from '../../diagram/layout/rung_bands';
import { symbolNamesOf } from '../../diagram/symbols/symbol_names';
import { percentEncode, type ExportDownload } from '../program_export';
import {
  paintAttributes,
  pictureFileName,
  selfContainedUrl,
  styledProperties,
  type PictureFormat,
} from './picture_rules';

/** The whole diagram, or one rung of it (an index into the program's rungs). */
export type PictureContent = { readonly rung?: number };

/** PNG pictures have twice the pixels of the drawing at full width on screen. */
export const pngScale = 2;

const noActions: CanvasActions = { elementClick: () => undefined };

/**
 * Writes every drawn property that the page's style sheet or an inherited value decides onto the
 * copy's elements as attributes, where it differs from what the copy's element inherits, and
 * drops the classes and inline styles, so that the copy draws the same without the page.
 */
function inlineStyles(drawn: Element, copy: Element, inherited: ReadonlyMap<string, string>): void {
  const style = getComputedStyle(drawn);
  const desired = new Map<string, string>();
  for (const { name } of styledProperties) desired.set(name, selfContainedUrl(style.getPropertyValue(name)));
  for (const paint of ['fill', 'stroke'] as const) {
    const [colour, opacity] = paintAttributes(desired.get(paint)!, desired.get(`${paint}-opacity`)!);
    desired.set(paint, colour);
    desired.set(`${paint}-opacity`, opacity);
  }
  const passed = new Map(inherited);
  for (const { name, inherited: inherits, initial } of styledProperties) {
    copy.removeAttribute(name);
    const value = desired.get(name)!;
    if (value === '') continue;
    if (inherits) {
      if (inherited.get(name) !== value) copy.setAttribute(name, value);
      passed.set(name, value);
    } else if (value !== initial) copy.setAttribute(name, value);
  }
  copy.removeAttribute('class');
  copy.removeAttribute('style');
  for (let i = 0; i < drawn.children.length; i++) inlineStyles(drawn.children[i]!, copy.children[i]!, passed);
}

/** The SVG text of the diagram or one rung as the screen draws it with `state`: self-contained, UTF-8. */
export function diagramSvg(program: LadderProgram, state: EngineState, content: PictureContent): string {
  const rungs = Array.isArray(program.rungs) ? program.rungs : [];
  const { bands, drawingHeight } = rungBands(rungs);
  const single = content.rung !== undefined && bands[content.rung] !== undefined ? content.rung : undefined;
  const range = single === undefined ? { first: 0, end: rungs.length } : { first: single, end: single + 1 };
  // Drawn in the page, off screen, so that its style sheet applies and can be read back.
  const host = document.createElement('div');
  host.style.cssText = `position: fixed; left: -20000px; top: 0; width: ${drawingWidth}px; visibility: hidden;`;
  document.body.appendChild(host);
  try {
    render(
      <LadderDrawing
        rungs={rungs}
        bands={bands}
        drawingHeight={drawingHeight}
        range={range}
        state={state}
        actions={noActions}
        rungView={RungGroup}
        symbolNames={symbolNamesOf(program.symbols)}
      />,
      host,
    );
    const drawn = host.querySelector('svg')!;
    const copy = drawn.cloneNode(true) as SVGSVGElement;
    inlineStyles(drawn, copy, new Map());
    copy.removeAttribute('visibility');
    const band = single === undefined ? undefined : bands[single]!;
    const top = band?.top ?? 0;
    const height = band?.height ?? drawingHeight;
    copy.setAttribute('width', String(drawingWidth));
    copy.setAttribute('height', String(height));
    copy.setAttribute('viewBox', `0 ${top} ${drawingWidth} ${height}`);
    return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(copy)}\n`;
  } finally {
    render(null, host);
    host.remove();
  }
}

/** The SVG drawn onto a canvas at `pngScale`, as PNG bytes in a data: address. */
async function pngAddress(svg: string): Promise<string> {
  const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
  try {
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth * pngScale;
    canvas.height = image.naturalHeight * pngScale;
    const context = canvas.getContext('2d')!;
    context.scale(pngScale, pngScale);
    context.drawImage(image, 0, 0);
    return canvas.toDataURL('image/png');
  } finally {
    URL.revokeObjectURL(url);
  }
}

/** What "Export Picture…" hands to the download path: the picture's address and file name. */
export async function diagramPicture(
  program: LadderProgram,
  state: EngineState,
  content: PictureContent,
  format: PictureFormat,
): Promise<ExportDownload> {
  const svg = diagramSvg(program, state, content);
  const fileName = pictureFileName(program.name, format, content.rung);
  if (format === 'svg') return { address: `data:image/svg+xml;charset=utf-8,${percentEncode(svg)}`, fileName };
  return { address: await pngAddress(svg), fileName };
}
