#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job in pagehost: builds the sample
# catalogue (examples/catalogue/) into build/demo/catalogue.pdf with previews of its first pages,
# then changes one product in the copy of the file base, lets the idle refresh bring the
# document up to date and writes it again as build/demo/catalogue-refreshed.pdf. A run with
# another settings file (KX_DEMO_SETTINGS) writes into build/demo-<the connection of its
# "Catalogue">/ instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# KX_BUILD_DIR names a build to use as it stands, without the package check and the build (the
# tests run the demo so against their own build).
if [[ -n ${KX_BUILD_DIR:-} ]]; then
    build=$KX_BUILD_DIR
else
    scripts/install-deps.sh
    echo "demo: building pagehost and the plug-ins into build/ (the first build takes a while;" \
         "later ones only rebuild what changed)"
    scripts/build.sh --target demo build
    build=build
fi

example=examples/catalogue
# The demo's own preference folder holds the example's project settings; the catalogue is
# built from a copy of the file base, which the second step changes.
# KX_DEMO_SETTINGS names another settings file, such as the one examples/mariadb.sh writes for
# its server.
settingsFile=${KX_DEMO_SETTINGS:-$example/Dorvel Kestrix Prefs.xml}
setting=Catalogue
# A base setting on a database server reads its records there: the build is given the copy of
# the file base only when the setting reads a file base. The connection is that of the record of
# the setting built, among any others (of two of its name the last, as the build reads them),
# each element taken to a line of its own (the settings dialog ends them with CR). awk reads to
# the end: a reader that stopped early would end tr and sed with SIGPIPE, which pipefail makes
# the demo's end.
connection=$(tr '\r' '\n' <"$settingsFile" | sed 's/</\n</g' | awk -v setting="$setting" '
    /^<BaseSettings>/ { name = "" }
    /^<BaseSettingName>/ { name = substr($0, length("<BaseSettingName>") + 1) }
    /^<SelectedConnection>/ && name == setting {
        connection = substr($0, length("<SelectedConnection>") + 1) }
    END { print connection }')
# Each route writes into a folder of its own, so that a run keeps the other routes' files: the
# example's settings into demo/, another settings file into demo-<its connection>/ ("demo-mysql").
out=$build/demo
if [[ -n ${KX_DEMO_SETTINGS:-} ]]; then
    route=$(printf '%s' "$connection" | tr -cd 'A-Za-z0-9' | tr 'A-Z' 'a-z')
    out=$build/demo-${route:-other}
fi
echo "demo: writing into $out/ (an earlier run's files there are replaced)"
design=$build/$example/designs/product.idms
rm -rf "$out"
mkdir -p "$out/user/Dorvel" "$(dirname "$design")"
# The copy may hold a password (below, or the settings named): readable by its owner alone.
(umask 077 && cp "$settingsFile" "$out/user/Dorvel/Dorvel Kestrix Prefs.xml")
# The settings name the pictures and designs of build/; another build has its own.
if [[ $build != build ]]; then
    sed -i -e "s|<ImagePath>build/|<ImagePath>$build/|" -e "s|<DesignPath>build/|<DesignPath>$build/|" \
        "$out/user/Dorvel/Dorvel Kestrix Prefs.xml"
fi
# A base setting pointed at MariaDB takes its password from this copy only: MYSQL_PWD.
if [[ -n ${MYSQL_PWD:-} ]]; then
    shopt -u patsub_replacement 2>/dev/null || true
    password=${MYSQL_PWD//&/&amp;}
    password=${password//</&lt;}
    password=${password//>/&gt;}
    settings=$(<"$out/user/Dorvel/Dorvel Kestrix Prefs.xml")
    printf '%s' "${settings/<Password><\/Password>/<Password>$password</Password>}" \
        > "$out/user/Dorvel/Dorvel Kestrix Prefs.xml"
fi
cp "$example/products.txt" "$out/products.txt"
pagehost=("$build/bin/pagehost" --user-folder "$out/user"
          --plugins "$build/Plug-Ins" --plugins "$build/$example/Plug-Ins")
fileBase=
if [[ $connection == File ]]; then
    fileBase="$(cd "$out" && pwd)/products.txt"
fi

"${pagehost[@]}" run "$example/make-design.jsx" "$design"
"${pagehost[@]}" run "$example/build.jsx" "$setting" "$design" "$fileBase" \
    "$out/catalogue.pdf" "$out/catalogue.indd"
pdftoppm -png -r 60 -f 1 -l 2 "$out/catalogue.pdf" "$out/catalogue-page"
echo "previews: $(ls "$out"/catalogue-page-*.png | tr '\n' ' ')"

# One product gets a new name and a new EAN-13; the idle refresh updates its text and barcode and
# the catalogue is written again as PDF.
echo "changing KX007 in $out/products.txt: name \"Ink Bottle XL\", EAN 4006381999908"
awk 'BEGIN { FS = OFS = "\t" } $1 == "KX007" { $2 = "Ink Bottle XL"; $5 = "4006381999908" } { print }' \
    "$example/products.txt" > "$out/products.txt"
# A base setting on a database server (KX_DEMO_SETTINGS) does not read that file.
if [[ $connection != File ]]; then
    echo "demo: the base setting \"$setting\" reads its records through its $connection connection," \
         "not from $out/products.txt: the refresh finds nothing changed (change KX007 in the" \
         "server's table to see it refreshed)"
fi
"${pagehost[@]}" run "$example/refresh.jsx" "$out/catalogue.indd" "$out/catalogue-refreshed.pdf"
