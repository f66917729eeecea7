import { render } from 'preact';
import { loadCore, type Core } from '../../core_facade/core';
import type { LadderProgram } from '../../core_facade/records';
import { AppShell } from '../app_shell';
import '../../theme/theme.css';
import { generatedProgram } from '../../testing/generated_program';

// The frame as the page shows it, with the core reachable from the measuring tests.

declare global {
  interface Window {
    frameHarness: { readonly core: Core; generatedProgram(rungCount: number): LadderProgram };
  }
}

const core = await loadCore();
window.frameHarness = { core, generatedProgram };
const root = document.getElementById('root');
if (root) render(<AppShell engine={core.engine} />, root);
