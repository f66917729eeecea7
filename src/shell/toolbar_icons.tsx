import type { VNode } from 'preact';

// The twelve tool icons, 18 by 14 view-box units. Strokes and glyphs take the tool item's colour,
// so an icon follows the item's hover colour; closed shapes stay unfilled.

export type ToolIconName =
  | 'contactNO'
  | 'contactNC'
  | 'oneshot'
  | 'coil'
  | 'timer'
  | 'counter'
  | 'gate'
  | 'branch'
  | 'noop'
  | 'math'
  | 'move'
  | 'compare';

const stroke = 'currentColor';

function Glyph({
  x,
  y,
  size,
  text,
}: {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly text: string;
}) {
  return (
    <text x={x} y={y} font-size={size} text-anchor="middle" font-weight="bold" fill={stroke}>
      {text}
    </text>
  );
}

/** The two bars shared by both contacts and the one-shot; only these and the diagonals are round. */
function ContactBars() {
  return (
    <>
      <line x1={3} y1={1} x2={3} y2={13} stroke={stroke} stroke-width={1.8} stroke-linecap="round" />
      <line x1={15} y1={1} x2={15} y2={13} stroke={stroke} stroke-width={1.8} stroke-linecap="round" />
    </>
  );
}

/** The box shared by the timer, counter and math icons. */
function BlockBox() {
  return <rect x={2} y={1} width={14} height={12} rx={1.5} fill="none" stroke={stroke} stroke-width={1.5} />;
}

/** The box shared by the move and compare icons. */
function TransferBox() {
  return <rect x={1} y={2} width={16} height={10} rx={2} fill="none" stroke={stroke} stroke-width={1.5} />;
}

const shapes: Readonly<Record<ToolIconName, () => VNode>> = {
  contactNO: () => (
    <>
      <ContactBars />
      <line x1={3} y1={13} x2={15} y2={1} stroke={stroke} stroke-width={1.3} stroke-linecap="round" />
    </>
  ),
  contactNC: () => (
    <>
      <ContactBars />
      <line x1={3} y1={1} x2={15} y2={13} stroke={stroke} stroke-width={1.3} stroke-linecap="round" />
    </>
  ),
  oneshot: () => (
    <>
      <ContactBars />
      <Glyph x={9} y={10} size={9} text="↑" />
    </>
  ),
  coil: () => <circle cx={9} cy={7} r={6} fill="none" stroke={stroke} stroke-width={1.8} />,
  timer: () => (
    <>
      <BlockBox />
      <line x1={9} y1={3} x2={9} y2={7} stroke={stroke} stroke-width={1.2} />
      <line x1={9} y1={7} x2={12} y2={9} stroke={stroke} stroke-width={1.2} />
    </>
  ),
  counter: () => (
    <>
      <BlockBox />
      <Glyph x={9} y={10} size={8} text="#" />
    </>
  ),
  gate: () => <polygon points="9,1 16,5 16,9 9,13 2,9 2,5" fill="none" stroke={stroke} stroke-width={1.5} />,
  branch: () => (
    <>
      <line x1={2} y1={7} x2={9} y2={7} stroke={stroke} stroke-width={1.5} />
      <line x1={9} y1={7} x2={16} y2={2} stroke={stroke} stroke-width={1.5} />
      <line x1={9} y1={7} x2={16} y2={12} stroke={stroke} stroke-width={1.5} />
    </>
  ),
  noop: () => (
    <rect
      x={2}
      y={4}
      width={14}
      height={6}
      rx={1}
      fill="none"
      stroke={stroke}
      stroke-width={1}
      stroke-dasharray="2,2"
    />
  ),
  math: () => (
    <>
      <BlockBox />
      <Glyph x={9} y={10.5} size={8} text="Σ" />
    </>
  ),
  move: () => (
    <>
      <TransferBox />
      <Glyph x={9} y={10} size={7} text="→" />
    </>
  ),
  compare: () => (
    <>
      <TransferBox />
      <Glyph x={9} y={10} size={8} text="=" />
    </>
  ),
};

export function ToolIcon({ name }: { readonly name: ToolIconName }) {
  const Shapes = shapes[name];
  return (
    <svg width={18} height={14} viewBox="0 0 18 14" data-icon={name}>
      <Shapes />
    </svg>
  );
}
