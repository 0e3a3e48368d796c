#!/bin/sh
# Stands for the printer: keeps each job's PostScript and its arguments in $KXIO_SPOOL_DIR.
n=$(ls "$KXIO_SPOOL_DIR" | grep -c '\.ps$')
job="$KXIO_SPOOL_DIR/job-$((n + 1))"
printf '%s\n' "$@" > "$job.args"
cat > "$job.ps"
