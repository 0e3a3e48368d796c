#!/usr/bin/env bash
# scripts/demo.sh with a settings file of several base settings (KX_DEMO_SETTINGS), against a
# pagehost and a pdftoppm of the test's own: the route is that of the base setting "Catalogue"
# the demo builds, whichever record comes first or last (of two records of its name the last, as
# the build reads it) and whatever the file's line ends, so it writes into that connection's
# folder and gives the copy of the file base only to a setting that reads a file base.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build/bin"

# pagehost: notes the script it runs and its arguments.
cat > "$work/build/bin/pagehost" <<'FAKE'
#!/usr/bin/env bash
while [[ $1 == --* ]]; do shift 2; done
printf '%s|' "$@" >> "$KX_FAKE/runs"
echo >> "$KX_FAKE/runs"
FAKE
# pdftoppm: the preview of a page at the prefix given last.
cat > "$work/bin/pdftoppm" <<'FAKE'
#!/usr/bin/env bash
touch "${@: -1}-1.png"
FAKE
chmod +x "$work/build/bin/pagehost" "$work/bin/pdftoppm"
export KX_FAKE=$work PATH="$work/bin:$PATH" KX_BUILD_DIR=$work/build

fail() { echo "demo-script-test: $*" >&2; exit 1; }

# A record of a base setting, its elements on lines of their own ended by end.
record() {
  local name=$1 connection=$2 end=$3
  printf '<BaseSettings>%s<BaseSettingName>%s</BaseSettingName>%s' "$end" "$name" "$end"
  printf '<SelectedConnection>%s</SelectedConnection>%s<DataID>ID</DataID>%s' "$connection" "$end" "$end"
  printf '</BaseSettings>%s' "$end"
}

# name, line ends, the records in file order ("NAME:CONNECTION"), the folder and the connection said.
cases=(
  "Catalogue first|CR|Catalogue:ODBC Other:mySQL|demo-odbc|ODBC"
  "Catalogue last|LF|Other:File Catalogue:mySQL|demo-mysql|mySQL"
  "Catalogue between|CRLF|Other:mySQL Catalogue:File Last:ODBC|demo-file|File"
  # The build reads the last record of a name the file holds twice.
  "Catalogue twice|LF|Catalogue:File Other:ODBC Catalogue:mySQL|demo-mysql|mySQL"
)
declare -A ends=([CR]=$'\r' [LF]=$'\n' [CRLF]=$'\r\n')
for c in "${cases[@]}"; do
  IFS='|' read -r name ending records folder connection <<<"$c"
  name="$name, $ending" end=${ends[$ending]}
  settings=$work/settings.xml
  printf '<?xml>%s<SelectedBase>Other</SelectedBase>%s' "$end" "$end" > "$settings"
  for r in $records; do record "${r%%:*}" "${r#*:}" "$end" >> "$settings"; done
  : > "$work/runs"
  said=$(cd "$root" && KX_DEMO_SETTINGS=$settings scripts/demo.sh 2>&1) || fail "$name: $said"
  [[ $said == *"demo: writing into $work/build/$folder/"* ]] || fail "$name: $said"
  build=$(grep '^run|examples/catalogue/build.jsx|' "$work/runs") || fail "$name: no build: $(cat "$work/runs")"
  given=$(cut -d'|' -f5 <<<"$build")
  if [[ $connection == File ]]; then
    [[ $given == "$work/build/$folder/products.txt" ]] || fail "$name: file base given: $given"
    [[ $said != *"reads its records through"* ]] || fail "$name: $said"
  else
    [[ -z $given ]] || fail "$name: file base given to a $connection setting: $given"
    [[ $said == *"reads its records through its $connection connection"* ]] || fail "$name: $said"
  fi
done
echo "demo-script-test: passed"
