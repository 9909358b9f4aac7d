#!/bin/sh
# as-ordinary-user.sh SOURCES PROGRAM ARGUMENT...: runs a test program as the user nobody when run as
# root, as it is otherwise. Exits 77 (skipped) when nobody cannot reach the program or the sources.
sources=$1
shift
[ "$(id -u)" -eq 0 ] || exec "$@"
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
if ! as_nobody test -x "$1" || ! as_nobody test -r "$sources/sanitizers/lsan.supp"; then
  echo "skipped: the user nobody cannot reach $1 or $sources"
  exit 77
fi
exec setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
