import { render } from 'preact';
import { loadCore } from '../core_facade/core';
import { AppShell } from './app_shell';
import { ConfigPanel } from './config_panel';
import { InstructionToolbar } from './instruction_toolbar';
import { printRequestOf } from './print/print_request';
import { printStoredJob } from './print/print_view_page';
import { programManagerSlot } from './program_manager_slot';
import { ProgramTestsControls } from './program_tests/program_tests_view';
import '../theme/theme.css';
import '../theme/desktop_styles.css';

// The page's entry: the one engine in the core, then the frame inside the "root" container. A
// hidden print view of the desktop host loads the page only to print the job the editor stored.
const printRequest = printRequestOf(location.search);
const core = printRequest === undefined ? await loadCore() : undefined;
const root = document.getElementById('root');
if (printRequest !== undefined) {
  await printStoredJob(printRequest);
} else if (root && core) {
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
