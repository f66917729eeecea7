// A depfile: the Makefile rule that Ninja and CMake's Makefiles read to learn which files a build
// step read. The step then runs again when one of them changes or disappears, and only then.
import { statSync, writeFileSync } from 'node:fs';
import { resolve, sep } from 'node:path';

/**
 * The files among `paths` (absolute, or relative to `base`) that the build must watch: those that
 * exist under `root` outside every folder of `skip` (such as installed packages, for which their
 * lockfile stands). Sorted and without repeats, so the same inputs write the same
 * depfile.
 */
export function watchedFiles(paths, { base, root, skip }) {
  const inside = (path, folder) => path.startsWith(folder.endsWith(sep) ? folder : folder + sep);
  const files = new Set();
  for (const path of paths) {
    const absolute = resolve(base, path);
    if (!inside(absolute, root) || skip.some((folder) => inside(absolute, folder))) continue;
    if (statSync(absolute, { throwIfNoEntry: false })?.isFile()) files.add(absolute);
  }
  return [...files].sort();
}

// Spaces, '#' and '$' are the characters both readers take apart; paths with them stay whole.
const escaped = (path) => path.replace(/([ #])/g, '\\$1').replace(/\$/g, '$$$$');

/** `target: input ...`, one input a line. */
export function depfileText(target, inputs) {
  return [`${escaped(target)}:`, ...inputs.map((input) => ` ${escaped(input)}`)].join(' \\\n') + '\n';
}

export function writeDepfile(file, target, inputs) {
  writeFileSync(file, depfileText(target, inputs));
}
