#!/usr/bin/env bash
# A private MariaDB server for the sample catalogue, in a folder of the build:
#
#   examples/mariadb.sh start   starts it (made on first use) and prints what to set
#   examples/mariadb.sh stop    stops it; its data stays for the next start
#
# The server listens on 127.0.0.1 only, on a free port chosen at its first start, and on a
# socket in its folder (build/mariadb, or KX_MARIADB_DIR). It holds the database "catalogue"
# and the user "kx", who may use only that database; kx's password is made at the first start
# and kept in the folder's file "password" (readable by you alone), root's in "root-password".
# The folder also gets "Dorvel Kestrix Prefs.xml": the example's settings with the base
# setting "Catalogue" pointed at this server (without the password), for scripts/demo.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${KX_MARIADB_DIR:-${KX_BUILD_DIR:-$root/build}/mariadb}
socket=$dir/mariadb.sock
say() { echo "mariadb: $*"; }

running() {
    [[ -f $dir/pid ]] && kill -0 "$(<"$dir/pid")" 2>/dev/null
}

# A random password of 24 letters and digits.
new_password() {
    LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 24 || true
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

print_route() {
    local port settings
    port=$(<"$dir/port")
    settings="$dir/Dorvel Kestrix Prefs.xml"
    cat <<TEXT
mariadb: running on 127.0.0.1 port $port (socket $socket), data in $dir
mariadb: database "catalogue", user "kx"; the password is in $dir/password
Set the password, load the catalogue's products and run the demo against the server:
  export MYSQL_PWD="\$(cat '$dir/password')"
  examples/load-mariadb.sh --port $port
  KX_DEMO_SETTINGS='$settings' scripts/demo.sh
Stop it with: examples/mariadb.sh stop
TEXT
}

# The example's settings with the base setting "Catalogue" on this server.
write_settings() {
    local port
    port=$(<"$dir/port")
    sed -e "s|<SelectedConnection>File</SelectedConnection>|<SelectedConnection>mySQL</SelectedConnection>|" \
        -e "s|<IPNumber>[^<]*</IPNumber>|<IPNumber>127.0.0.1</IPNumber>|" \
        -e "s|<PortNumber>[^<]*</PortNumber>|<PortNumber>$port</PortNumber>|" \
        -e "s|<User></User>|<User>kx</User>|" \
        -e "s|<Database></Database>|<Database>catalogue</Database>|" \
        -e "s|<Datatable></Datatable>|<Datatable>products</Datatable>|" \
        "$root/examples/catalogue/Dorvel Kestrix Prefs.xml" >"$dir/Dorvel Kestrix Prefs.xml"
}

start() {
    if running; then
        print_route
        return
    fi
    for tool in mariadbd mariadb-install-db; do
        if ! command -v "$tool" >/dev/null; then
            say "$tool is not installed (Debian package mariadb-server): scripts/test.sh installs it" >&2
            exit 1
        fi
    done
    mkdir -p "$dir/tmp"
    chmod 700 "$dir"
    local as_root=()
    [[ $EUID -eq 0 ]] && as_root=(--user=root)
    local first=()
    if [[ ! -d $dir/data/mysql ]]; then
        say "making the server's data folder (once)"
        rm -rf "$dir/data"
        if ! mariadb-install-db --no-defaults --auth-root-authentication-method=normal --skip-test-db \
            --datadir="$dir/data" --tmpdir="$dir/tmp" "${as_root[@]}" >>"$dir/server.log" 2>&1; then
            say "mariadb-install-db failed; see $dir/server.log" >&2
            exit 1
        fi
        (umask 077 && new_password >"$dir/password" && new_password >"$dir/root-password")
        free_port >"$dir/port"
        # Run once at the first start, before the server takes connections: root gets a
        # password, and kx the catalogue database. The file holds passwords: it goes at once.
        (umask 077 && cat >"$dir/init.sql" <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$(<"$dir/root-password")';
CREATE DATABASE IF NOT EXISTS catalogue CHARACTER SET utf8mb4;
CREATE USER IF NOT EXISTS 'kx'@'localhost' IDENTIFIED BY '$(<"$dir/password")';
CREATE USER IF NOT EXISTS 'kx'@'127.0.0.1' IDENTIFIED BY '$(<"$dir/password")';
GRANT ALL ON catalogue.* TO 'kx'@'localhost';
GRANT ALL ON catalogue.* TO 'kx'@'127.0.0.1';
SQL
        )
        first=(--init-file="$dir/init.sql")
    fi
    local port
    port=$(<"$dir/port")
    mariadbd --no-defaults --datadir="$dir/data" --socket="$socket" --port="$port" \
        --bind-address=127.0.0.1 --skip-log-bin --innodb-buffer-pool-size=16M \
        --pid-file="$dir/pid" --tmpdir="$dir/tmp" "${as_root[@]}" "${first[@]}" \
        >>"$dir/server.log" 2>&1 </dev/null &
    local server=$!
    # Up to 30 s for the server to answer on its socket.
    for ((attempt = 0; attempt < 300; ++attempt)); do
        if MYSQL_PWD=$(<"$dir/password") mariadb-admin --no-defaults --socket="$socket" \
            --user=kx ping >/dev/null 2>&1; then
            rm -f "$dir/init.sql"
            write_settings
            print_route
            return
        fi
        if ! kill -0 "$server" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    rm -f "$dir/init.sql"
    kill "$server" 2>/dev/null || true
    say "the server did not start; the end of $dir/server.log:" >&2
    tail -n 20 "$dir/server.log" >&2
    exit 1
}

stop() {
    if ! running; then
        say "not running ($dir)"
        return
    fi
    local pid
    pid=$(<"$dir/pid")
    kill "$pid"
    # Up to 60 s for the server to write its data and end.
    for ((attempt = 0; attempt < 600; ++attempt)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            say "stopped; its data stays in $dir for the next start (remove the folder to start afresh)"
            return
        fi
        sleep 0.1
    done
    say "the server (process $pid) did not stop" >&2
    exit 1
}

case "${1:-}" in
start) start ;;
stop) stop ;;
*)
    echo "usage: examples/mariadb.sh start|stop" >&2
    exit 2
    ;;
esac
