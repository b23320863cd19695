#!/usr/bin/env bash
# Installs what is missing, builds the release program and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -- -j"$(nproc)"
exec build/release/src/qvtessaly -version "$@"
