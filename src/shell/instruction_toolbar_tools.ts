import type { ToolIconName } from './toolbar_icons';

/** One tool of the palette; `id` is what a click reports and a drag carries. */
export interface ToolEntry {
  readonly id: string;
  readonly label: string;
  readonly icon: ToolIconName;
  readonly category: string;
}

export const toolTable: readonly ToolEntry[] = [
  { id: 'contact-no', label: 'NO Contact', category: 'Inputs', icon: 'contactNO' },
  { id: 'contact-nc', label: 'NC Contact', category: 'Inputs', icon: 'contactNC' },
  { id: 'oneshot-rising', label: 'One-Shot Rising', category: 'Inputs', icon: 'oneshot' },
  { id: 'oneshot-falling', label: 'One-Shot Falling', category: 'Inputs', icon: 'oneshot' },
  { id: 'coil-output', label: 'Output Coil', category: 'Outputs', icon: 'coil' },
  { id: 'coil-set', label: 'Set Coil', category: 'Outputs', icon: 'coil' },
  { id: 'coil-reset', label: 'Reset Coil', category: 'Outputs', icon: 'coil' },
  { id: 'coil-toggle', label: 'Toggle Coil', category: 'Outputs', icon: 'coil' },
  { id: 'coil-latch', label: 'Latch Coil', category: 'Outputs', icon: 'coil' },
  { id: 'coil-unlatch', label: 'Unlatch Coil', category: 'Outputs', icon: 'coil' },
  { id: 'timer-ton', label: 'TON Timer', category: 'Timers', icon: 'timer' },
  { id: 'timer-tof', label: 'TOF Timer', category: 'Timers', icon: 'timer' },
  { id: 'timer-tp', label: 'TP Timer', category: 'Timers', icon: 'timer' },
  { id: 'timer-rto', label: 'RTO Timer', category: 'Timers', icon: 'timer' },
  { id: 'counter-ctu', label: 'CTU Counter', category: 'Counters', icon: 'counter' },
  { id: 'counter-ctd', label: 'CTD Counter', category: 'Counters', icon: 'counter' },
  { id: 'counter-ctud', label: 'CTUD Counter', category: 'Counters', icon: 'counter' },
  { id: 'gate-and', label: 'AND Gate', category: 'Logic', icon: 'gate' },
  { id: 'gate-or', label: 'OR Gate', category: 'Logic', icon: 'gate' },
  { id: 'gate-xor', label: 'XOR Gate', category: 'Logic', icon: 'gate' },
  { id: 'gate-not', label: 'NOT Gate', category: 'Logic', icon: 'gate' },
  { id: 'gate-nand', label: 'NAND Gate', category: 'Logic', icon: 'gate' },
  { id: 'gate-nor', label: 'NOR Gate', category: 'Logic', icon: 'gate' },
  { id: 'branch-and', label: 'Branch AND', category: 'Control', icon: 'branch' },
  { id: 'branch-or', label: 'Branch OR', category: 'Control', icon: 'branch' },
  { id: 'noop', label: 'NoOp', category: 'Control', icon: 'noop' },
  { id: 'math-add', label: 'Math ADD', category: 'Data', icon: 'math' },
  { id: 'math-sub', label: 'Math SUB', category: 'Data', icon: 'math' },
  { id: 'math-mul', label: 'Math MUL', category: 'Data', icon: 'math' },
  { id: 'math-div', label: 'Math DIV', category: 'Data', icon: 'math' },
  { id: 'move', label: 'Move', category: 'Data', icon: 'move' },
  { id: 'scale', label: 'Scale', category: 'Data', icon: 'move' },
  { id: 'compare', label: 'Compare', category: 'Data', icon: 'compare' },
];

export interface ToolCategory {
  readonly name: string;
  readonly tools: readonly ToolEntry[];
}

/** Categories in order of first occurrence, each with its tools in table order. */
export function toolCategories(tools: readonly ToolEntry[]): readonly ToolCategory[] {
  const byName = new Map<string, ToolEntry[]>();
  for (const tool of tools) {
    const group = byName.get(tool.category);
    if (group === undefined) byName.set(tool.category, [tool]);
    else group.push(tool);
  }
  return [...byName].map(([name, grouped]) => ({ name, tools: grouped }));
}
