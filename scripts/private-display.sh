# Sourced by the window checks: a private Xvfb display of the size given (WIDTHxHEIGHT), whose
# number the server picks itself (-displayfd), so that checks started at once on a shared
# machine never meet on one display, as two `xvfb-run -a` can. Sets DISPLAY; call
# stop_private_display on the way out.
start_private_display() {
  local folder
  folder=$(mktemp -d)
  # -noreset: an X server resets when its last client leaves, and refuses the next one that
  # comes meanwhile; between two starts of the game nothing else may be connected.
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$folder/display" >"$folder/log" 2>&1 &
  private_display_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$folder/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$folder/display" ]; then
    echo "no private display: $(cat "$folder/log")"
    rm -rf "$folder"
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$folder/display")"
  # With no session bus, D-Bus forks to start one while the game opens its window; in a
  # sanitizer build a fork beside the thread decoding the first picture can hang the child,
  # and the game waiting on it. A bus address that is not there fails at once instead.
  export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/no-session-bus}"
  rm -rf "$folder"
}

stop_private_display() {
  if [ -n "${private_display_pid:-}" ]; then
    kill "$private_display_pid" 2>/dev/null || true
    private_display_pid=""
  fi
}
