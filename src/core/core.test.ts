import { describe, expect, it } from 'vitest';
import { loadCore } from './core';

describe('core module', () => {
  it('loads in node and answers from C++', async () => {
    const core = await loadCore();
    expect(core.version).toBe('0.1.0');
  });
});
