#!/usr/bin/env bash
# clang-tidy over the project's own sources (not the tests, benchmarks or generated files), in parallel,
# with the checks of .clang-tidy; any finding fails. Needs the build's compile_commands.json.
#   scripts/tidy.sh [PRESET]   (default: dev)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
run-clang-tidy -p "build/$preset" -j "$(nproc)" -quiet \
    "^$(pwd)/(base|engine|netlib|common|game|platform|server|apps|tools)/"
