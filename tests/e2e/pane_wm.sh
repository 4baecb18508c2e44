#!/usr/bin/env bash
# End to end: the preview pane under a window manager that draws its own frame (openbox).
# The panel's client is 353 closed and 594 open whatever the frame, and opening it where the
# pane has no room keeps it on the screen; closing puts it back.
# usage: pane_wm.sh MIRAXBOARD EXAMPLES-DIR
set -euo pipefail
exe=$1
examples=$2
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" || fail "Xvfb did not start"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
# A loaded machine may take seconds to bring openbox up; the board must map under it.
wm_up=0
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && wm_up=1 && break
    sleep 0.1
done
[ "$wm_up" = 1 ] || fail "openbox did not start: $(cat "$work/openbox.log")"
# Openbox owns the screen a while before it has finished starting, and a window mapped in
# between is never managed (seen on a loaded machine). A probe window that gets its frame says
# it is ready; one mapped too early is left bare, so another is tried.
wm_ready=0
for _ in $(seq 15); do
    xmessage -name wmprobe -title wmprobe probe >/dev/null 2>&1 &
    probe_pid=$!
    probe=$(timeout 10 xdotool search --sync --name '^wmprobe$' | head -1)
    for _ in $(seq 20); do
        [ -n "$probe" ] && xprop -id "$probe" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && wm_ready=1 && break
        sleep 0.1
    done
    kill "$probe_pid" 2>/dev/null || true
    wait "$probe_pid" 2>/dev/null || true
    [ "$wm_ready" = 1 ] && break
done
[ "$wm_ready" = 1 ] || fail "openbox framed no window: $(cat "$work/openbox.log")"

cp "$exe" "$work/MX-3030"
cp "$examples/1.hy3" "$examples/1tp.csv" "$work/"
unset QT_QPA_PLATFORM
(cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy exec ./MX-3030 >"$work/app.log" 2>&1) &
app_pid=$!
panel=$(timeout 20 xdotool search --sync --name '^集中操作盤$' | head -1)
[ -n "$panel" ] || fail "no control panel"
sleep 1

# The client's place on the screen, and the frame's extents (left, right, top, bottom).
client() { xwininfo -id "$panel" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /  Width:/{w=$2} /  Height:/{h=$2} END{print x, y, w, h}'; }
# Four zeros until the window manager has set the property (xprop then prints "not found").
extents() {
    local v
    v=$(xprop -id "$panel" _NET_FRAME_EXTENTS 2>/dev/null || true)
    case "$v" in
    *=*) echo "$v" | sed 's/.*= //; s/,//g' ;;
    *) echo 0 0 0 0 ;;
    esac
}
# Presses ">>" / "<<" and waits (on a loaded machine a while) until the client has width $1.
toggle() {
    local x y w
    read -r x y _ _ <<<"$(client)"
    xdotool mousemove $((x + 340)) $((y + 13)) click 1
    for _ in $(seq 50); do
        read -r _ _ w _ <<<"$(client)"
        [ "$w" = "$1" ] && break
        sleep 0.1
    done
    sleep 0.3
}

# Wait for the frame, then put the panel where opening the pane would push it past the right
# edge (the start-up corner is the case of a user's own: less room than the pane needs).
for _ in $(seq 300); do
    read -r left right top bottom <<<"$(extents)"
    [ "$((left + right + top + bottom))" -gt 0 ] && break
    sleep 0.1
done
if [ "$((left + right + top + bottom))" -eq 0 ]; then
    kill -0 "$wm_pid" 2>/dev/null && wm_state="running" || wm_state="gone"
    kill -0 "$app_pid" 2>/dev/null && app_state="running" || app_state="gone"
    fail "the window manager drew no frame (openbox $wm_state, board $app_state): $(cat "$work/openbox.log")
$(xwininfo -id "$panel" 2>&1 | grep -E 'Map State|upper-left|Width|Height')
$(xprop -id "$panel" 2>&1 | head -40)
$(tail -20 "$work/app.log")"
fi
for _ in $(seq 50); do
    xdotool windowmove "$panel" 800 400
    sleep 0.2
    read -r x0 y0 w h <<<"$(client)"
    [ $((x0 - left)) -ge 0 ] && [ $((x0 + w + right)) -le 1280 ] && [ $((x0 + 594 + right)) -gt 1280 ] && break
done
[ "$w x $h" = "353 x 173" ] || fail "the panel's client is $w x $h"
[ $((x0 - left)) -ge 0 ] && [ $((x0 + w + right)) -le 1280 ] || fail "the panel did not move onto the screen"
[ $((x0 + 594 + right)) -gt 1280 ] || fail "the panel has room for the pane at $x0"
toggle 594
read -r x y w h <<<"$(client)"
[ "$w" = 594 ] || fail "the open pane's client is $w wide"
[ $((x + w + right)) -le 1280 ] || fail "the open panel reaches past the right edge ($x + $w + $right)"
[ $((x - left)) -ge 0 ] || fail "the open panel reaches past the left edge"
toggle 353
read -r x y w h <<<"$(client)"
[ "$w" = 353 ] || fail "the closed pane's client is $w wide"
[ "$x,$y" = "$x0,$y0" ] || fail "closing left the panel at $x,$y, not $x0,$y0"
kill -TERM "$app_pid"
wait "$app_pid" || fail "the program ended with status $?"
app_pid=""
echo "1 passed, 0 failed"
