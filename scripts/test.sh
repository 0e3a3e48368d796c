#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer. Set KX_SKIP_SANITIZE=1 to skip the latter.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/install-deps.sh

jobs=$(nproc)
scripts/build.sh build -DKX_WERROR=ON
ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 600

if [ "${KX_SKIP_SANITIZE:-0}" != 1 ]; then
  scripts/build.sh build-asan -DKX_WERROR=ON -DKX_SANITIZE=ON
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --timeout 900
fi
