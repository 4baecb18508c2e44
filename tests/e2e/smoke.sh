#!/usr/bin/env bash
# End to end: the real executable in a real X server, looked at and closed as a user would.
# usage: smoke.sh MIRAXBOARD X11CLOSE EXAMPLES-DIR
set -euo pipefail
exe=$1
x11close=$2
examples=$3
# shellcheck source=frame.sh
. "$(dirname "$0")/frame.sh"
begin_e2e
start_display || fail "Xvfb did not start"
xsetroot -solid '#FF00FF'

# A copy under another name: the name is the model number.
cp "$exe" "$work/MX-3030"
# Empty folder options mean the current folder: the sample route sits beside it.
cp "$examples/1.hy3" "$examples/1tp.csv" "$work/"
unset QT_QPA_PLATFORM
(cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy exec ./MX-3030 >"$work/app.log" 2>&1) &
app_pid=$!

board=$(timeout 20 xdotool search --sync --name '^ミラクスボード - 型番:MX-3030$' | head -1)
panel=$(timeout 20 xdotool search --sync --name '^集中操作盤$' | head -1)
sleep 1

geometry() { xdotool getwindowgeometry --shell "$1"; }
eval "$(geometry "$board")"
[ "$X,$Y" = "0,0" ] || fail "board at $X,$Y, expected 0,0"
[ "${WIDTH}x${HEIGHT}" = "622x269" ] || fail "board is ${WIDTH}x${HEIGHT}, expected 622x269"
eval "$(geometry "$panel")"
[ $((X + WIDTH)) -eq 1280 ] && [ $((Y + HEIGHT)) -eq 800 ] ||
    fail "panel at $X,$Y ${WIDTH}x${HEIGHT} is not flush with the bottom right of 1280x800"
# The panel comes up above the board (xwininfo lists the top-most window first).
stack=$(xwininfo -root -children | grep -n -E '"(集中操作盤|ミラクスボード - 型番:MX-3030)"' | cut -d: -f1 | tr '\n' ' ')
read -r first second <<<"$stack"
[ -n "$second" ] || fail "board and panel not both in the window stack"
xwininfo -root -children | sed -n "${first}p" | grep -q '"集中操作盤"' || fail "the panel is not above the board"

# Rounded corners: the screen behind shows through just inside each corner.
import -window root "$work/screen.png"
pixel() { convert "$work/screen.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
for corner in "0 0" "621 0" "0 268" "621 268" "1 1"; do
    [ "$(pixel $corner)" = "FF00FF" ] || fail "corner $corner belongs to the board"
done
for inside in "8 0" "0 8" "310 134" "613 260"; do
    [ "$(pixel $inside)" != "FF00FF" ] || fail "pixel $inside inside the board shows the screen"
done

# A user sets route 1, section 1 from the digit lists and presses リセット.
eval "$(geometry "$panel")"
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.3; }
click 66 72; click 66 72      # route: last digit 0, then 1
click 122 72; click 122 72    # section: last digit 0, then 1
click 60 103                  # リセット (list frame)
# Pixels of exactly one colour inside a rectangle of the screenshot.
count() { convert "$work/route.png" -crop "$2" +repage -fill white -opaque "#$1" -fill black +opaque white -format "%[fx:round(mean*w*h)]" info:; }
# The three-second lamp test, then the first stop; a slow machine may take longer.
lit_fare=0
name_dots=0
for _ in $(seq 30); do
    sleep 1
    import -window root "$work/route.png"
    lit_fare=$(count F8D272 "51x26+71+133")
    name_dots=$(count FFC080 "432x56+131+29")
    # Window 30 is lit by the lamp test and blank at the first stop (no fare for ticket 30 there).
    lamp=$(count F8D272 "51x26+548+223")
    [ "${lit_fare:-0}" -gt 20 ] && [ "${name_dots:-0}" -gt 50 ] && [ "${lamp:-1}" -eq 0 ] && break
done
[ "${lamp:-1}" -eq 0 ] || fail "the lamp test did not end"
[ "${lit_fare:-0}" -gt 20 ] || fail "fare window 1 shows no lit digit after route set"
[ "${name_dots:-0}" -gt 50 ] || fail "the stop-name line shows no dots after route set"

ask_close() {
    "$x11close" "$panel"
    question=$(timeout 20 xdotool search --sync --name '^ミラクスの終了確認$' | head -1)
    [ -n "$question" ] || fail "no exit question"
    # Answer it; on a loaded machine focus may come late, so retry until the box is gone.
    for _ in $(seq 20); do
        xdotool windowfocus --sync "$question" 2>/dev/null || true
        sleep 0.3
        xdotool key "$1"
        sleep 0.5
        xdotool search --name '^ミラクスの終了確認$' >/dev/null 2>&1 || return 0
    done
    fail "the exit question did not take the answer $1"
}

# No keeps both windows.
ask_close Escape
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "program ended after No"
xdotool search --name '^集中操作盤$' >/dev/null || fail "panel gone after No"
xdotool search --name '^ミラクスボード - 型番:MX-3030$' >/dev/null || fail "board gone after No"

# Yes ends the program.
ask_close Return
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then fail "program still running after Yes"; fi
wait "$app_pid" || fail "program exited with status $?"
app_pid=""

# Without a display it says so and exits non-zero.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$exe" >"$work/nodisplay.log" 2>&1
rc=$?
set -e
[ $rc -ne 0 ] || fail "started without a display"
grep -q "no display" "$work/nodisplay.log" || fail "no clear message without a display"

echo "1 passed, 0 failed"
