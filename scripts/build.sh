#!/usr/bin/env bash
# Configures and builds the project into build/<preset> (default: dev).
#   scripts/build.sh [PRESET] [extra cmake --build arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
shift || true
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" "$@"
