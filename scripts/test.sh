#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer. Set KX_SKIP_SANITIZE=1 to skip the latter.
# Both builds are of the Check type (cmake/KxBuildCost.cmake: optimised, no debug information),
# in folders of their own, so that the developers' build/ keeps its type.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/install-deps.sh

# CMAKE_BUILD_PARALLEL_LEVEL sets the number of parallel jobs of the builds and the tests.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
scripts/build.sh build-check -DCMAKE_BUILD_TYPE=Check -DKX_WERROR=ON
ctest --test-dir build-check --output-on-failure --parallel "$jobs" --timeout 600

if [ "${KX_SKIP_SANITIZE:-0}" != 1 ]; then
  scripts/build.sh build-check-asan -DCMAKE_BUILD_TYPE=Check -DKX_WERROR=ON -DKX_SANITIZE=ON
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-check-asan --output-on-failure --parallel "$jobs" --timeout 900
fi
