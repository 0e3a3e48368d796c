#!/usr/bin/env bash
# scripts/build.sh against a cmake of the test's own: before CMake configures (silent, and many
# seconds long the first time) a line says what runs, in a new build folder and in one configured
# before; the build follows it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# cmake: notes each call in the output it shares with build.sh; a configure makes the cache.
cat > "$work/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
if [[ $1 == --build ]]; then
  echo "cmake built" >> "$KX_FAKE/out"
else
  echo "cmake configured" >> "$KX_FAKE/out"
  while [[ $# -gt 0 && $1 != -B ]]; do shift; done
  touch "$2/CMakeCache.txt"
fi
FAKE
chmod +x "$work/bin/cmake"
export KX_FAKE=$work PATH="$work/bin:$PATH"

fail() { echo "build-script-test: $*" >&2; exit 1; }

for folder in new configured; do
  : > "$work/out"
  mkdir -p "$work/build"
  "$root/scripts/build.sh" "$work/build" >> "$work/out" 2>&1 || fail "exit status $?: $(cat "$work/out")"
  [ "$(wc -l < "$work/out")" -eq 3 ] || fail "$folder folder: $(cat "$work/out")"
  said=$(sed -n 1p "$work/out")
  [[ $said == "build: CMake configures $work/build"* ]] || fail "$folder folder, first: $said"
  [ "$(sed -n 2,3p "$work/out")" = $'cmake configured\ncmake built' ] ||
    fail "$folder folder: $(cat "$work/out")"
done
echo "build-script-test: passed"
