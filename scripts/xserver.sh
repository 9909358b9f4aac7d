# Sourced by scripts/run and the end-to-end test: a virtual X server with a window manager on it.

# Starts Xvfb with a screen of WIDTHxHEIGHT pixels (1024x768 unless given) and openbox, exports DISPLAY
# and puts their process ids in x_server_pids. Returns once the window manager runs (a window mapped while
# it starts can stay hidden); fails, saying which did not start and how long it was given, when either
# has not within a minute, which a busy machine may need.
start_x_server() { # start_x_server [WIDTHxHEIGHT]
  local displayfd number seconds=60 deadline
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 "${1:-1024x768}x24" -nolisten tcp >/dev/null 2>&1 &
  x_server_pids=($!)
  if ! read -r -t "$seconds" -u "$displayfd" number; then
    echo "The virtual X server (Xvfb) did not give its display number within $seconds s." >&2
    kill "${x_server_pids[@]}" 2>/dev/null
    return 1
  fi
  export DISPLAY=":$number"
  openbox >/dev/null 2>&1 &
  x_server_pids+=($!)
  deadline=$((SECONDS + seconds))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "${x_server_pids[1]}" 2>/dev/null; then
      echo "The window manager (openbox) did not take the screen $DISPLAY within $seconds s." >&2
      return 1
    fi
    sleep 0.1
  done
}
