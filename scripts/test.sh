#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, runs every test, then clang-tidy.
#   scripts/test.sh [PRESET]   (default: dev; asan for the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
scripts/setup.sh
scripts/check-format.sh
scripts/build.sh "$preset"
jobs="$(nproc)"
ctest --test-dir "build/$preset" --output-on-failure -j "$jobs" --timeout 600
# The static checks once, on the developer build.
if [ "$preset" = dev ]; then
    scripts/tidy.sh "$preset"
fi
