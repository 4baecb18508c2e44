#!/usr/bin/env bash
# End to end in a real browser: the board with --web on a free loopback port and Debian's
# Chromium, headless. The mirror page's board area is /board.png pixel for pixel; a tap on
# データ送り of the phone panel steps the board.
# usage: web_browser.sh MIRAXBOARD WEB_CDP EXAMPLES-DIR
set -euo pipefail
exe=$1
cdp=$2
examples=$3
# shellcheck source=frame.sh
. "$(dirname "$0")/frame.sh"
command -v chromium >/dev/null || fail "chromium is missing (scripts/install-deps installs it)"
begin_e2e
chrome_pid=""
end_browser() {
    [ -z "$chrome_pid" ] || stop_child "$chrome_pid"
    end_e2e
}
trap end_browser EXIT
start_display 1280x800x24 || fail "Xvfb did not start"

# The program with the network module it opens, beside it as in the build tree.
cp "$exe" "$(dirname "$exe")/miraxboard-net.so" "$work/"
cp "$examples/1.hy3" "$examples/1tp.csv" "$work/"
mkdir -p "$work/config" "$work/chrome"
unset QT_QPA_PLATFORM
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port"
(cd "$work" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy exec ./miraxboard --web "127.0.0.1:$port" \
    >"$work/app.out" 2>>"$work/app.log") &
app_pid=$!
for _ in $(seq 150); do grep -q '^web: ' "$work/app.out" && break; sleep 0.1; done
grep -q '^web: ' "$work/app.out" || fail "no address printed; log: $(cat "$work/app.log")"
state() { curl -s "$base/api/state" | python3 -c "import json, sys; print(json.load(sys.stdin)['$1'])"; }
[ "$(curl -s -o /dev/null -w '%{http_code}' -X POST --data-binary '{"command":"set-route","route":1,"section":1}' \
    "$base/api/command")" = 200 ] || fail "set-route"

# A window wider than the board but not twice as wide: the page shows it at 1x.
chromium --headless --no-sandbox --disable-gpu --force-device-scale-factor=1 --force-color-profile=srgb \
    --remote-debugging-port=0 --user-data-dir="$work/chrome" --window-size=800,600 about:blank \
    >"$work/chrome.log" 2>&1 &
chrome_pid=$!
for _ in $(seq 100); do [ -s "$work/chrome/DevToolsActivePort" ] && break; sleep 0.1; done
devtools=$(head -1 "$work/chrome/DevToolsActivePort" 2>/dev/null || true)
[ -n "$devtools" ] || fail "Chromium did not open its DevTools port; log: $(cat "$work/chrome.log")"

# The mirror: its board area against /board.png (over the page's black where the corners are cut).
same=""
for _ in $(seq 10); do
    read -r x y w h <<<"$("$cdp" "$devtools" screenshot "$base/" "$work/shot.png")"
    [ "$w" = 622 ] && [ "$h" = 269 ] || fail "the page shows the board at ${w}x${h}, not 622x269"
    curl -s -o "$work/board.png" "$base/board.png"
    convert "$work/board.png" -background black -flatten -alpha off rgb:"$work/board.rgb"
    convert "$work/shot.png" -crop "622x269+$x+$y" +repage -alpha off rgb:"$work/shot.rgb"
    if cmp -s "$work/board.rgb" "$work/shot.rgb"; then
        same=yes
        break
    fi
    sleep 0.5 # a change of the board between the two pictures
done
[ -n "$same" ] || fail "the page's board differs from /board.png"
# Black around the board.
[ "$(convert "$work/shot.png" -format '%[hex:p{2,2}]' info: | cut -c1-6)" = 000000 ] || fail "no black around the board"

# The panel: a tap on データ送り steps the board.
before=$(state record)
[ "$("$cdp" "$devtools" tap "$base/panel" '#data-next')" = 200 ] || fail "the tap was not answered 200"
[ "$(state record)" = $((before + 1)) ] || fail "the tap left record $(state record), not $((before + 1))"
echo "1 passed, 0 failed"
