import { exportFileName } from '../program_export';

export type PictureFormat = 'svg' | 'png';

/** The drawn properties a picture writes onto its elements, and whether each inherits. */
export const styledProperties: readonly {
  readonly name: string;
  readonly inherited: boolean;
  readonly initial?: string;
}[] = [
  { name: 'fill', inherited: true },
  { name: 'fill-opacity', inherited: true },
  { name: 'stroke', inherited: true },
  { name: 'stroke-width', inherited: true },
  { name: 'stroke-opacity', inherited: true },
  { name: 'stroke-linecap', inherited: true },
  { name: 'stroke-dasharray', inherited: true },
  { name: 'font-family', inherited: true },
  { name: 'font-size', inherited: true },
  { name: 'font-weight', inherited: true },
  { name: 'letter-spacing', inherited: true },
  { name: 'text-anchor', inherited: true },
  { name: 'visibility', inherited: true },
  { name: 'dominant-baseline', inherited: false, initial: 'auto' },
  { name: 'opacity', inherited: false, initial: '1' },
];

/**
 * A computed value with its url() references made local: the page's computed style gives them
 * as the page's address plus the fragment, which a picture saved elsewhere cannot follow.
 */
export function selfContainedUrl(value: string): string {
  return value.replace(/url\(\s*(["']?)[^#)"']*(#[^)"']+)\1\s*\)/g, 'url($2)');
}

/** The picture's file name: the program's export name with the format's extension, and the rung's number for one rung. */
export function pictureFileName(programName: string, format: PictureFormat, rungIdx: number | undefined): string {
  const base = exportFileName(programName).replace(/\.json$/, '');
  return `${base}${rungIdx === undefined ? '' : `_rung_${rungIdx + 1}`}.${format}`;
}

/**
 * The attributes that draw a computed paint and its opacity in SVG 1.1, which image editors
 * read: a colour with alpha becomes the colour and an opacity (multiplied into `opacity`).
 */
export function paintAttributes(paint: string, opacity: string): readonly [string, string] {
  const rgba = /^rgba\(\s*([\d.]+),\s*([\d.]+),\s*([\d.]+),\s*([\d.]+)\s*\)$/.exec(paint);
  if (rgba === null) return [paint, opacity];
  const alpha = Number(rgba[4]) * Number(opacity === '' ? '1' : opacity);
  return [`rgb(${rgba[1]}, ${rgba[2]}, ${rgba[3]})`, String(Math.round(alpha * 1000) / 1000)];
}
