# Sourced by the window checks: a private Xvfb display of the size given (WIDTHxHEIGHT), whose
# number the server picks itself (-displayfd), so that checks started at once on a shared
# machine never meet on one display, as two `xvfb-run -a` can. Sets DISPLAY; call
# stop_private_display on the way out.
start_private_display() {
  local folder
  folder=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$folder/display" >"$folder/log" 2>&1 &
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
  rm -rf "$folder"
}

stop_private_display() {
  if [ -n "${private_display_pid:-}" ]; then
    kill "$private_display_pid" 2>/dev/null || true
    private_display_pid=""
  fi
}
