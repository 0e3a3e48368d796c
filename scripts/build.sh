#!/usr/bin/env bash
# build.sh [--target NAME] <build-dir> [cmake options...]: configure (once) and build everything,
# or only NAME and what it needs. CMAKE_BUILD_PARALLEL_LEVEL sets the number of parallel jobs
# (default: every core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=()
if [[ ${1:-} == --target ]]; then
  target=(--target "$2"); shift 2
fi
dir=$1; shift
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# Configure every time: component folders join the build when they appear. CMake's own output
# goes unseen, so a line says first what runs (a first configure is silent for many seconds).
if [ -f "$dir/CMakeCache.txt" ]; then
  echo "build: CMake configures $dir again (component folders that appeared join the build)"
  cmake -S "$root" -B "$dir" "$@" >/dev/null
else
  echo "build: CMake configures $dir (compiler, packages, every component's build rules;" \
       "a first configure takes some 20 s)"
  cmake -S "$root" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
cmake --build "$dir" "${target[@]}" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
