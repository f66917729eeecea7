import { render } from 'preact';
import { loadCore, type Core } from '../../core_facade/core';
import type { LadderProgram } from '../../core_facade/records';
import { AppShell } from '../app_shell';
import { ConfigPanel } from '../config_panel';
import '../../theme/theme.css';
import { annotatedProgram, generatedProgram } from '../../testing/generated_program';
import { addressUses } from '../symbol_table/address_uses';

// The frame as the page shows it (with the properties panel of a selection), with the core
// reachable from the measuring tests.

declare global {
  interface Window {
    frameHarness: {
      readonly core: Core;
      generatedProgram(rungCount: number): LadderProgram;
      /** The generated program with a comment on every rung and a symbol for every address. */
      annotatedProgram(rungCount: number): LadderProgram;
    };
  }
}

const core = await loadCore();
const annotated = (rungCount: number) => {
  const bare = generatedProgram(rungCount);
  return annotatedProgram(bare, addressUses(bare).keys());
};
window.frameHarness = { core, generatedProgram, annotatedProgram: annotated };
const root = document.getElementById('root');
if (root) render(<AppShell engine={core.engine} configPanel={(props) => <ConfigPanel {...props} />} />, root);
