import { activeWireWidth, wireWidth } from '../layout/drawing_geometry';

export interface WireStyle {
  readonly stroke: string;
  readonly strokeWidth: number;
  readonly strokeLinecap: 'round';
  readonly filter: string | undefined;
  readonly transition: string;
}

export interface DotStyle {
  readonly fill: string;
  readonly filter: string | undefined;
  readonly transition: string;
}

/** How a wire looks; the transition lets power fade in and out instead of blinking each scan. */
export function wireStyle(energized: boolean): WireStyle {
  return {
    stroke: energized ? 'var(--wire-active)' : 'var(--wire-inactive)',
    strokeWidth: energized ? activeWireWidth : wireWidth,
    strokeLinecap: 'round',
    filter: energized ? 'drop-shadow(0 0 3px var(--success-glow))' : undefined,
    transition: 'stroke 0.2s ease, filter 0.2s ease',
  };
}

/** How a junction dot looks. */
export function dotStyle(energized: boolean): DotStyle {
  return {
    fill: energized ? 'var(--wire-active)' : 'var(--wire-inactive)',
    filter: energized ? 'drop-shadow(0 0 2px var(--success-glow))' : undefined,
    transition: 'fill 0.2s ease',
  };
}
