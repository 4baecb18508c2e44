#!/usr/bin/env bash
# End to end: the route editor as a user reaches it: a right click on the board opens it,
# --edit-route FILE opens it on a route, and 盤に表示 (F9) sets that route on the board.
# usage: route_editor.sh MIRAXBOARD EXAMPLES-DIR
set -euo pipefail
exe=$1
examples=$2
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
stop_app() {
    [ -n "$app_pid" ] || return 0
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}
cleanup() {
    stop_app
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work" || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" 1280x800x24 || fail "Xvfb did not start"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

cp "$exe" "$work/miraxboard"
cp "$examples/1.hy3" "$examples/1tp.csv" "$work/"
mkdir -p "$work/config"
unset QT_QPA_PLATFORM
start() {
    (cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy exec ./miraxboard "$@" >>"$work/app.log" 2>&1) &
    app_pid=$!
    timeout 20 xdotool search --sync --onlyvisible --name '^集中操作盤$' >/dev/null || fail "no panel"
    sleep 1
}
editor() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1; }
# Distinct colours in the board's stop-name line (two when it is dark: its ground and frame).
line_colours() {
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop 430x56+132+30 +repage -unique-colors -format '%w' info:
}

# A right click on the board's face, then the menu's first item.
start
xdotool mousemove 300 100 click 3
sleep 1
xdotool mousemove 330 110 click 1
win=$(editor '^路線データの編集 - ') || true
[ -n "$win" ] || fail "the board's menu did not open the route editor"
stop_app

# --edit-route FILE, then F9.
start --edit-route 1.hy3
win=$(editor '^路線データの編集 - .*/1\.hy3$') || true
[ -n "$win" ] || fail "--edit-route 1.hy3 did not open the editor on 1.hy3"
xdotool windowmove --sync "$win" 0 300
sleep 0.5
before=$(line_colours)
[ "$before" -le 2 ] || fail "the stop-name line is not dark before 盤に表示 ($before colours)"

xdotool windowfocus --sync "$win"
xdotool key F9
lit=""
for _ in $(seq 40); do
    sleep 0.5
    # The lamp test shows 系統設定, then the first stop of route 1.
    [ "$(line_colours)" -gt "$before" ] && lit=1 && break
done
[ -n "$lit" ] || fail "盤に表示 left the stop-name line dark (before: $before colours)"
cmp -s "$work/1.hy3" "$examples/1.hy3" || fail "盤に表示 changed an unchanged route's file"
echo "1 passed, 0 failed"
