import type { EngineState } from '../../core_facade/engine_state';
import type { LadderProgram, Rung } from '../../core_facade/records';
import type { CanvasActions } from '../../diagram/canvas_actions';
import { RungGroup } from '../../diagram/drawing/rung_group';
import { drawingFont, drawingWidth, leftRailX, railWidth, rightRailX } from '../../diagram/layout/drawing_geometry';
import { rungBands, type RungBand } from '../../diagram/layout/rung_bands';
import { symbolNamesOf, type SymbolNames } from '../../diagram/symbols/symbol_names';
import { symbolTableRows, usedInRungs } from '../symbol_table/symbol_table_rows';
import {
  fillPages,
  printedRoom,
  printedRungHeight,
  printedWidth,
  referenceColumns,
  referenceRowHeight,
  type PlacedItem,
} from './print_pages';

/** A printed page: some rungs, or some rows of the cross-reference list. */
export type PrintedPage =
  | { readonly kind: 'rungs'; readonly items: readonly PlacedItem[] }
  | { readonly kind: 'references'; readonly items: readonly PlacedItem[]; readonly first: boolean };

/** One cross-reference row: address, name, description, and the rung numbers that use it. */
export type ReferenceRow = readonly [string, string, string, string];

/** Everything the printed pages show, worked out before any page is drawn. */
export interface PrintedProgram {
  readonly name: string;
  readonly date: string;
  readonly rungs: readonly Rung[];
  readonly bands: readonly RungBand[];
  readonly symbolNames: SymbolNames;
  readonly references: readonly ReferenceRow[];
  readonly pages: readonly PrintedPage[];
}

/** The title and the column heads above the rows of a cross-reference page. */
const referenceTitleHeight = 30;
const referenceHeadHeight = 24;

/**
 * Rung numbers in one row of the list: an address used in more rungs continues in rows below,
 * so that no row grows taller than a page (a row is never cut across pages).
 */
export const rungsPerReferenceRow = 60;

/** Every used address and every symbol in natural order, with the numbers of the rungs that use it. */
export function referenceRows(program: LadderProgram): readonly ReferenceRow[] {
  const rows: ReferenceRow[] = [];
  for (const row of symbolTableRows(program)) {
    const rungs = usedInRungs(row).map((use) => String(use.rungIdx + 1));
    rows.push([row.address, row.name, row.description, rungs.slice(0, rungsPerReferenceRow).join(', ')]);
    for (let first = rungsPerReferenceRow; first < rungs.length; first += rungsPerReferenceRow)
      rows.push([row.address, '', '', rungs.slice(first, first + rungsPerReferenceRow).join(', ')]);
  }
  return rows;
}

export function printedProgram(program: LadderProgram, date: string): PrintedProgram {
  const rungs = Array.isArray(program.rungs) ? program.rungs : [];
  const { bands } = rungBands(rungs);
  const rungPages = fillPages(
    bands.map((band) => printedRungHeight(band.height, drawingWidth)),
    printedRoom,
  ).map((items): PrintedPage => ({ kind: 'rungs', items }));
  const references = referenceRows(program);
  const referencePages = fillPages(
    references.map(referenceRowHeight),
    printedRoom - referenceTitleHeight - referenceHeadHeight,
  ).map((items, index): PrintedPage => ({ kind: 'references', items, first: index === 0 }));
  return {
    name: program.name,
    date,
    rungs,
    bands,
    symbolNames: symbolNamesOf(program.symbols),
    references,
    pages: [...rungPages, ...referencePages],
  };
}

/** Printed without a run: no power flow, no input marks. */
const stoppedState: EngineState = {
  cycle: 0,
  running: false,
  inputs: new Map(),
  outputs: new Map(),
  memory: new Map(),
  timers: new Map(),
  counters: new Map(),
  previousInputs: new Map(),
};
const noActions: CanvasActions = { elementClick: () => undefined };

function PrintedRung({ printed, item }: { readonly printed: PrintedProgram; readonly item: PlacedItem }) {
  const band = printed.bands[item.index]!;
  const height = printedRungHeight(band.height, drawingWidth) * item.scale;
  const bottom = band.top + band.height;
  return (
    <svg
      class="printed-rung"
      width={printedWidth * item.scale}
      height={height}
      viewBox={`0 ${band.top} ${drawingWidth} ${band.height}`}
      style={{ fontFamily: drawingFont }}
    >
      {[leftRailX, rightRailX].map((x) => (
        <line key={x} x1={x} y1={band.top} x2={x} y2={bottom} stroke="#000" stroke-width={railWidth / 2} />
      ))}
      <RungGroup
        rung={printed.rungs[item.index]!}
        rungIdx={item.index}
        band={band}
        state={stoppedState}
        powerKey=""
        actions={noActions}
        symbolNames={printed.symbolNames}
      />
    </svg>
  );
}

function ReferenceTable({ printed, page }: { readonly printed: PrintedProgram; readonly page: PrintedPage }) {
  const heads = ['Address', 'Name', 'Description', 'Rungs'];
  return (
    <>
      {page.kind === 'references' && page.first && <h2 class="printed-reference-title">Cross-reference</h2>}
      <table class="printed-references">
        <colgroup>
          {referenceColumns.map((width, column) => (
            <col key={column} style={{ width: `${width}px` }} />
          ))}
        </colgroup>
        <thead>
          <tr>
            {heads.map((head) => (
              <th key={head}>{head}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {page.items.map((item) => (
            <tr key={item.index}>
              {printed.references[item.index]!.map((cell, column) => (
                <td key={column}>{cell}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </>
  );
}

/** Pages [first, end) of the printed program, each with its header line. */
export function PrintedPages({
  printed,
  first,
  end,
}: {
  readonly printed: PrintedProgram;
  readonly first: number;
  readonly end: number;
}) {
  const total = printed.pages.length;
  return (
    <>
      {printed.pages.slice(first, end).map((page, offset) => (
        <section class={first + offset > 0 ? 'printed-page printed-later' : 'printed-page'} key={first + offset}>
          <header class="printed-header">
            <span class="printed-name">{printed.name}</span>
            <span class="printed-date">{printed.date}</span>
            <span class="printed-number">
              Page {first + offset + 1} of {total}
            </span>
          </header>
          {page.kind === 'rungs' ? (
            page.items.map((item) => <PrintedRung key={item.index} printed={printed} item={item} />)
          ) : (
            <ReferenceTable printed={printed} page={page} />
          )}
        </section>
      ))}
    </>
  );
}
