#!/usr/bin/env bash
# Loads the sample catalogue's file base into a MariaDB (or MySQL) table, so that the example's
# base setting can point at a server instead of the file.
#
#   examples/load-mariadb.sh [--host H] [--port P] [--user U] [--database D] [--table T] [FILE]
#
# The password comes from the environment variable MYSQL_PWD (never from the command line, where
# other users could read it); without it the client's option files apply. The table is replaced.
set -euo pipefail

host=127.0.0.1 port=3306 user=${USER:-root} database=catalogue table=products
file="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/catalogue/products.txt"
while (($#)); do
    case "$1" in
    --host) host=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --user) user=$2; shift 2 ;;
    --database) database=$2; shift 2 ;;
    --table) table=$2; shift 2 ;;
    -h | --help) sed -n '2,9p' "$0"; exit 0 ;;
    -*) echo "load-mariadb: unknown option $1" >&2; exit 2 ;;
    *) file=$1; shift ;;
    esac
done

# Names become SQL identifiers: only plain ones are taken.
for name in "$database" "$table"; do
    if [[ ! $name =~ ^[A-Za-z_][A-Za-z0-9_]{0,63}$ ]]; then
        echo "load-mariadb: \"$name\" is not a plain database or table name" >&2
        exit 2
    fi
done
if [[ ! $port =~ ^[0-9]{1,5}$ ]]; then
    echo "load-mariadb: \"$port\" is not a port number" >&2
    exit 2
fi
if [[ ! -r $file || ! -f $file ]]; then
    echo "load-mariadb: cannot read the file base \"$file\"" >&2
    exit 1
fi
header=$(head -n 1 "$file")
# A file saved with CR LF line ends keeps them: the CR must not end up in the last field.
line_end='\n'
if [[ $header == *$'\r' ]]; then
    line_end='\r\n'
    header=${header%$'\r'}
fi
if [[ $header != $'ID\tName\tDescription\tPrice\tEAN\tImage\tGroup' ]]; then
    echo "load-mariadb: \"$file\" does not have the catalogue's fields (ID, Name, Description, Price, EAN, Image, Group)" >&2
    exit 1
fi

# The file's path as an SQL string literal: backslashes and quotes doubled.
literal=${file//\\/\\\\}
literal=${literal//\'/\'\'}

mariadb --protocol=TCP --host="$host" --port="$port" --user="$user" --local-infile=1 \
    --default-character-set=utf8mb4 --batch <<SQL
CREATE DATABASE IF NOT EXISTS \`$database\` CHARACTER SET utf8mb4;
USE \`$database\`;
DROP TABLE IF EXISTS \`$table\`;
CREATE TABLE \`$table\` (
  ID VARCHAR(32) NOT NULL PRIMARY KEY,
  Name VARCHAR(200) NOT NULL,
  Description TEXT NOT NULL,
  Price DECIMAL(10,2) NOT NULL,
  EAN CHAR(13) NOT NULL,
  Image VARCHAR(200) NOT NULL,
  \`Group\` VARCHAR(100) NOT NULL
) CHARACTER SET utf8mb4;
LOAD DATA LOCAL INFILE '$literal' INTO TABLE \`$table\` CHARACTER SET utf8mb4
  FIELDS TERMINATED BY '\t' ESCAPED BY '' LINES TERMINATED BY '$line_end' IGNORE 1 LINES;
SELECT COUNT(*) AS products FROM \`$table\`;
SQL
