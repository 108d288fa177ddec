#!/usr/bin/env bash
# with_display.sh COMMAND [ARG...]: runs COMMAND on a virtual X display of its
# own and returns its exit status.
#
# Xvfb picks a free display number itself (-displayfd: it takes the number's
# lock atomically and writes the number once it accepts connections), so any
# number of these can start at once. `xvfb-run -a` looks for a free number and
# then starts the server, and two started together can pick the same one: the
# window tests ran one at a time for that reason. Xvfb's own choice starts at
# :0, away from the :99 upwards that xvfb-run -a uses for the program's own
# headless runs.
#
# -noreset: by default the server resets when its last client disconnects,
# and a client connecting during the reset is refused. A test that closes its
# window and opens the next one (a renderer after another) would meet that.
set -u

dir=$(mktemp -d "${TMPDIR:-/tmp}/vn-display.XXXXXX") || exit 1
Xvfb -displayfd 3 -screen 0 1320x860x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!

finish() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$dir"
}

# The number arrives when the server is ready; give up after 30 s.
for _ in $(seq 1 600); do
    [ -s "$dir/display" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "with_display.sh: Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        finish
        exit 1
    fi
    sleep 0.05
done
if [ ! -s "$dir/display" ]; then
    echo "with_display.sh: Xvfb gave no display number within 30 s" >&2
    finish
    exit 1
fi

# The command runs in the background so that a stop request (a test's
# timeout) reaches it and the server at once.
DISPLAY=":$(head -n 1 "$dir/display")" "$@" &
command=$!
trap 'kill -TERM "$command" 2>/dev/null' TERM INT HUP
wait "$command"
status=$?
# A trapped signal ends the first wait early; the second collects the command.
if kill -0 "$command" 2>/dev/null; then
    wait "$command"
    status=$?
fi
finish
exit "$status"
