import { render } from 'preact';
import { loadCore } from '../core_facade/core';
import { AppShell } from './app_shell';
import { ConfigPanel } from './config_panel';
import { InstructionToolbar } from './instruction_toolbar';
import { programManagerSlot } from './program_manager_slot';
import { ProgramTestsControls } from './program_tests/program_tests_view';
import '../theme/theme.css';
import '../theme/desktop_styles.css';

// The page's entry: the one engine in the core, then the frame inside the "root" container.
const core = await loadCore();
const root = document.getElementById('root');
if (root) {
  render(
    <AppShell
      engine={core.engine}
      programManager={programManagerSlot(core)}
      toolbar={(onToolClick) => <InstructionToolbar onToolClick={onToolClick} />}
      configPanel={(props) => <ConfigPanel {...props} />}
      programTests={(binding) => <ProgramTestsControls tests={core.tests} binding={binding} />}
    />,
    root,
  );
}
