#!/usr/bin/env bash
# Where the pad works: started as the desktop entry's Exec line says, from the home folder as a menu
# starts it, it works in a folder of its own that it makes; started from a shell, in the shell's current
# folder. On the offscreen platform. Usage: desktop_start.sh PATH-TO-quorvane PATH-TO-quorvane.desktop
set -euo pipefail
program=$(realpath "$1")
entry=$(realpath "$2")

work=$(mktemp -d)
mkdir -p "$work/home" "$work/shell" "$work/config"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap 'stopped $? "$BASH_COMMAND"; cleanup' EXIT

source "$(dirname "$0")/checks.sh"

# Prints the folder a started program works in once it has left FROM, or FROM after 30 seconds.
working_folder() { # working_folder PID FROM
  local folder
  moved() { folder=$(readlink "/proc/$1/cwd" || true); [ -n "$folder" ] && [ "$folder" != "$2" ]; }
  wait_until 30 moved "$1" "$2" >&2 || true
  echo "$folder"
}

# The entry's words, split at blanks as a desktop does for a line without quotes, with the built program
# in place of the installed one.
read -r -a words <<< "$(sed -n 's/^Exec=//p' "$entry")"
words[0]=$program

step "a start from the menu"
(cd "$work/home" && exec "${words[@]}") >"$work/menu.log" 2>&1 &
pids+=($!)
check "a menu start works in \$XDG_DATA_HOME/quorvane/buttons" "$work/data/quorvane/buttons" \
  "$(working_folder "${pids[-1]}" "$work/home")"
check "it made that folder" "yes" "$([ -d "$work/data/quorvane/buttons" ] && echo yes || echo no)"

step "a start from a shell"
(cd "$work/shell" && exec "$program") >"$work/shell.log" 2>&1 &
pids+=($!)
# Once it has a font open, its window is made, and it would have left the folder already.
window_made() { grep -qE '\.(ttf|otf|pfb)$' "/proc/${pids[-1]}/maps" 2>/dev/null; }
wait_until 30 window_made || true
check "a shell start works in the shell's current folder" "$work/shell" "$(readlink "/proc/${pids[-1]}/cwd")"

summary
