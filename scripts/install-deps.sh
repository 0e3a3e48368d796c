#!/usr/bin/env bash
# Installs each Debian package listed in scripts/packages/*.txt that is not installed yet.
# Quiet when everything is there; runs `apt-get update` once when something is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export LC_ALL=C

wanted=$(cat "$here"/packages/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
# One question to dpkg for every package; it names the installed ones (of any architecture) and
# fails for those it does not know, which are missing too.
# shellcheck disable=SC2086 # one name a word
installed=$( { dpkg-query -W -f='${Package} ${db:Status-Status}\n' $wanted 2>/dev/null || true; } |
  awk '$2 == "installed" { print $1 }' | sort -u)
mapfile -t missing < <(comm -23 <(printf '%s\n' "$wanted") <(printf '%s\n' "$installed"))
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "install-deps: installing ${#missing[@]} Debian packages that the build and the tests need" \
     "(scripts/packages/*.txt); this happens once, later runs find them installed:"
echo "  ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
