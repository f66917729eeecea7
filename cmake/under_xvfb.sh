#!/bin/sh
# Runs a command under a virtual X server of its own. Xvfb chooses a free display itself and
# reports it (-displayfd), so test commands started at the same time never pick the same display,
# as two `xvfb-run -a` can.
set -eu
numberFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$numberFile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$numberFile"' EXIT
# The number is written once the server accepts clients.
while [ ! -s "$numberFile" ]; do
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$numberFile")"
export DISPLAY
status=0
"$@" || status=$?
exit "$status"
