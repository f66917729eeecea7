import { useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { CoreEngine, StopFunction } from './core';
import type { EngineState } from './engine_state';
import type { LadderProgram } from './records';

/** What a view holds of the engine: its state and program, and the calls it may make. */
export interface EngineBinding {
  /** A fresh record after every notification; the tables in it are the engine's own maps. */
  readonly state: EngineState;
  readonly engine: CoreEngine;
  /** The engine's program; a notification never sets it back to none. */
  readonly program: LadderProgram | undefined;
  /** Whether the program differs from the one last loaded or saved. */
  readonly modified: boolean;
  loadProgram(program: LadderProgram): void;
  /** Starts a run and remembers its stop function, replacing any remembered one. */
  start(): void;
  /** Calls the remembered stop function once and forgets it; nothing when none is remembered. */
  stop(): void;
}

/** The state record a binding publishes: cycle and run flag as they are now, the very tables. */
export function freshStateRecord(engine: CoreEngine): EngineState {
  const live = engine.getState();
  return {
    cycle: live.cycle,
    running: live.running,
    inputs: live.inputs,
    outputs: live.outputs,
    memory: live.memory,
    timers: live.timers,
    counters: live.counters,
    previousInputs: live.previousInputs,
  };
}

function pageHidden(): boolean {
  return document.visibilityState === 'hidden';
}

/** The binding of one view: subscribed from its first display until the view goes away. */
export function useEngineBinding(engine: CoreEngine): EngineBinding {
  const [state, setState] = useState<EngineState>(() => freshStateRecord(engine));
  const [program, setProgram] = useState<LadderProgram | undefined>(() => engine.getProgram());
  const [modified, setModified] = useState(() => engine.isModified());
  const remembered = useRef<StopFunction | undefined>(undefined);

  // Subscribed as soon as the first display is in the document, so that a program loaded right
  // after it is drawn in the same frame.
  useLayoutEffect(() => {
    // While the page is hidden (its window minimised or covered) nobody sees a redraw: the
    // engine runs on, and what changed meanwhile is published once the page shows again.
    let missed = false;
    const publish = () => {
      if (pageHidden()) {
        missed = true;
        return;
      }
      missed = false;
      setState(freshStateRecord(engine));
      const current = engine.getProgram();
      if (current !== undefined) setProgram(current);
      setModified(engine.isModified());
    };
    const shown = () => {
      if (missed) publish();
    };
    document.addEventListener('visibilitychange', shown);
    const unsubscribe = engine.subscribe(publish);
    // Whatever happened between the first display and the subscription is shown too.
    publish();
    return () => {
      unsubscribe();
      document.removeEventListener('visibilitychange', shown);
    };
  }, [engine]);

  const actions = useMemo(
    () => ({
      loadProgram(next: LadderProgram) {
        engine.loadProgram(next);
        // The engine holds the core's copy of the program; the binding hands out that object.
        setProgram(engine.getProgram() ?? next);
        setModified(engine.isModified());
      },
      start() {
        remembered.current = engine.start();
      },
      stop() {
        const stopFunction = remembered.current;
        remembered.current = undefined;
        stopFunction?.();
      },
    }),
    [engine],
  );

  return { state, engine, program, modified, ...actions };
}
