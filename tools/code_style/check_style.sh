#!/usr/bin/env bash
# Fails on code that is not in the house format or breaks the lint rules.
#   check_style.sh cpp    clang-format over the C++ sources
#   check_style.sh ts     Prettier over the TypeScript sources and configuration
#   check_style.sh lint   ESLint with typescript-eslint's type-checked rules
# Run `clang-format -i`, `npx prettier --write` or `npx eslint --fix` on what it names to mend it.
set -euo pipefail
cd "$(dirname "$0")/../.."

case ${1:-} in
  cpp) git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror ;;
  ts) git ls-files -z '*.ts' '*.tsx' '*.js' | xargs -0 npx --no-install prettier --check ;;
  lint) npx --no-install eslint --max-warnings 0 . ;;
  *)
    echo "usage: $0 cpp|ts|lint" >&2
    exit 2
    ;;
esac
