#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job in pagehost.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/install-deps.sh
scripts/build.sh build
exec build/bin/pagehost --list-plugins "$@"
