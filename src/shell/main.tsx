import { render } from 'preact';
import { loadCore } from '../core/core';
import '../theme/theme.css';

const core = await loadCore();
const root = document.getElementById('root');
if (root) {
  render(<p class="core-version">Rungwerk core {core.version}</p>, root);
}
