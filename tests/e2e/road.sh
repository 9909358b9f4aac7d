#!/usr/bin/env bash
# The whole road on a desktop, from a click on the pad to infrared on a device: the real pad on a virtual
# X server with a window manager, xterm as the desktop's x-terminal-emulator, the sampler that comes with
# the pad (none is on the PATH), a fake infrared transceiver as /dev/lirc0 (umockdev), a notification
# service on a private session bus, and real pointer and keyboard input through xdotool.
# It clicks where quorvane-layout says the window puts each control, and leaves two screenshots: the
# recording terminal and the pad at the end.
# Usage: road.sh PATH-TO-quorvane PATH-TO-BUNDLED-pulsrec.exe PATH-TO-quorvane-layout
#                PATH-TO-quorvane-screenshot SCREENSHOT-FOLDER
set -euo pipefail
program=$(realpath "$1")
bundled=$(realpath -s "$2")
layout=$(realpath "$3")
screenshot=$(realpath "$4")
shots=$(realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)
caption='remote control 50-button demo'

work=$(mktemp -d)
mkdir -p "$work/pad" "$work/config" "$work/runtime" "$work/bin" "$work/terminal"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
pids=()
terminal_windows() { xdotool search --onlyvisible --class '^xterm$' 2>/dev/null || true; }
# The terminals outlive the pad that started them; the fake device, told to end, takes its test bed along.
cleanup() {
  local terminal
  for terminal in $(terminal_windows); do
    kill "$(xdotool getwindowpid "$terminal")" 2>/dev/null || true
  done
  if [ -n "${transceiver_PID:-}" ]; then
    exec {transceiver[1]}>&-
    timeout 5 tail --pid="$transceiver_PID" -f /dev/null || true
  fi
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap 'stopped $? "$BASH_COMMAND"; cleanup' EXIT

source "$(dirname "$0")/checks.sh"

step "the virtual X server and its window manager"
source "$here/../../scripts/xserver.sh"
start_x_server || give_up "no X server with a window manager"
pids+=("${x_server_pids[@]}")

# Each control's centre in the window's client area, from the window's own layout on this display:
# at[Command4] is "X Y" in pixels.
step "the window's layout from quorvane-layout"
declare -A at
places=$("$layout") || give_up "quorvane-layout said nothing of the window's controls"
while read -r name x y; do at[$name]="$x $y"; done <<< "$places"

# A private session bus with a notification service that remembers every call.
step "the session bus"
exec {busfd}<> <(:)
dbus-daemon --session --nofork --print-address="$busfd" 2>"$work/bus.log" &
pids+=($!)
read -r -t 60 -u "$busfd" address ||
  give_up "the session bus gave no address within 60 s: $(cat "$work/bus.log")"
export DBUS_SESSION_BUS_ADDRESS="$address"
/usr/bin/python3 -m dbusmock --template notification_daemon >"$work/notifications.log" 2>&1 &
pids+=($!)
notification_service_runs() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q 'boolean true'
}
step "the notification service"
wait_until 60 notification_service_runs ||
  give_up "the notification service did not take its name within 60 s: $(cat "$work/notifications.log")"

# The summary and the body of every notification so far, one line each: "SUMMARY | BODY".
notifications() {
  dbus-send --session --print-reply --dest=org.freedesktop.Notifications /org/freedesktop/Notifications \
    org.freedesktop.DBus.Mock.GetMethodCalls string:Notify |
    awk -F'"' '/^ *uint64 / { n = 0 }
               /^ *variant +string "/ { n++; if (n == 3) summary = $2; if (n == 4) print summary " | " $2 }'
}

# The fake transceiver answers one line for each command it is sent.
step "the fake infrared device"
coproc transceiver { exec /usr/bin/python3 "$here/road_fake.py"; }
pids+=("$transceiver_PID")
fake() { # fake COMMAND [SECONDS]: prints the answer
  local answer
  echo "$1" >&"${transceiver[1]}"
  read -r -t "${2:-30}" -u "${transceiver[0]}" answer || echo "   the fake device gave no answer to \"$1\" within ${2:-30} s"
  echo "$answer"
}
read -r -t 60 -u "${transceiver[0]}" testbed || give_up "the fake device did not say it was ready within 60 s"

# The desktop's terminal is xterm, behind x-terminal-emulator. umockdev's preload answers the terminal
# requests on a pseudo-terminal it does not know with "not a terminal", which xterm cannot start with: so
# xterm runs without it, and the program in the window gets it back, and with it the fake device; the
# window keeps the program's name as its title. Each start's words are logged as e2e.sh does, and each
# window's output is kept. The PATH holds nothing else, so the script names every program by its path.
{
  echo '#!/bin/bash'
  printf 'work=%q\n' "$work"
  cat <<'EOF'
{ printf '[%s]' "$1"; printf ' [%s]' "${@:2}"; echo; } >>"$work/terminal.log"
mapfile -t starts <"$work/terminal.log"
words=()
while [ $# -gt 0 ]; do
  if [ "$1" == -e ]; then
    words+=(-T "${2##*/}" -e /usr/bin/env "LD_PRELOAD=$LD_PRELOAD")
  else
    words+=("$1")
  fi
  shift
done
exec /usr/bin/env -u LD_PRELOAD /usr/bin/xterm -l -lf "$work/terminal-${#starts[@]}.txt" "${words[@]}"
EOF
} >"$work/terminal/xterm"
chmod +x "$work/terminal/xterm"
ln -s "$work/terminal/xterm" "$work/bin/x-terminal-emulator"
path="$work/bin"
[ -x "$bundled" ] || give_up "the bundled sampler $bundled is missing"
if PATH="$path" command -v pulsrec.exe >/dev/null; then
  give_up "pulsrec.exe is on the PATH, so the bundled one would not be used"
fi

step "the pad's window"
preload="${LD_PRELOAD:+$LD_PRELOAD }libumockdev-preload.so.0"
(cd "$work/pad" && PATH="$path" LD_PRELOAD="$preload" UMOCKDEV_DIR="$testbed" exec "$program") \
  >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$caption\$" | head -n 1) || true
require "the pad's window appears within 60 s" "$window"
frame_of() { xwininfo -id "$1" -children | awk '/Parent window id/ { print $4 }'; }
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
framed() { [ "$(frame_of "$window")" != "$root" ]; }
wait_until 30 framed || true
require "the window manager frames the pad's window" "$(framed && echo framed)"
frame=$(frame_of "$window")
sleep 0.3

click() { # click CONTROL [MODIFIER]: CONTROL as quorvane-layout names it
  local x y
  read -r x y <<< "${at[$1]}"
  if [ -n "${2:-}" ]; then
    xdotool mousemove --window "$window" "$x" "$y" keydown "$2" click 1 keyup "$2"
  else
    xdotool mousemove --window "$window" "$x" "$y" click 1
  fi
  sleep 0.2
}

terminal_window() { # waits for a terminal window to appear; prints it
  local found
  terminal_shown() { found=$(terminal_windows | head -n 1); [ -n "$found" ]; }
  wait_until 60 terminal_shown >&2 || true
  echo "$found"
}
terminal_closed() { [ -z "$(terminal_windows)" ]; }
terminal_shows() { grep -qF "$2" "$work/terminal-$1.txt" 2>/dev/null; } # terminal_shows NUMBER TEXT
press_enter() { # in a terminal window, as a user does: it gets the focus, then the key
  xdotool windowactivate --sync "$1" key --clearmodifiers Return
}
# The pulse and space values of a button file's body, and its carrier: "CARRIER VALUE...".
sample_of() {
  awk '/^carrier / { carrier = $2 } /^(pulse|space) / { values = values " " $2 } END { print carrier values }' "$1"
}

step "recording"
echo "Recording: port C1, samples unlocked, Shift+click on pad button 9"
click Option1
click Check1
click Command1_8 shift
term=$(terminal_window)
require "a terminal opens within 60 s" "$term"
check "the terminal runs the bundled sampler with the record command line" \
  "[-e] [$bundled] [butt9.but] [q] [C1] [!100] [=2560] [+1500]" \
  "$(sed -n 1p "$work/terminal.log")"
asking() { terminal_shows 1 "press its button now"; }
wait_until 60 asking || true
check "the terminal asks for the remote's button" "press its button now" \
  "$(grep -oF 'press its button now' "$work/terminal-1.txt" 2>/dev/null)"
delivered=$(fake deliver 40)
recorded() { terminal_shows 1 "Press Enter"; }
wait_until 60 recorded || true
check "the terminal shows what was recorded, then asks for Enter" "nec:0x408 Press Enter" \
  "$(grep -oF nec:0x408 "$work/terminal-1.txt" | head -n 1) $(grep -oF 'Press Enter' "$work/terminal-1.txt" | head -n 1)"
"$screenshot" "$shots/e2e-road-terminal.png" "$(frame_of "$term")"
press_enter "$term"
wait_until 30 terminal_closed || true
check "Enter closes the terminal" "" "$(terminal_windows)"
check "butt9.but holds the delivered signal at its measured carrier" "$delivered" "$(sample_of "$work/pad/butt9.but")"
head_line=$(head -n 1 "$work/pad/butt9.but")
check "butt9.but has a head line of its own: a caption column and no comma" "NEC no comma" \
  "${head_line:0:3} $([[ $head_line == *,* ]] && echo comma || echo no comma)"

step "playing"
echo "Playing: Refresh Captions, then a plain click on pad button 9"
click Command4
click Command1_8
played() { [ "$(fake sent)" != none ]; }
wait_until 30 played || true
check "the device receives exactly the recorded values at the recorded carrier" "$delivered" "$(fake sent)"

step "unplugged"
echo "Unplugged: a click on pad button 9"
check "the fake device is unplugged" unplugged "$(fake unplug)"
click Command1_8
notified() { [ -n "$(notifications)" ]; }
wait_until 30 notified || true
notice=$(notifications)
check "a notification says the sample was not played" "Sample not played" "${notice%% | *}"
check "its body begins with the reason the sampler gave, the port named as the window names it" \
  "$(grep '^pulsrec.exe: ' "$work/program.log" | tail -n 1 | cut -d' ' -f2- | sed -E 's/^C([0-9]+)/COM\1/')" \
  "${notice#* | }"
echo "   notification: $notice"
check "nothing more was sent" "$delivered" "$(fake sent)"

step "the help screen"
echo "Help Screen"
click Command8
term=$(terminal_window)
require "a terminal opens for the help screen within 60 s" "$term"
check "the terminal runs the bundled sampler's help screen, maximized" "[-maximized] [-e] [$bundled] [?]" \
  "$(sed -n 2p "$work/terminal.log")"
help_shown() { terminal_shows 2 "Press Enter"; }
wait_until 60 help_shown || true
check "the terminal shows the help text" "FILE q PORT !s =n +w" "$(grep -oF 'FILE q PORT !s =n +w' "$work/terminal-2.txt" | head -n 1)"
press_enter "$term"
wait_until 30 terminal_closed || true
check "Enter closes the terminal" "" "$(terminal_windows)"

"$screenshot" "$shots/e2e-road-pad.png" "$frame"
echo "Screenshots: $shots/e2e-road-terminal.png $shots/e2e-road-pad.png"

# With the close button at the right end of the frame's title bar.
step "closing the pad"
width=$(xwininfo -id "$frame" | awk '/Width:/ { print $2 }')
xdotool mousemove --window "$frame" $((width - 12)) 10 click 1
ended() { ! kill -0 "$app" 2>/dev/null; }
wait_until 30 ended || true
if ended; then
  status=0
  wait "$app" || status=$?
  check "the pad ends cleanly" "0" "$status"
else
  check "the pad ends cleanly" "ended" "still running"
fi

summary
