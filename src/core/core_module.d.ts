// The raw embind surface of the core's WebAssembly module. Only src/core talks to it; the rest
// of the page goes through the typed facade in core.ts.
declare module 'rungwerk-core-module' {
  export interface RawCoreModule {
    coreVersion(): string;
  }
  const createCoreModule: () => Promise<RawCoreModule>;
  export default createCoreModule;
}
