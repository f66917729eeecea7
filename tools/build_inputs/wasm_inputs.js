// After the WebAssembly sub-build: writes a depfile naming every file of the source tree that the
// sub-build read (the sources and headers its compiler reported, and its CMake files), so that the
// build runs the sub-build again when one of them changes or disappears, and not otherwise. A new
// source file takes a change to a file already named (the CMake file that lists it, or the file
// that includes it).
//   node tools/build_inputs/wasm_inputs.js BUILD_DIR DEPFILE STAMP MAKE_PROGRAM TARGET...
// BUILD_DIR is the sub-build's, configured with a query for CMake's list of its input files.
import process from 'node:process';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join, resolve, sep } from 'node:path';
import { watchedFiles, writeDepfile } from './depfile.js';

const [buildDir, depfile, stamp, makeProgram, ...targets] = process.argv.slice(2);
if (!buildDir || !depfile || !stamp || !makeProgram || targets.length === 0) {
  process.stderr.write('usage: wasm_inputs.js BUILD_DIR DEPFILE STAMP MAKE_PROGRAM TARGET...\n');
  process.exit(2);
}
const root = resolve(import.meta.dirname, '../..');

/** The CMake files the sub-build's configure read, from CMake's file API reply. */
function cmakeInputs() {
  const replyDir = join(buildDir, '.cmake/api/v1/reply');
  const index = readdirSync(replyDir)
    .filter((name) => name.startsWith('index-'))
    .sort()
    .at(-1);
  if (!index) throw new Error(`no CMake file API reply in ${replyDir}`);
  const reply = JSON.parse(readFileSync(join(replyDir, index), 'utf8')).reply['cmakeFiles-v1'];
  const files = JSON.parse(readFileSync(join(replyDir, reply.jsonFile), 'utf8'));
  return files.inputs
    .filter((input) => !input.isCMake && !input.isGenerated)
    .map((input) => resolve(files.paths.source, input.path));
}

/** The file names of Makefile rules (as compilers write them): prerequisites and targets alike. */
function ruleFiles(text) {
  const words = text.replace(/\\\r?\n/g, ' ').match(/(?:\\.|\$\$|[^\s\\])+/g) ?? [];
  return words
    .map((word) => word.replace(/:$/, '').replace(/\\(.)/g, '$1').replace(/\$\$/g, '$'))
    .filter((word) => word.length > 0);
}

/** Ninja keeps what the compiler reported in its log of dependencies. */
function ninjaCompiledInputs() {
  const ninja = (...args) =>
    execFileSync(makeProgram, ['-C', buildDir, '-t', ...args], { encoding: 'utf8', maxBuffer: 1 << 28 });
  const inputs = ninja('inputs', ...targets)
    .split('\n')
    .filter(Boolean);
  const objects = inputs.filter((input) => input.endsWith('.o'));
  const deps = objects.length === 0 ? '' : ninja('deps', ...objects);
  const reported = deps
    .split('\n')
    .filter((line) => line.startsWith('    '))
    .map((line) => line.trim());
  return [...inputs, ...reported];
}

/**
 * Make's builds keep each object's dependency file (`.o.d`) beside it, with paths relative to the
 * folder the compiler ran in: the target's folder, which holds its `CMakeFiles`.
 */
function makeCompiledInputs() {
  const found = [];
  const visit = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) visit(path);
      else if (entry.name.endsWith('.o.d')) {
        const targetDir = path.slice(0, path.lastIndexOf(`${sep}CMakeFiles${sep}`));
        found.push(...ruleFiles(readFileSync(path, 'utf8')).map((file) => resolve(targetDir, file)));
      }
    }
  };
  visit(buildDir);
  return found;
}

const compiled = existsSync(join(buildDir, 'build.ninja')) ? ninjaCompiledInputs() : makeCompiledInputs();
// What the sub-build generates itself (its unity sources, its copies of headers, its objects) it
// also keeps up to date itself.
const inputs = watchedFiles([...cmakeInputs(), ...compiled], {
  base: buildDir,
  root,
  skip: [resolve(root, 'node_modules'), resolve(buildDir)],
});
writeDepfile(depfile, stamp, inputs);
writeFileSync(stamp, '');
