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
# The release program: the compiler's flow checks run only when it optimises,
# and a warning in the project's own code fails the build there too.
cmake --preset release >/dev/null
cmake --build --preset release --target qvtessaly -- -j"$(nproc)"
ctest --preset asan -j"$(nproc)" "$@"
