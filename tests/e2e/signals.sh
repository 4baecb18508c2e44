#!/usr/bin/env bash
# End to end: the real program ended by the system (SIGTERM, SIGHUP, SIGINT) saves its
# settings, and the next start comes back with them.
# usage: signals.sh MIRAXBOARD EXAMPLES-DIR
set -euo pipefail
exe=$1
examples=$2
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$work/app.log" ] && tail -n 20 "$work/app.log"
    exit 1
}

# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" || fail "Xvfb did not start"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

cp "$examples/1.hy3" "$examples/1tp.csv" "$work/"
unset QT_QPA_PLATFORM

start_board() {
    (cd "$work" && SDL_AUDIODRIVER=dummy exec ./MX-3030 >>"$work/app.log" 2>&1) &
    app_pid=$!
    # A search can fail on its own while the last run's windows are still being torn down: retry.
    panel=""
    for _ in $(seq 150); do
        panel=$(xdotool search --name '^集中操作盤$' 2>/dev/null | head -1 || true)
        [ -n "$panel" ] && break
        sleep 0.2
    done
    [ -n "$panel" ] || fail "no control panel"
    # Start-up places the panel after mapping it: wait until it stands still.
    local before="" now
    for _ in $(seq 100); do
        now=$(xdotool getwindowgeometry --shell "$panel" 2>/dev/null | tr '\n' ' ')
        [ -n "$now" ] && [ "$now" = "$before" ] && break
        before=$now
        sleep 0.3
    done
}
# Waits up to 20 s for the panel's width (a slow start under sanitizers or load is not a fault).
wait_width() {
    for _ in $(seq 100); do
        [ "$(panel_width)" = "$1" ] && return 0
        sleep 0.2
    done
    return 1
}
panel_width() {
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    echo "$WIDTH"
}
end_by() {
    kill -"$1" "$app_pid"
    for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then fail "still running after SIG$1"; fi
    wait "$app_pid" || fail "SIG$1: exit status $?"
    app_pid=""
}

for sig in TERM HUP INT; do
    rm -f "$work/MX-3030.in4"
    cp "$exe" "$work/MX-3030"
    # A portable copy: its settings beside it, where this test looks for them.
    : >"$work/MX-3030.portable"
    start_board
    [ "$(panel_width)" = 353 ] || fail "panel starts $(panel_width) wide"
    # The user opens the ticket preview (">>"): a state only the settings file keeps.
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    xdotool mousemove $((X + 340)) $((Y + 13)) click 1
    wait_width 594 || fail "the open pane is $(panel_width) wide"
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    [ $((X + WIDTH)) -le 1280 ] || fail "the open panel reaches past the screen's right edge"
    end_by "$sig"
    [ -s "$work/MX-3030.in4" ] || fail "SIG$sig: no settings file written"
    start_board
    wait_width 594 || fail "SIG$sig: the next start has the pane closed"
    end_by TERM
done
echo "1 passed, 0 failed"
