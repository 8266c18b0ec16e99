#!/usr/bin/env bash
# Fails listing every tracked C++ file that clang-format would change (style: .clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
format="${CLANG_FORMAT:-clang-format}"
count=$(git ls-files '*.cpp' '*.h' | wc -l)
# clang-format names each file that differs in its warnings; collect the names.
bad=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 16 "$format" --dry-run 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "check-format: these files differ from .clang-format (run: clang-format -i <file>):"
  printf '  %s\n' $bad
  exit 1
fi
echo "check-format: $count files match .clang-format"
