#!/usr/bin/env bash
# The MariaDB route as the README gives it, against the build under test (KX_BUILD_DIR):
# examples/mariadb.sh start, the loader, MYSQL_PWD=... scripts/demo.sh with the server's settings,
# a second file base (UTF-16, CR line ends, another key name) loaded and read back, and stop.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
: "${KX_BUILD_DIR:?KX_BUILD_DIR names the build under test}"
work=$(mktemp -d)
export KX_MARIADB_DIR=$work/mariadb
# A file of the file-base route's folder, which the demo on the server's settings keeps.
fileRoute=$KX_BUILD_DIR/demo
[[ -d $fileRoute ]] && madeFileRoute= || madeFileRoute=1
kept=$fileRoute/kept-by-the-mariadb-route-test
cleanup() {
    "$root/examples/mariadb.sh" stop >/dev/null 2>&1 || true
    rm -rf "$work"
    rm -f "$kept"
    [[ -z $madeFileRoute ]] || rmdir "$fileRoute" 2>/dev/null || true
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
expect_in() { # expect_in TEXT WHAT
    [[ $1 == *"$2"* ]] || fail "expected \"$2\" in:
$1"
}
expect_not_in() { # expect_not_in TEXT WHAT
    [[ $1 != *"$2"* ]] || fail "did not expect \"$2\" in:
$1"
}
cd "$root"

started=$(examples/mariadb.sh start)
expect_in "$started" 'user "kx"'
port=$(<"$KX_MARIADB_DIR/port")
expect_in "$started" "examples/load-mariadb.sh --port $port"
expect_in "$started" "KX_DEMO_SETTINGS="
# A second start finds the server running and says where it is.
expect_in "$(examples/mariadb.sh start)" "running on 127.0.0.1 port $port"
password=$(<"$KX_MARIADB_DIR/password")

loaded=$(MYSQL_PWD=$password examples/load-mariadb.sh --port "$port")
expect_in "$loaded" "40 records"

mkdir -p "$fileRoute"
echo "the file base's run" >"$kept"
demo=$(MYSQL_PWD=$password KX_DEMO_SETTINGS="$KX_MARIADB_DIR/Dorvel Kestrix Prefs.xml" scripts/demo.sh 2>&1) ||
    fail "the demo failed:
$demo"
expect_in "$demo" "records: 40, barcodes: 40"
# The demo changes its copy of the file base, which the server's setting does not read: it says so.
expect_in "$demo" 'reads its records through its mySQL connection, not from'
# The demo gives the build no file base to read for it, so none is said not to be read.
expect_not_in "$demo" 'given is not read'
expect_in "$demo" "refresh: 0 items changed"
# This route's files go into a folder of its own, said first; the file base's run keeps its own.
out=$KX_BUILD_DIR/demo-mysql
expect_in "$demo" "demo: writing into $out/"
[[ -s $out/catalogue.pdf ]] || fail "no catalogue.pdf in $out"
[[ $(<"$kept") == "the file base's run" ]] || fail "the demo removed the file base's run in $fileRoute"
# The demo's settings came from the server's file, with the password only in its own copy.
grep -q '<SelectedConnection>mySQL</SelectedConnection>' "$out/user/Dorvel/Dorvel Kestrix Prefs.xml" ||
    fail "the demo did not use the server's settings"
grep -q "$password" "$KX_MARIADB_DIR/Dorvel Kestrix Prefs.xml" && fail "the server's settings file holds the password"
# The copy that holds the password is readable by its owner alone.
mode=$(stat -c %a "$out/user/Dorvel/Dorvel Kestrix Prefs.xml")
[[ $mode == 600 ]] || fail "the demo's settings file with the password has mode $mode"

# Another file base: UTF-16 with byte-order mark, CR line ends, the key field "Code" second,
# a field name that needs quoting; loaded through the suite's reader and read back.
printf 'Title\tCode\tNote `x` "y"\r\xc3\x89cole \xce\xb1\xce\xb2\tA-1\tsemi;colon\r\xc5\x81\xc3\xb3d\xc5\xba\tB-2\t<br>&amp;\r' |
    iconv -f UTF-8 -t UTF-16 >"$work/other.txt"
loaded=$(MYSQL_PWD=$password examples/load-mariadb.sh --port "$port" --table other --key Code "$work/other.txt")
expect_in "$loaded" "2 records"
expect_in "$loaded" "key field Code"
rows=$(MYSQL_PWD=$password mariadb --no-defaults --socket="$KX_MARIADB_DIR/mariadb.sock" --user=kx \
    --default-character-set=utf8mb4 --batch --skip-column-names catalogue \
    -e 'SELECT Code, Title, `Note ``x`` "y"` FROM other ORDER BY Code')
[[ $rows == $'A-1\tÉcole αβ\tsemi;colon\nB-2\tŁódź\t<br>&amp;' ]] || fail "the other file base reads back as:
$rows"

stopped=$(examples/mariadb.sh stop)
expect_in "$stopped" "stopped"
echo "the MariaDB route works"
