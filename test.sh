#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -- -j"$(nproc)"
# Each public header compiles on its own (a target of its own, no sanitizers).
cmake --build --preset asan --target header_checks -- -j"$(nproc)"
ctest --preset asan -j"$(nproc)" "$@"
