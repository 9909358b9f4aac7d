#!/usr/bin/env bash
# The pad's words on the command line are answered alike without a display, on the offscreen platform and
# on an X server: help and the version with status 0, a word not understood with the usage and status 64
# (not Qt's abort for a missing display). Usage: words.sh PATH-TO-quorvane
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap 'stopped $? "$BASH_COMMAND"; cleanup' EXIT
source "$here/checks.sh"
unset WAYLAND_DISPLAY

# The environment of the setting tried: env's words.
setting=()

# Prints "STATUS, FIRST LINE OF STANDARD OUTPUT | FIRST LINE OF STANDARD ERROR" for the program's words.
answer() { # answer WORD...
  local status=0
  (cd "$work" && exec env "${setting[@]}" timeout 20 "$program" "$@") >"$work/out" 2>"$work/err" </dev/null ||
    status=$?
  echo "$status, $(head -n 1 "$work/out") | $(head -n 1 "$work/err")"
}

version=$(sed -n 's/^project(quorvane VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
usage='usage: quorvane [--own-folder]'
words_alike() { # words_alike SETTING
  check "$1: --help" "0, $usage | " "$(answer --help)"
  check "$1: -h" "0, $usage | " "$(answer -h)"
  check "$1: --version" "0, quorvane $version | " "$(answer --version)"
  check "$1: a word not understood" "64,  | quorvane: word \"frobnicate\" not understood" "$(answer frobnicate)"
  check "$1: a word not understood after the pad's own" "64,  | quorvane: word \"--frobnicate\" not understood" \
    "$(answer --own-folder --frobnicate)"
  check "$1: a word not understood after a Qt option and its value" \
    "64,  | quorvane: word \"frobnicate\" not understood" "$(answer -style fusion frobnicate)"
  check "$1: the usage follows a word not understood" "$usage" "$(sed -n 2p "$work/err")"
  check "$1: help after a Qt option" "0, $usage | " "$(answer -reverse --help)"
}

step "without a display"
echo "Without a display"
setting=(-u DISPLAY -u QT_QPA_PLATFORM)
words_alike "no display"
step "on the offscreen platform"
echo "On the offscreen platform"
setting=(-u DISPLAY QT_QPA_PLATFORM=offscreen)
words_alike "offscreen"
step "on an X server"
echo "On an X server"
source "$here/../../scripts/xserver.sh"
start_x_server || give_up "no X server with a window manager"
pids+=("${x_server_pids[@]}")
setting=(-u QT_QPA_PLATFORM)
words_alike "X server"

summary
