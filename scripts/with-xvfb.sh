#!/usr/bin/env bash
# Runs a command on a private X display: starts Xvfb on the first free display number of
# :90 to :120, waits until it accepts connections, exports DISPLAY, runs the command, stops
# Xvfb again (also when the command fails or is interrupted) and exits with the command's
# status.
#   scripts/with-xvfb.sh [-s WxHxD] command [args...]
set -u

screen="1024x768x24"
if [ "${1:-}" = "-s" ]; then
  screen="$2"
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [-s WxHxD] command [args...]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with-xvfb: Xvfb is not installed (scripts/setup.sh installs it)" >&2
  exit 127
fi

xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  fi
}
trap stop_xvfb EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Whether the display answers: xdpyinfo when it is there, else the server's socket.
display_ready() {
  if command -v xdpyinfo >/dev/null 2>&1; then
    xdpyinfo -display ":$1" >/dev/null 2>&1
  else
    [ -S "/tmp/.X11-unix/X$1" ]
  fi
}

# Starts Xvfb on display $1; fails when the number is taken or the server dies on start.
start_on() {
  local n=$1
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && return 1
  Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do  # up to 10 s
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then  # another run took the number first
      wait "$xvfb_pid" 2>/dev/null
      xvfb_pid=""
      return 1
    fi
    display_ready "$n" && return 0
    sleep 0.1
  done
  stop_xvfb
  return 1
}

display=""
for n in $(seq 90 120); do
  if start_on "$n"; then
    display=":$n"
    break
  fi
done
if [ -z "$display" ]; then
  echo "with-xvfb: no free display between :90 and :120" >&2
  exit 1
fi

export DISPLAY="$display"
"$@"
status=$?
exit "$status"
