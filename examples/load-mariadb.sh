#!/usr/bin/env bash
# Loads a file base (by default the sample catalogue's) into a MariaDB (or MySQL) table, so that
# a base setting can point at a server instead of the file:
#
#   examples/load-mariadb.sh [--host H] [--port P] [--user U] [--database D] [--table T]
#                            [--key FIELD] [FILE]
#
# Defaults: 127.0.0.1, port 3306, user kx, database catalogue, table products, key field the
# first field. Any file base the suite reads is taken, with its own field names, through the
# suite's own reader (the program load-mariadb of the build, examples/tools/load-mariadb.cpp).
# The password comes from the environment variable MYSQL_PWD (never from the command line,
# where other users could read it); without it the client's option files apply. The table is
# replaced.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
loader=${KX_BUILD_DIR:-$root/build}/bin/load-mariadb
if [[ ! -x $loader ]]; then
    echo "load-mariadb: $loader is not built yet: run scripts/demo.sh (or scripts/build.sh build) first" >&2
    exit 1
fi
exec "$loader" "$@"
