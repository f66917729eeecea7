// The page's build step: type-checks the page, bundles it with Vite, and writes a depfile naming
// every file of the source tree that the two read. A new source file is reached only through an
// import, which changes a file already named; a removed one is named and missing: either way the
// build runs this again, and with nothing changed it does not.
//   node tools/build_inputs/bundle_page.js OUT_DIR DEPFILE STAMP
// (RUNGWERK_CORE_MODULE names the core's module, as for Vite's configuration)
import process from 'node:process';
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import ts from 'typescript';
import { build } from 'vite';
import { watchedFiles, writeDepfile } from './depfile.js';

const [outDir, depfile, stamp] = process.argv.slice(2);
if (!outDir || !depfile || !stamp) {
  process.stderr.write('usage: bundle_page.js OUT_DIR DEPFILE STAMP\n');
  process.exit(2);
}
const root = resolve(import.meta.dirname, '../..');
const configFiles = ['tsconfig.json', 'vite.config.ts', 'index.html', 'package-lock.json'];

/** The files the type check read; exits as tsc does on an error. */
function typeCheck() {
  const host = {
    ...ts.sys,
    onUnRecoverableConfigFileDiagnostic: (diagnostic) => fail([diagnostic]),
  };
  const config = ts.getParsedCommandLineOfConfigFile(resolve(root, 'tsconfig.json'), undefined, host);
  const program = ts.createProgram({
    rootNames: config.fileNames,
    options: config.options,
    projectReferences: config.projectReferences,
    configFileParsingDiagnostics: ts.getConfigFileParsingDiagnostics(config),
  });
  const diagnostics = ts.getPreEmitDiagnostics(program);
  if (diagnostics.length > 0) fail(diagnostics);
  return program.getSourceFiles().map((file) => file.fileName);
}

function fail(diagnostics) {
  const format = process.stdout.isTTY ? ts.formatDiagnosticsWithColorAndContext : ts.formatDiagnostics;
  const host = {
    getCanonicalFileName: (name) => name,
    getCurrentDirectory: () => root,
    getNewLine: () => '\n',
  };
  process.stdout.write(format(diagnostics, host));
  process.exit(2);
}

/** Every file Vite loaded or watched while bundling (modules, style sheets, the core's WebAssembly). */
function recordInputs(inputs) {
  return {
    name: 'rungwerk-record-inputs',
    generateBundle() {
      inputs.push(...this.getWatchFiles());
    },
  };
}

const typeChecked = typeCheck();
const bundled = [];
await build({
  root,
  configFile: resolve(root, 'vite.config.ts'),
  logLevel: 'warn',
  plugins: [recordInputs(bundled)],
  build: { outDir, emptyOutDir: false },
});
const inputs = watchedFiles([...configFiles, ...typeChecked, ...bundled], {
  base: root,
  root,
  skip: [resolve(root, 'node_modules')],
});
writeDepfile(depfile, stamp, inputs);
writeFileSync(stamp, '');
