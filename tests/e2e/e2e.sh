#!/usr/bin/env bash
# Drives the real program from outside, as a user does: a virtual X server with a window manager, real
# pointer and keyboard input through xdotool, stand-in sampler and editor programs on the PATH that log
# their arguments, and a settings file of its own. It clicks where quorvane-layout says the window puts
# each control. Usage: e2e.sh PATH-TO-quorvane PATH-TO-quorvane-layout
set -euo pipefail
program=$(realpath "$1")
layout=$(realpath "$2")
caption='remote control 50-button demo'

work=$(mktemp -d)
mkdir -p "$work/pad" "$work/config" "$work/bin" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
settings="$work/config/quorvane/quorvane.conf"
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap 'stopped $? "$BASH_COMMAND"; cleanup' EXIT

# The stand-ins append a line: the folder they run in, then each argument in brackets.
for name in pulsrec.exe notepad.exe; do
  printf '#!/bin/sh\n{ printf "%%s" "$PWD"; printf " [%%s]" "$@"; echo; } >> "%s/%s.log"\n' "$work" "$name" \
    > "$work/bin/$name"
  chmod +x "$work/bin/$name"
done
# The screens open in a terminal, which runs the sampler as it is given. A real one would lie over the pad,
# maximized, until the stand-in sampler ends, and take the clicks meant for the pad.
printf '#!/bin/sh\nexec "$@"\n' > "$work/bin/xdg-terminal-exec"
chmod +x "$work/bin/xdg-terminal-exec"
printf 'Power    Turns the television on and off\r\n' > "$work/pad/butt1.but"
printf 'Mute\r\n' > "$work/pad/butt7.but"

source "$(dirname "$0")/checks.sh"

# Waits, for at most 20 seconds, until the log holds the given number of lines; prints the last.
last_line() { # last_line LOG COUNT
  holds() { [ -f "$1" ] && [ "$(wc -l < "$1")" -ge "$2" ]; }
  wait_until 20 holds "$1" "$2" >&2 || true
  [ -f "$1" ] && sed -n "${2}p" "$1"
}

lines() { [ -f "$1" ] && wc -l < "$1" || echo 0; }

step "the virtual X server and its window manager"
source "$(dirname "$0")/../../scripts/xserver.sh"
start_x_server || give_up "no X server with a window manager"
pids+=("${x_server_pids[@]}")

# Each control's centre in the window's client area, from the window's own layout on this display:
# at[Command2] is "X Y" in pixels.
step "the window's layout from quorvane-layout"
declare -A at
places=$("$layout") || give_up "quorvane-layout said nothing of the window's controls"
while read -r name x y; do at[$name]="$x $y"; done <<< "$places"

start() { # start PATH [PROGRAM]: starts the program in the pad folder and waits for its window
  (cd "$work/pad" && PATH="$1" exec "${2:-$program}") >"$work/program.log" 2>&1 &
  app=$!
  pids+=("$app")
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$caption\$" | head -n 1) || true
  require "the window appears within 60 s" "$window"
  local root
  root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
  framed() {
    frame=$(xwininfo -id "$window" -children | awk '/Parent window id/ { print $4 }')
    [ "$frame" != "$root" ]
  }
  wait_until 30 framed || true
  require "the window manager frames the window" "$(framed && echo framed)"
  sleep 0.3
}

click() { # click CONTROL [BUTTON [MODIFIER]]: CONTROL as quorvane-layout names it
  local x y button=${2:-1} modifier=${3:-}
  read -r x y <<< "${at[$1]}"
  if [ -n "$modifier" ]; then
    xdotool mousemove --window "$window" "$x" "$y" keydown "$modifier" click "$button" keyup "$modifier"
  else
    xdotool mousemove --window "$window" "$x" "$y" click "$button"
  fi
  sleep 0.2
}

outer_size() {
  xwininfo -id "$frame" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# Waits, for at most 10 seconds, until the window's outer size is within 2 pixels of WIDTHxHEIGHT;
# prints it either way.
size_near() { # size_near WIDTH HEIGHT
  local size
  for _ in $(seq 100); do
    size=$(outer_size)
    local w=${size%x*} h=${size#*x}
    if [ $((w - $1)) -le 2 ] && [ $(($1 - w)) -le 2 ] && [ $((h - $2)) -le 2 ] && [ $(($2 - h)) -le 2 ]; then
      echo "near ${1}x$2"
      return
    fi
    sleep 0.1
  done
  echo "$size"
}

# Prints "centred" once the frame's gaps to the left and right screen edges, and to the top and bottom ones,
# differ by at most one pixel, within 10 seconds; otherwise its place and size.
centred() {
  local place
  for _ in $(seq 100); do
    place=$(xwininfo -id "$frame" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
      /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    read -r x y w h <<< "$place"
    if [ $(((1024 - w - x - x) ** 2)) -le 1 ] && [ $(((768 - h - y - y) ** 2)) -le 1 ]; then
      echo "centred"
      return
    fi
    sleep 0.1
  done
  echo "at $x,$y, ${w}x$h"
}

maximize() { # as a user does: a double click on the frame's title bar
  xdotool mousemove --window "$frame" 60 8 click --repeat 2 --delay 80 1
  sleep 0.3
}

close_window() { # with the close button at the right end of the frame's title bar; sets `closed`
  local width
  width=$(xwininfo -id "$frame" | awk '/Width:/ { print $2 }')
  xdotool mousemove --window "$frame" $((width - 12)) 10 click 1
  closed="the program did not end within 30 s"
  for _ in $(seq 300); do
    if ! kill -0 "$app" 2>/dev/null; then
      if wait "$app"; then closed=""; else closed="the program ended with status $?: $(cat "$work/program.log")"; fi
      return
    fi
    sleep 0.1
  done
}

stored() { grep -E "^$1=" "$settings" 2>/dev/null | cut -d= -f2-; }

pulsrec="$work/pulsrec.exe.log"
notepad="$work/notepad.exe.log"

step "the first run"
echo "First run: an empty settings store"
start "$work/bin:$PATH"
check "the window opens at the full size" "near 462x374" "$(size_near 462 374)"
check "the window opens centred" "centred" "$(centred)"
click Command1_0
check "left click on a set button plays it" "$work/pad [butt1.but] [C2]" "$(last_line "$pulsrec" 1)"
click Command1_4 1 shift
click Check1
click Command1_4 1 shift
check "shift+left while locked does nothing; unlocked, it samples a button that is not set" \
  "$work/pad [butt5.but] [q] [C2] [!100] [=2560] [+1500]" "$(last_line "$pulsrec" 2)"
click Command1_6 3 ctrl
check "right click with Ctrl on a set button edits it" "$work/pad [butt7.but]" "$(last_line "$notepad" 1)"
click Command7
check "Sample Screen" "$work/pad [C2] [!100] [=2560] [+1500]" "$(last_line "$pulsrec" 3)"
click Command8
check "Help Screen" "$work/pad [?]" "$(last_line "$pulsrec" 4)"
click HScroll1:right-arrow
click Command7
check "an arrow click on a slider reaches the sampler" "$work/pad [C2] [!101] [=2560] [+1500]" "$(last_line "$pulsrec" 5)"
click Option3
click Command7
check "a port option reaches the sampler" "$work/pad [C3] [!101] [=2560] [+1500]" "$(last_line "$pulsrec" 6)"
click Command2
check "first size click: the 20 large buttons" "near 214x216" "$(size_near 214 216)"
click Command2
check "second size click: all 50 buttons" "near 462x216" "$(size_near 462 216)"
click Command2
check "third size click: everything" "near 462x374" "$(size_near 462 374)"
click Command2
check "fourth size click: the 20 large buttons again" "near 214x216" "$(size_near 214 216)"
sleep 0.5
check "nothing else was launched" "6 1" "$(lines "$pulsrec") $(lines "$notepad")"
close_window
check "the close button ends the program cleanly" "" "$closed"
check "closing stores the five settings" \
  'port=" C3"|silentcount=" !101"|samplesize=" =2560"|timeoutcursorposition=" +1500"|formsize=" 1"' \
  "port=$(stored port)|silentcount=$(stored silentcount)|samplesize=$(stored samplesize)|timeoutcursorposition=$(stored timeoutcursorposition)|formsize=$(stored formsize)"

step "the second run"
echo "Second run: from the stored settings"
start "$work/bin:$PATH"
check "the window opens at the stored size" "near 214x216" "$(size_near 214 216)"
click Command2
click Command2
check "two clicks later everything is in view" "near 462x374" "$(size_near 462 374)"
click Command7
check "the stored port and parameters reach the sampler" "$work/pad [C3] [!101] [=2560] [+1500]" \
  "$(last_line "$pulsrec" 7)"
maximize
check "the window manager maximizes the window" "near 1024x768" "$(size_near 1024 768)"
click Command2
check "a size click on the maximized window: exactly the 20 large buttons" "near 214x216" "$(size_near 214 216)"
maximize
click Command2
check "and again: exactly all 50 buttons" "near 462x216" "$(size_near 462 216)"
maximize
click Command2
check "and again: exactly everything" "near 462x374" "$(size_near 462 374)"
close_window
check "the close button ends the program cleanly" "" "$closed"

step "the third run"
echo "Third run: no sampler on the PATH, and none beside the program"
mkdir "$work/editor-only" "$work/apart"
cp "$work/bin/notepad.exe" "$work/editor-only/"
cp "$program" "$work/apart/" # away from the sampler that the build puts beside it
start "$work/editor-only:/usr/bin:/bin" "$work/apart/$(basename "$program")"
click Command1_0
warning=$(timeout 30 xdotool search --sync --onlyvisible --name '^Program not started$' | head -n 1 || true)
check "a sampler that cannot be started shows a warning" "yes" "$([ -n "$warning" ] && echo yes || echo no)"
click Check1
click Command1_0 3
check "the pad goes on working" "$work/pad [butt1.but]" "$(last_line "$notepad" 2)"
click Option1
close_window
check "the close button ends the program cleanly" "" "$closed"
check "closing still stores the settings" '" C1"' "$(stored port)"

step "the fourth run"
echo "Fourth run: a hand-edited size mode"
printf '[Startup]\nformsize=7\n' > "$settings"
start "$work/bin:$PATH"
check "a size mode other than 0, 1 and 2 keeps the design size, centred" "centred" "$(centred)"
click Command2
check "its first size click applies the full size" "near 462x374" "$(size_near 462 374)"
close_window
check "the close button ends the program cleanly" "" "$closed"

summary
