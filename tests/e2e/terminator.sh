#!/usr/bin/env bash
# The Help Screen in terminator, Debian's own choice of x-terminal-emulator on a desktop of a plain window
# manager: the real pad on a virtual X server with openbox, the real terminator behind
# x-terminal-emulator, and the sampler that comes with the pad, started through a stand-in on the PATH
# that first notes its terminal. The window must come up maximized, hold the whole help, and close
# on Enter. Usage: terminator.sh PATH-TO-quorvane PATH-TO-BUNDLED-pulsrec.exe PATH-TO-quorvane-layout
set -euo pipefail
program=$(realpath "$1")
bundled=$(realpath "$2")
layout=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
caption='remote control 50-button demo'

work=$(mktemp -d)
mkdir -p "$work/pad" "$work/home" "$work/runtime" "$work/bin"
chmod 700 "$work/runtime"
# terminator and GTK keep their settings and caches under the home folder; the accessibility bridge
# would look for a bus that is not there.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
pids=()
terminal_windows() { xdotool search --onlyvisible --class '^terminator$' 2>/dev/null || true; }
# The terminal outlives the pad that started it.
cleanup() {
  local terminal
  for terminal in $(terminal_windows); do
    kill "$(xdotool getwindowpid "$terminal")" 2>/dev/null || true
  done
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap 'stopped $? "$BASH_COMMAND"; cleanup' EXIT

source "$here/checks.sh"

# The help's lines and its widest line where nothing needs breaking: the sampler on a pseudo-terminal
# 1000 columns wide. Prints "LINES WIDTH".
help_size() {
  /usr/bin/python3 - "$bundled" <<'EOF'
import fcntl, os, pty, struct, sys, termios
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(1, termios.TIOCSWINSZ, struct.pack("HHHH", 200, 1000, 0, 0))
    os.execv(sys.argv[1], [sys.argv[1], "?"])
output = b""
while True:
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    if not chunk:
        break
    output += chunk
os.waitpid(pid, 0)
lines = output.decode().replace("\r", "").splitlines()
print(len(lines), max(len(line) for line in lines))
EOF
}

[ -x "$bundled" ] || give_up "the bundled sampler $bundled is missing"
if PATH="$work/bin:/usr/bin:/bin" command -v xdg-terminal-exec >/dev/null; then
  give_up "xdg-terminal-exec is installed, and the pad would ask it for a terminal instead"
fi
read -r help_lines help_width <<< "$(help_size)"
echo "The help: $help_lines lines, $help_width columns at the widest"

# The stand-in sampler notes the terminal it runs in, then is the sampler.
printf '#!/bin/sh\n/usr/bin/tty > %q\nexec %q "$@"\n' "$work/tty" "$bundled" > "$work/bin/pulsrec.exe"
chmod +x "$work/bin/pulsrec.exe"
ln -s "$(command -v terminator)" "$work/bin/x-terminal-emulator"

# A screen as large as a common laptop's: 50 rows of terminator's default font fit it when maximized.
step "the virtual X server and its window manager"
source "$here/../../scripts/xserver.sh"
start_x_server 1920x1200 || give_up "no X server with a window manager"
pids+=("${x_server_pids[@]}")

step "the window's layout from quorvane-layout"
declare -A at
places=$("$layout") || give_up "quorvane-layout said nothing of the window's controls"
while read -r name x y; do at[$name]="$x $y"; done <<< "$places"

step "the pad's window"
(cd "$work/pad" && PATH="$work/bin:/usr/bin:/bin" exec "$program") >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$caption\$" | head -n 1) || true
require "the pad's window appears within 60 s" "$window"
# Once the window manager has framed the pad, it runs and will take the terminal's wish to be maximized.
frame_of() { xwininfo -id "$1" -children | awk '/Parent window id/ { print $4 }'; }
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
framed() { [ "$(frame_of "$window")" != "$root" ]; }
wait_until 30 framed || true
require "the window manager frames the pad's window" "$(framed && echo framed)"
sleep 0.3

step "the help screen"
echo "Help Screen"
read -r x y <<< "${at[Command8]}"
xdotool mousemove --window "$window" "$x" "$y" click 1
terminal_window() {
  local found
  terminal_shown() { found=$(terminal_windows | head -n 1); [ -n "$found" ]; }
  wait_until 60 terminal_shown >&2 || true
  echo "$found"
}
term=$(terminal_window)
require "a terminator window opens within 60 s" "$term"
maximized() {
  local state
  state=$(xprop -id "$term" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}
wait_until 30 maximized || true
check "the window manager has maximized the terminal" "maximized" "$(maximized && echo maximized || xprop -id "$term" _NET_WM_STATE)"
check "the pad started terminator itself, maximized, as a process of its own" \
  "-m -u -x $work/bin/pulsrec.exe ?" \
  "$(tr '\0' ' ' < "/proc/$(xdotool getwindowpid "$term")/cmdline" | sed 's/^.*terminator //; s/ $//')"
noted() { [ -s "$work/tty" ]; }
wait_until 60 noted || true
size=$(/usr/bin/stty -F "$(cat "$work/tty")" size 2>/dev/null || true)
read -r rows columns <<< "$size"
echo "   the terminal: ${rows:-?} rows, ${columns:-?} columns"
# Below the help: a blank line and "Press Enter to close this window.", on which the cursor stays.
check "the maximized terminal holds the whole help and the prompt below it" "whole" \
  "$([ "${rows:-0}" -ge $((help_lines + 2)) ] && [ "${columns:-0}" -ge "$help_width" ] && echo whole ||
     echo "${rows:-?}x${columns:-?} for $((help_lines + 2))x$help_width")"
check "the pad says nothing of a failure" "" "$(xdotool search --onlyvisible --name '^Program not started$' || true)"
xdotool windowactivate --sync "$term" key --clearmodifiers Return
closed() { [ -z "$(terminal_windows)" ]; }
wait_until 30 closed || true
check "Enter closes the terminal: the sampler had the pad's environment" "" "$(terminal_windows)"

summary
