import createCoreModule, { type RawCoreModule } from 'rungwerk-core-module';

/** The page's typed view of the C++ core. */
export interface Core {
  readonly version: string;
}

export async function loadCore(): Promise<Core> {
  const raw: RawCoreModule = await createCoreModule();
  return { version: raw.coreVersion() };
}
