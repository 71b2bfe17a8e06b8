# Sourced by the window checks: what each of them needs before the game opens a window.
#
#   start_private_display WIDTHxHEIGHT   a private Xvfb display of that size, whose number the
#                                        server picks itself (-displayfd), so that checks started
#                                        at once on a shared machine never meet on one display, as
#                                        two `xvfb-run -a` can. Sets DISPLAY and private_display_pid.
#   start_window_manager openbox|none    Debian's openbox on it, once it manages the screen
#                                        (nothing for none). Sets window_manager_pid.
#   window_geometry WINDOW               the window's own area: AX, AY (on the screen), WIDTH, HEIGHT
#   stop_private_display                 ends the window manager and the display; call it on the way
#                                        out (trap), it may be called twice.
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

start_window_manager() {
  window_manager_pid=""
  [ "$1" = none ] && return 0
  if [ "$1" != openbox ]; then
    echo "$(basename "$0"): no window manager called $1 (openbox or none)"
    return 1
  fi
  command -v openbox >/dev/null || { echo "$(basename "$0"): needs openbox"; return 1; }
  openbox --sm-disable >/dev/null 2>&1 &
  window_manager_pid=$!
  # (It may take seconds on a busy machine.)
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$window_manager_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$(basename "$0"): openbox did not start"
  return 1
}

# xdotool's position counts a window manager's frame twice; xwininfo's absolute corner does not.
window_geometry() {
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print "AX=" $4 } /Absolute upper-left Y/ { print "AY=" $4 }
    /Width:/ { print "WIDTH=" $2 } /Height:/ { print "HEIGHT=" $2 }')"
}

stop_private_display() {
  if [ -n "${window_manager_pid:-}" ]; then
    kill "$window_manager_pid" 2>/dev/null || true
    window_manager_pid=""
  fi
  if [ -n "${private_display_pid:-}" ]; then
    kill "$private_display_pid" 2>/dev/null || true
    private_display_pid=""
  fi
}
