#!/usr/bin/env bash
# Runs a command on a private X display: starts Xvfb on a free display number, waits until it
# accepts connections, exports DISPLAY, runs the command, stops Xvfb again (also when the
# command fails or is interrupted) and exits with the command's status.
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

# Xvfb picks a free display number itself and writes it to a pipe once it accepts
# connections (-displayfd), so two runs started at the same moment never share a server.
fifo=$(mktemp -u "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
number=""
read -r -t 10 number <"$fifo" || true
rm -f "$fifo"
if [ -z "$number" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
  echo "with-xvfb: Xvfb did not start" >&2
  exit 1
fi
display=":$number"

export DISPLAY="$display"
"$@"
status=$?
exit "$status"
