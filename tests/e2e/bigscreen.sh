#!/usr/bin/env bash
# End to end: the board on a 1920 x 1080 screen as a user drives it: at 3x it is 1866 x 807
# with every board pixel an exact 3 x 3 block, F11 fills the screen, keys on the panel set a
# route and step, Esc leaves full screen, and the next start comes back at 3x.
# usage: bigscreen.sh MIRAXBOARD EXAMPLES-DIR
set -euo pipefail
exe=$1
examples=$2
# shellcheck source=frame.sh
. "$(dirname "$0")/frame.sh"
begin_e2e
start_display 1920x1080x24 || fail "Xvfb did not start"
xsetroot -solid '#FF00FF'

cp "$exe" "$work/miraxboard"
cp "$examples/1.hy3" "$examples/1tp.csv" "$work/"
mkdir -p "$work/state/miraxboard"
printf 'scale=3\n' >"$work/state/miraxboard/view.ini"
unset QT_QPA_PLATFORM
start() {
    (cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy exec ./miraxboard >>"$work/app.log" 2>&1) &
    app_pid=$!
    panel=$(timeout 20 xdotool search --sync --onlyvisible --name '^集中操作盤$' | head -1)
    sleep 1
}
# The visible window that shows the board.
board() { xdotool search --onlyvisible --name '^ミラクスボード - 型番:miraxboard$' | head -1; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$(board)")"; echo "$X,$Y ${WIDTH}x${HEIGHT}"; }
# Every k x k block of the area is one colour: shrinking and growing again by k changes nothing.
crisp() { # area k
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop "$1" +repage "$work/area.png"
    local w h
    read -r w h <<<"$(identify -format '%w %h' "$work/area.png")"
    convert "$work/area.png" -filter point -resize "$((w / $2))x$((h / $2))!" -resize "${w}x${h}!" "$work/back.png"
    [ "$(compare -metric AE "$work/area.png" "$work/back.png" null: 2>&1)" = "0" ] || fail "area $1 is not made of $2 x $2 blocks"
}

start
[ "$(geometry)" = "0,0 1866x807" ] || fail "board at 3x is $(geometry), expected 0,0 1866x807"

# Route 1 section 1 from the keyboard (its 3-second lamp test first), then one step.
name_colours() {
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop 1296x168+393+87 +repage -unique-colors -format '%w' info:
}
xdotool windowfocus --sync "$panel"
xdotool key 1 minus 1 Return
for _ in $(seq 60); do [ "$(name_colours)" -ge 2 ] && break; sleep 0.25; done
[ "$(name_colours)" -ge 2 ] || fail "no stop name after the route set"
xdotool key Right
sleep 1.5
crisp 1866x807+0+0 3

# F11 fills the screen at the largest whole scale (3 on 1920 x 1080), centred on black.
xdotool key F11
sleep 1.5
[ "$(geometry)" = "0,0 1920x1080" ] || fail "full screen is $(geometry)"
crisp 1866x807+27+136 3
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
[ "$(pixel 5 5)" = "000000" ] || fail "no black around the full-screen board"
xdotool key n
xdotool key Escape
sleep 1
[ "$(geometry)" = "0,0 1866x807" ] || fail "Esc left $(geometry)"

# The next start comes back at 3x.
stop_child "$app_pid"
app_pid=""
start
[ "$(geometry)" = "0,0 1866x807" ] || fail "after a restart the board is $(geometry)"
echo "1 passed, 0 failed"
