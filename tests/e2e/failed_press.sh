#!/usr/bin/env bash
# A failed press that a person sees: the real pad on a virtual X server with a window manager, the sampler
# that comes with it, and no infrared device (umockdev's empty test bed), on a private session bus.
# Without a notification service the pad shows the failure in a message of its own, below its window,
# without taking the focus; with one (python3-dbusmock's), the notification says it and the pad shows
# nothing. Real pointer and keyboard input through xdotool, where quorvane-layout says the controls lie.
# Usage: failed_press.sh PATH-TO-quorvane PATH-TO-quorvane-layout PATH-TO-quorvane-screenshot SCREENSHOT
set -euo pipefail
program=$(realpath "$1")
layout=$(realpath "$2")
screenshot=$(realpath "$3")
shot=$(realpath "$4")
caption='remote control 50-button demo'

work=$(mktemp -d)
mkdir -p "$work/pad" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/../../scripts/xserver.sh"
start_x_server
pids+=("${x_server_pids[@]}")

declare -A at
places=$("$layout")
while read -r name x y; do at[$name]="$x $y"; done <<< "$places"

exec {busfd}<> <(:)
dbus-daemon --session --nofork --print-address="$busfd" 2>"$work/bus.log" &
pids+=($!)
read -r -t 10 -u "$busfd" address || { echo "FAIL: no session bus within 10 seconds"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS="$address"

printf 'Power    Turns the television on and off\nscancode rc5:0x0c\n' > "$work/pad/butt1.but"

# The pad with the sampler beside it; umockdev's empty test bed shows the sampler no infrared device.
start() {
  (cd "$work/pad" && PATH=/usr/bin:/bin exec umockdev-run -- "$program") >"$work/program.log" 2>&1 &
  app=$!
  pids+=("$app")
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$caption\$" | head -n 1) || true
  require "the window appears within 20 seconds" "$window"
  local root
  root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
  framed() { frame=$(xwininfo -id "$window" -children | awk '/Parent window id/ { print $4 }'); [ "$frame" != "$root" ]; }
  wait_until 20 framed || { echo "FAIL: the window manager did not frame the window within 20 seconds"; exit 1; }
  sleep 0.3
}

click() { # click CONTROL [BUTTON [MODIFIER]]
  local x y
  read -r x y <<< "${at[$1]}"
  xdotool mousemove --window "$window" "$x" "$y" click "${2:-1}"
  sleep 0.2
}

# The pad's messages on the screen, by their titles, one a line.
messages() {
  local id
  for id in $(xdotool search --onlyvisible --name 'Sample not played|holds no sample' 2>/dev/null); do
    xdotool getwindowname "$id"
  done
}
message_id() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
shown() { [ -n "$(message_id "$1")" ]; }
gone() { [ -z "$(messages)" ]; }

# "below" when the window's top lies under the pad's frame and its left edge at the frame's; else both.
placement() { # placement WINDOW
  local fx fy fw fh mx my
  read -r fx fy fw fh <<< "$(xwininfo -id "$frame" | awk '/Absolute upper-left X:/ { x = $4 }
    /Absolute upper-left Y:/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')"
  read -r mx my <<< "$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 }
    /Absolute upper-left Y:/ { y = $4 } END { print x, y }')"
  if [ "$my" -ge $((fy + fh)) ] && [ "$mx" -eq "$fx" ]; then echo below; else echo "pad $fx,$fy ${fw}x$fh, message $mx,$my"; fi
}

failures_said() { grep -c 'C2: no infrared receiver' "$work/program.log" || true; }

pad_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" == "$window" ]; }

echo "Without a notification service"
start
wait_until 10 pad_focused || true
check "the window manager gives the pad the focus" "$window" "$(xdotool getwindowfocus)"
click Command1_0
wait_until 10 shown '^Sample not played$' || true
message=$(message_id '^Sample not played$')
require "a failed press shows the pad's message within 10 seconds" "$message"
check "the message lies below the pad" "below" "$(placement "$message")"
sleep 0.5
check "the pad keeps the focus" "$window" "$(xdotool getwindowfocus)"
check "the sampler's own words reach the pad's standard error" "1" "$(failures_said)"
"$screenshot" "$shot"
echo "   screenshot: $shot"

click Command1_0
said_twice() { [ "$(failures_said)" -ge 2 ]; }
wait_until 10 said_twice || true
check "a click on the pad while it shows plays again" "2" "$(failures_said)"
check "one message at a time" "Sample not played" "$(messages)"
xdotool key --window "$window" Escape
wait_until 5 gone || true
check "Esc closes it" "" "$(messages)"

click Command1_4
wait_until 10 shown '^Button 5 holds no sample$' || true
check "a click on a button without sample says so" "Button 5 holds no sample" "$(messages)"
xdotool key --window "$window" Return
wait_until 5 gone || true
check "Enter closes it" "" "$(messages)"

echo "With a notification service"
/usr/bin/python3 -m dbusmock --template notification_daemon >"$work/notifications.log" 2>&1 &
pids+=($!)
notification_service_runs() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q 'boolean true'
}
wait_until 20 notification_service_runs || { echo "FAIL: the notification service did not start within 20 seconds"; exit 1; }
# Each notification's summary, then its body, as JSON lines.
notifications() {
  /usr/bin/python3 -c '
import dbus, json
mock = dbus.SessionBus().get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications")
for _, args in mock.GetMethodCalls("Notify", dbus_interface="org.freedesktop.DBus.Mock"):
    print(json.dumps([str(args[3]), str(args[4])]))'
}
notified() { [ -n "$(notifications)" ]; }
click Command1_0
wait_until 10 notified || true
notice=$(notifications)
check "the notification says the sample was not played" '["Sample not played"' "$(cut -d, -f1 <<< "$notice")"
check "its reason names the port as the window does, lines and all" \
  '"COM2: no infrared receiver or transmitter is plugged in; plug in one that Linux drives\nLinux lists none' \
  "$(grep -o '"COM2: [^\\]*\\nLinux lists none' <<< "$notice")"
sleep 1
check "and the pad shows nothing of its own" "" "$(messages)"

summary
