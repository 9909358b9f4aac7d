# Sourced by scripts/run and the end-to-end test: a virtual X server with a window manager on it.

# Starts Xvfb with a screen of WIDTHxHEIGHT pixels (1024x768 unless given) and openbox, exports DISPLAY
# and puts their process ids in x_server_pids. Returns once the window manager runs, or after 10 seconds:
# a window mapped while it starts can stay hidden.
start_x_server() { # start_x_server [WIDTHxHEIGHT]
  local displayfd number
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 "${1:-1024x768}x24" -nolisten tcp >/dev/null 2>&1 &
  x_server_pids=($!)
  if ! read -r -t 10 -u "$displayfd" number; then
    echo "The virtual X server did not start." >&2
    kill "${x_server_pids[@]}" 2>/dev/null
    return 1
  fi
  export DISPLAY=":$number"
  openbox >/dev/null 2>&1 &
  x_server_pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.1
  done
}
