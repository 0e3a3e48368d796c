#!/usr/bin/env bash
# scripts/install-deps.sh against a package manager of the test's own (dpkg-query, apt-get and
# sudo on PATH): it asks dpkg once for every package, says nothing when everything is installed,
# and installs exactly what is missing (a package not installed, one dpkg does not know) after
# one apt-get update.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# dpkg-query -W -f=FORMAT NAME...: each name a line "NAME installed", but those in $work/missing
# ("NAME not-installed") and in $work/unknown (no line, exit status 1, as dpkg-query does).
cat > "$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >> "$KX_FAKE/dpkg-calls"
shift 2
unknown=" $(echo $(<"$KX_FAKE/unknown")) " missing=" $(echo $(<"$KX_FAKE/missing")) "
status=0
for name in "$@"; do
  if [[ $unknown == *" $name "* ]]; then
    echo "dpkg-query: no packages found matching $name" >&2; status=1
  elif [[ $missing == *" $name "* ]]; then
    echo "$name not-installed"
  else
    echo "$name installed"
  fi
done
exit $status
FAKE
printf '#!/usr/bin/env bash\necho "$*" >> "$KX_FAKE/apt-calls"\n' > "$work/bin/apt-get"
printf '#!/usr/bin/env bash\nexec "$@"\n' > "$work/bin/sudo"
chmod +x "$work/bin/"*
export KX_FAKE=$work PATH="$work/bin:$PATH"

fail() { echo "install-deps-test: $*" >&2; exit 1; }

run() {
  rm -f "$work/dpkg-calls" "$work/apt-calls"
  "$root/scripts/install-deps.sh" > "$work/out" 2>&1 || fail "exit status $?: $(cat "$work/out")"
  [ "$(wc -l < "$work/dpkg-calls")" -eq 1 ] || fail "dpkg-query asked $(wc -l < "$work/dpkg-calls") times"
}

# Everything installed: quiet, and no apt-get.
: > "$work/missing"; : > "$work/unknown"
run
[ ! -s "$work/out" ] || fail "not quiet: $(cat "$work/out")"
[ ! -e "$work/apt-calls" ] || fail "apt-get ran: $(cat "$work/apt-calls")"
grep -q ' zint ' "$work/dpkg-calls" || fail "zint was not asked about: $(cat "$work/dpkg-calls")"

# Two packages not installed and one that dpkg does not know.
printf 'zint\nfluid\n' > "$work/missing"; printf 'xauth\n' > "$work/unknown"
run
grep -q '^  fluid xauth zint$' "$work/out" || fail "missing ones not named: $(cat "$work/out")"
[ "$(sed -n 1p "$work/apt-calls")" = "update -qq" ] || fail "no update first: $(cat "$work/apt-calls")"
[ "$(sed -n 2p "$work/apt-calls")" = "install -y -qq --no-install-recommends fluid xauth zint" ] ||
  fail "installed: $(cat "$work/apt-calls")"
[ "$(wc -l < "$work/apt-calls")" -eq 2 ] || fail "apt-get ran: $(cat "$work/apt-calls")"
echo "install-deps-test: passed"
