#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh [PRESET]   (default: dev; asan for the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
scripts/setup.sh
scripts/build.sh "$preset"
jobs="$(nproc)"
ctest --test-dir "build/$preset" --output-on-failure -j "$jobs" --timeout 600
