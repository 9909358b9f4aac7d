#!/usr/bin/env bash
# Where the pad works: started as the desktop entry's Exec line says, from the home folder as a menu
# starts it, it works in a folder of its own that it makes; started from a shell, in the shell's current
# folder. The own folder starts full: new or empty, it gets the demo buttons that lie beside the program
# as an installation puts them; one that holds anything is left as it is. On the offscreen platform.
# Usage: desktop_start.sh PATH-TO-quorvane PATH-TO-quorvane.desktop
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

# Prints the folder a started program works in once it has left FROM (and the script's own folder, where
# its shell begins), or FROM after 30 seconds.
working_folder() { # working_folder PID FROM
  local folder
  moved() { folder=$(readlink "/proc/$1/cwd" || true); [ -n "$folder" ] && [ "$folder" != "$2" ] && [ "$folder" != "$PWD" ]; }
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
demo=$(dirname "$program")/../share/quorvane/demo
files_in() { (cd "$1" && ls -A | tr '\n' ' '); }
alike() { diff -r "$1" "$2" >/dev/null 2>&1; }
# Prints "same" once both folders hold the same files with the same contents, within 30 seconds.
same_files() { # same_files FOLDER FOLDER
  if wait_until 30 alike "$1" "$2"; then echo same; else echo "differ: $(files_in "$1")| $(files_in "$2")"; fi
}
check "the new folder holds the demo buttons" "same" "$(same_files "$demo" "$work/data/quorvane/buttons")"

step "menu starts with other data folders"
# Starts the program as the menu does with another data folder.
menu_start() { # menu_start DATA-FOLDER
  (cd "$work/home" && XDG_DATA_HOME="$1" exec "${words[@]}") >>"$work/menu.log" 2>&1 &
  pids+=($!)
}
mkdir -p "$work/empty/quorvane/buttons"
menu_start "$work/empty"
check "an empty own folder is used" "$work/empty/quorvane/buttons" "$(working_folder "${pids[-1]}" "$work/home")"
check "and filled with the demo buttons" "same" "$(same_files "$demo" "$work/empty/quorvane/buttons")"
mkdir -p "$work/kept/quorvane/buttons"
printf 'Mine\n' > "$work/kept/quorvane/buttons/.notes"
menu_start "$work/kept"
check "an own folder that holds a file is used" "$work/kept/quorvane/buttons" "$(working_folder "${pids[-1]}" "$work/home")"
# Once it has a font open, its window is made: the folder was filled by then, if ever.
window_made() { grep -qE '\.(ttf|otf|pfb)$' "/proc/${pids[-1]}/maps" 2>/dev/null; }
wait_until 30 window_made || true
check "and left as it is" ".notes |Mine" "$(files_in "$work/kept/quorvane/buttons")|$(cat "$work/kept/quorvane/buttons/.notes")"

step "a start from a shell"
(cd "$work/shell" && exec "$program") >"$work/shell.log" 2>&1 &
pids+=($!)
# Once it has a font open, its window is made, and it would have left the folder already.
wait_until 30 window_made || true
check "a shell start works in the shell's current folder" "$work/shell" "$(readlink "/proc/${pids[-1]}/cwd")"

summary
