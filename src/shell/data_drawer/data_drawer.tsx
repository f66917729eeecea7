import { memo } from 'preact/compat';
import { useState } from 'preact/hooks';
import type { ScanSettings, SimulationInputs } from '../../core_facade/core';
import type { EngineState } from '../../core_facade/engine_state';
import type { LadderProgram } from '../../core_facade/records';
import { ChangingCell } from './changing_cell';
import { drawerRows, parseDataValue, parseNumber, type DrawerGroup, type DrawerRow } from './drawer_rows';
import { programAddresses } from './program_addresses';
import { ValueField } from './value_field';
import './data_drawer.css';

/** Height of one row in pixels: the list draws only the rows in view. */
export const drawerRowHeight = 26;
const bodyHeight = 200;
const overscan = 6;

export interface DataDrawerProps {
  readonly program: LadderProgram;
  readonly state: EngineState;
  readonly simulation: SimulationInputs;
  readonly setScanSettings: (settings: ScanSettings) => boolean;
  readonly onClose: () => void;
  /** A row's context menu was asked for at a point of the window. */
  readonly onRowMenu?: (row: DrawerRow, x: number, y: number) => void;
}

const columns: Record<DrawerGroup, readonly string[]> = {
  Inputs: ['Address', 'On', 'Value', 'Raw value'],
  Outputs: ['Address', 'Value', 'Written in scan'],
  Memory: ['Address', 'Value', 'Set'],
  Timers: ['Timer', 'Type', 'Preset', 'Accumulated', 'Enabled', 'Timing', 'Done'],
  Counters: ['Counter', 'Type', 'Preset', 'Current', 'Done', 'Overflow', 'Underflow'],
};

function RowView({ row, simulation }: { readonly row: DrawerRow; readonly simulation: SimulationInputs }) {
  switch (row.kind) {
    case 'heading':
      return (
        <div class="data-row data-heading">
          <span class="data-group">{row.group}</span>
          {columns[row.group].slice(1).map((caption) => (
            <span key={caption} class="data-caption">
              {caption}
            </span>
          ))}
        </div>
      );
    case 'input':
      return (
        <div class="data-row">
          <span class="data-address">{row.address}</span>
          <span class="data-cell">
            <input
              type="checkbox"
              class="data-switch"
              aria-label={`Input ${row.address}`}
              checked={row.on}
              onChange={() => simulation.toggleInput(row.address)}
            />
          </span>
          <ChangingCell text={row.value} />
          {row.numeric ? (
            <ValueField
              value={row.rawValue}
              label={`Raw value of ${row.address}`}
              commit={(text) => {
                const number = parseNumber(text);
                if (number === undefined) return false;
                simulation.setInput(row.address, number, number);
                return true;
              }}
            />
          ) : (
            <span class="data-cell">{row.rawValue}</span>
          )}
        </div>
      );
    case 'output':
      return (
        <div class="data-row">
          <span class="data-address">{row.address}</span>
          <ChangingCell text={row.value} />
          <ChangingCell text={row.lastUpdated} />
        </div>
      );
    case 'memory':
      return (
        <div class="data-row">
          <span class="data-address">{row.address}</span>
          <ChangingCell text={row.value} />
          <ValueField
            value={row.value === '–' ? '' : row.value}
            label={`Memory ${row.address}`}
            commit={(text) => {
              const value = parseDataValue(text);
              if (value === undefined) return false;
              simulation.setMemory(row.address, value);
              return true;
            }}
          />
        </div>
      );
    case 'timer':
      return (
        <div class="data-row">
          <span class="data-address">{row.instanceId}</span>
          <span class="data-cell">{row.timerType}</span>
          <span class="data-cell">{row.preset}</span>
          <ChangingCell text={row.accumulated} />
          <ChangingCell text={row.enabled} />
          <ChangingCell text={row.timing} />
          <ChangingCell text={row.done} />
        </div>
      );
    case 'counter':
      return (
        <div class="data-row">
          <span class="data-address">{row.instanceId}</span>
          <span class="data-cell">{row.counterType}</span>
          <span class="data-cell">{row.preset}</span>
          <ChangingCell text={row.current} />
          <ChangingCell text={row.done} />
          <ChangingCell text={row.overflow} />
          <ChangingCell text={row.underflow} />
        </div>
      );
  }
}

// Rows are rebuilt on every scan, but a row whose texts did not change is not drawn again.
const sameRow = (a: { row: DrawerRow }, b: { row: DrawerRow }): boolean => {
  if (a.row === b.row) return true;
  const left = a.row as unknown as Record<string, unknown>;
  const right = b.row as unknown as Record<string, unknown>;
  for (const field in right) if (left[field] !== right[field]) return false;
  return true;
};
const MemoRow = memo(RowView, (prev, next) => prev.simulation === next.simulation && sameRow(prev, next));

function ScanSettingsFields({ program, setScanSettings }: Pick<DataDrawerProps, 'program' | 'setScanSettings'>) {
  const cycleTime = typeof program.cycleTime === 'number' ? String(program.cycleTime) : '';
  return (
    <div class="data-settings">
      <label class="data-setting">
        Cycle time (ms)
        <ValueField
          value={cycleTime}
          label="Cycle time (ms)"
          commit={(text) => {
            const number = parseNumber(text);
            if (number === undefined || number <= 0) return false;
            setScanSettings({ cycleTime: number });
            return true;
          }}
        />
      </label>
      <label class="data-setting">
        <input
          type="checkbox"
          aria-label="Integer mode"
          checked={program.integerMode === true}
          onChange={(event) => setScanSettings({ integerMode: event.currentTarget.checked })}
        />
        Integer mode
      </label>
    </div>
  );
}

/** The row of the visible rows that an event happened in. */
function rowOfEvent(event: MouseEvent, visible: readonly DrawerRow[]): DrawerRow | undefined {
  const element = event.target instanceof Element ? event.target.closest('.data-row') : null;
  const list = element?.parentElement;
  if (element == null || list == null || list !== event.currentTarget) return undefined;
  return visible[Array.prototype.indexOf.call(list.children, element)];
}

/**
 * The data drawer: the program's scan settings, then every address and instance the program
 * uses, live, grouped by table. Only the rows in view are drawn.
 */
export function DataDrawer({ program, state, simulation, setScanSettings, onClose, onRowMenu }: DataDrawerProps) {
  const [scrollTop, setScrollTop] = useState(0);
  const addresses = programAddresses(program);
  const rows = drawerRows(
    addresses,
    state,
    (id) => simulation.timerStatus(id),
    (id) => simulation.counterDone(id),
  );
  const first = Math.max(0, Math.floor(scrollTop / drawerRowHeight) - overscan);
  const end = Math.min(rows.length, Math.ceil((scrollTop + bodyHeight) / drawerRowHeight) + overscan);
  const visible = rows.slice(first, end);
  return (
    <section class="data-drawer" role="complementary" aria-label="Data">
      <div class="data-drawer-header">
        <h3 aria-level={2}>Data</h3>
        <ScanSettingsFields program={program} setScanSettings={setScanSettings} />
        <button class="btn btn-sm" onClick={() => simulation.clearInputs()}>
          Clear inputs
        </button>
        <button class="btn-close" aria-label="Close data" onClick={onClose}>
          ×
        </button>
      </div>
      <div
        class="data-drawer-body"
        style={{ height: `${bodyHeight}px` }}
        onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}
      >
        <div style={{ height: `${rows.length * drawerRowHeight}px`, position: 'relative' }}>
          <div
            style={{ position: 'absolute', top: `${first * drawerRowHeight}px`, left: 0, right: 0 }}
            onContextMenu={(event) => {
              const row = rowOfEvent(event, visible);
              if (row === undefined || onRowMenu === undefined) return;
              event.preventDefault();
              onRowMenu(row, event.clientX, event.clientY);
            }}
          >
            {visible.map((row) => (
              <MemoRow key={row.key} row={row} simulation={simulation} />
            ))}
          </div>
        </div>
      </div>
    </section>
  );
}
