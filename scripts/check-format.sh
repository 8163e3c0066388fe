#!/usr/bin/env bash
# Fails, naming the lines, when a C++ file of the tree is not formatted as .clang-format says.
#   scripts/check-format.sh          check every tracked .cpp, .h and .hpp
#   scripts/check-format.sh --fix    format them in place instead
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(--dry-run --Werror)
if [ "${1:-}" = "--fix" ]; then
    mode=(-i)
fi
git ls-files -z '*.cpp' '*.h' '*.hpp' | xargs -0 -P "$(nproc)" -n 32 clang-format "${mode[@]}"
