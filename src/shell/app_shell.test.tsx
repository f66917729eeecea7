// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { loadCore, type Core } from '../core_facade/core';
import type { BranchElement, LadderProgram } from '../core_facade/records';
import { AppShell, type ConfigPanelSlotProps } from './app_shell';

// The frame's wiring against the real core: start-up, the selection and the commands that the
// composed views trigger through their slots.

let core: Core;
let root: HTMLElement;
let panel: ConfigPanelSlotProps | undefined;
let toolClick: (toolId: string) => void;
let clock: number;

const program = (): LadderProgram => core.engine.getProgram()!;
const panelShown = () => root.querySelector<HTMLElement>('.config-panel')!.style.display === 'flex';

beforeEach(async () => {
  core = await loadCore();
  root = document.createElement('div');
  document.body.append(root);
  panel = undefined;
  clock = 1765432100000;
});

afterEach(() => {
  render(null, root);
  root.remove();
  core.dispose();
});

async function showFrame(): Promise<void> {
  await act(() => {
    render(
      <AppShell
        engine={core.engine}
        now={() => clock++}
        toolbar={(onToolClick) => {
          toolClick = onToolClick;
          return <div class="toolbar" />;
        }}
        configPanel={(props) => {
          panel = props;
          return <div class="panel-slot" />;
        }}
      />,
      root,
    );
  });
}

/** Clicks the instruction symbol whose text contains `label`. */
async function clickInstruction(label: string): Promise<void> {
  const plate = [...root.querySelectorAll('g.element-plate')].find((g) => g.textContent?.includes(label));
  if (!plate) throw new Error(`no instruction ${label}`);
  await act(() => void plate.dispatchEvent(new MouseEvent('click', { bubbles: true })));
}

describe('the frame', () => {
  test('shows the no-program view first, then loads "Branch Demo" once', async () => {
    await act(() => {
      render(<AppShell engine={core.engine} />, root);
      expect(root.querySelector('.no-program')?.textContent).toContain('No program loaded');
      // Loaded right after the first display is in the document, before the browser paints it.
      expect(core.engine.getProgram()?.name).toBe('Branch Demo');
    });
    expect(program().name).toBe('Branch Demo');
    expect(root.querySelector('.no-program')).toBeNull();
    expect(root.querySelector('.footer')?.textContent).toBe('Status: StoppedCycle: 0');
  });

  test('a tool click adds to the selected rung and the selection follows its instruction', async () => {
    await showFrame();
    await clickInstruction('Q:0/4');
    expect(panelShown()).toBe(true);
    const coil = panel!.element;
    expect(coil).toMatchObject({ type: 'coil', address: 'Q:0/4' });
    // Rung 3 gets the contact; the coil-last rule moves the selected coil behind it.
    await act(() => toolClick('contact-no'));
    const series = program().rungs[2]!.series;
    expect(series.map((element) => element.type)).toEqual(['branch', 'contact', 'coil']);
    expect(series[2]).toBe(coil);
    // The panel still edits that coil, now at index 2.
    await act(() => panel!.onUpdate({ ...coil, address: 'Q:9' }));
    expect(program().rungs[2]!.series.map((element) => (element as { address?: string }).address)).toEqual([
      undefined,
      'I:0.0',
      'Q:9',
    ]);
    expect(panel!.element).toBe(program().rungs[2]!.series[2]);
  });

  test('changes that come faster than the frames keep the panel on its instruction', async () => {
    await showFrame();
    await clickInstruction('I:0/0');
    // Each change is drawn (a microtask later) before the next one comes, but no frame passes
    // in between: what follows the selection must not lag behind the program.
    for (const address of ['I:0/0A', 'I:0/0AB', 'I:0/0A']) {
      panel!.onUpdate({ ...panel!.element, address });
      await Promise.resolve();
    }
    await act(() => undefined);
    expect(panelShown()).toBe(true);
    expect(panel!.element).toMatchObject({ address: 'I:0/0A' });
    expect(panel!.element).toBe(program().rungs[0]!.series[0]);
  });

  test('a nested instruction is updated and deleted inside its path; Delete and Close hide the panel', async () => {
    await showFrame();
    await clickInstruction('I:0/4');
    const nested = panel!.element;
    await act(() => panel!.onUpdate({ ...nested, address: 'I:5/5' }));
    await act(() => panel!.onUpdate({ ...panel!.element, contactType: 'NC' }));
    const branch = () => program().rungs[1]!.series[1] as BranchElement;
    expect(branch().paths[1]![1]).toEqual({ type: 'contact', contactType: 'NC', address: 'I:5/5' });
    await act(() => panel!.onDelete());
    expect(panelShown()).toBe(false);
    expect(branch().paths.map((path) => path.length)).toEqual([2, 2, 2]);
    expect(branch().id).toBe('branch-or-1');

    await clickInstruction('I:0/0');
    expect(panelShown()).toBe(true);
    await act(() => panel!.onClose());
    expect(panelShown()).toBe(false);
  });

  test('the move keys: into a branch and out, along the rung, and the rung keys on its rung', async () => {
    await showFrame();
    const key = (init: KeyboardEventInit) =>
      act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, ...init })));
    const addresses = (rungIdx: number) =>
      program().rungs[rungIdx]!.series.map((element) =>
        element.type === 'branch'
          ? `${(element as BranchElement).paths.length} paths`
          : (element as { address?: string }).address,
      );
    await clickInstruction('I:0/1');
    const contact = panel!.element;
    expect(addresses(1)).toEqual(['I:0/1', '3 paths']);
    await key({ key: 'ArrowRight', altKey: true, shiftKey: true });
    expect(addresses(1)).toEqual(['4 paths']);
    expect((program().rungs[1]!.series[0] as BranchElement).paths[3]).toEqual([contact]);
    // The panel keeps the moved instruction.
    expect(panel!.element).toBe(contact);
    await key({ key: 'ArrowRight', altKey: true, shiftKey: true });
    expect(addresses(1)).toEqual(['4 paths', 'I:0/1']);
    await key({ key: 'ArrowLeft', altKey: true });
    expect(addresses(1)).toEqual(['I:0/1', '4 paths']);
    const rung = program().rungs[1];
    await key({ key: 'ArrowDown', altKey: true });
    expect(program().rungs[2]).toBe(rung);
    expect(panel!.element).toBe(contact);
  });

  test('Start, Stop and Add Rung', async () => {
    await showFrame();
    const button = (text: string) =>
      [...root.querySelectorAll<HTMLButtonElement>('.header-controls button')].find((b) => b.textContent === text);
    await act(() => button('▶ Start')!.click());
    expect(root.querySelector('.footer .status')?.className).toBe('status running');
    await act(() => button('+ Add Rung')!.click());
    expect(button('▶ Start')).toBeDefined();
    expect(
      program()
        .rungs.map((rung) => rung.id)
        .at(-1),
    ).toBe('rung-1765432100000');
    await act(() => button('▶ Start')!.click());
    await act(() => button('■ Stop')!.click());
    expect(root.querySelector('.footer .status')?.textContent).toBe('Status: Stopped');
  });

  test('unsaved changes: marked in the header and guarding the unload until saved; absent before', async () => {
    await showFrame();
    const header = () => [...root.querySelector('.header')!.children].map((child) => child.className || child.tagName);
    const unloadAsks = () => {
      const event = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(header()).toEqual(['H1', 'header-controls']);
    expect(unloadAsks()).toBe(false);

    await clickInstruction('I:0/0');
    await act(() => panel!.onUpdate({ ...panel!.element, address: 'I:7/7' }));
    expect(header()).toEqual(['H1', 'modified-marker', 'header-controls']);
    expect(root.querySelector('.modified-marker')?.textContent).toBe('• Branch Demo');
    expect(unloadAsks()).toBe(true);

    // Taking the change back by hand leaves nothing to save.
    await act(() => panel!.onUpdate({ ...panel!.element, address: 'I:0/0' }));
    expect(header()).toEqual(['H1', 'header-controls']);
    await act(() => panel!.onUpdate({ ...panel!.element, address: 'I:7/7' }));
    await act(() => core.engine.markSaved(program()));
    expect(header()).toEqual(['H1', 'header-controls']);
    expect(unloadAsks()).toBe(false);
    // A rename is no change to save; an edit after it is, under the new name.
    await act(() => core.engine.renameProgram('Motor'));
    expect(header()).toEqual(['H1', 'header-controls']);
    await act(() => toolClick('contact-no'));
    expect(root.querySelector('.modified-marker')?.textContent).toBe('• Motor');
    // A load starts unmodified.
    await act(() => core.engine.loadProgram({ name: 'Other', cycleTime: 100, rungs: [] }));
    expect(header()).toEqual(['H1', 'header-controls']);
  });

  test('a rename changes only the name: the run goes on and the selection stays', async () => {
    await showFrame();
    await clickInstruction('Q:0/4');
    const selected = panel!.element;
    await act(() => void core.engine.start());
    const rungs = program().rungs;
    await act(() => core.engine.renameProgram('Renamed'));
    expect(program().name).toBe('Renamed');
    expect(program().rungs[0]).toBe(rungs[0]);
    expect(root.querySelector('.footer .status')?.className).toBe('status running');
    expect(panelShown()).toBe(true);
    expect(panel!.element).toBe(selected);
  });

  test('the new-program template comes from the core without being loaded', () => {
    const before = core.engine.getProgram();
    const template = core.untitledProgram(1765432100000);
    expect(core.engine.getProgram()).toBe(before);
    expect(template).toEqual({
      name: 'Untitled Program',
      rungs: [{ id: 'rung-1765432100000', enabled: true, series: [] }],
      cycleTime: 100,
    });
  });

  test('an element the core cannot take leaves the program and the selection as they were', async () => {
    await showFrame();
    await clickInstruction('I:0/0');
    const before = program();
    const shown = panel!.element;
    const errors: unknown[] = [];
    const original = console.error;
    console.error = (...args: unknown[]) => errors.push(args);
    await act(() => panel!.onUpdate({ type: 'branch', id: 'b', logic: 'OR' }));
    console.error = original;
    expect(program()).toBe(before);
    expect(panel!.element).toBe(shown);
    expect(errors).toHaveLength(1);
  });
});
