// Contrast of colours as WCAG measures it, for the browser tests that read colours from the page
// (computed styles give "rgb(r, g, b)" or "rgba(r, g, b, a)").

export type Rgb = readonly [number, number, number];

/** The channels of a computed colour, its alpha laid over `under` (white unless given). */
export function rgbOf(colour: string, under: Rgb = [255, 255, 255]): Rgb {
  const parts = /^rgba?\(([^)]*)\)$/
    .exec(colour.trim())?.[1]
    ?.split(/[\s,/]+/)
    .filter((part) => part !== '');
  if (parts === undefined || parts.length < 3) throw new Error(`not a computed colour: ${colour}`);
  const [r, g, b] = parts.slice(0, 3).map(Number) as [number, number, number];
  const alpha = parts[3] === undefined ? 1 : Number(parts[3]);
  const mix = (own: number, beneath: number) => own * alpha + beneath * (1 - alpha);
  return [mix(r, under[0]), mix(g, under[1]), mix(b, under[2])];
}

/** WCAG's relative luminance of a colour. */
export function relativeLuminance([r, g, b]: Rgb): number {
  const linear = (channel: number) => {
    const c = channel / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

/** WCAG's contrast ratio of two colours, from 1 (the same) to 21 (black on white). */
export function contrastRatio(a: Rgb, b: Rgb): number {
  const [high, low] = [relativeLuminance(a), relativeLuminance(b)].sort((x, y) => y - x) as [number, number];
  return (high + 0.05) / (low + 0.05);
}
