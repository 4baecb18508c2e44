#!/usr/bin/env bash
# End to end: the real board with --web on a free loopback port. /board.png is byte for byte the
# board window's pixels as the X server holds them; data-next steps the board exactly as the →
# key does; bad requests are each answered as they should be and the board goes on unharmed; on
# an address other than loopback every request needs the printed token, shown as a QR code too;
# and without the network module the board starts and says why the mirror does not.
# usage: web.sh MIRAXBOARD EXAMPLES-DIR
set -euo pipefail
exe=$1
examples=$2
# shellcheck source=frame.sh
. "$(dirname "$0")/frame.sh"
begin_e2e
start_display 1280x800x24 || fail "Xvfb did not start"

# The program with the network module it opens, beside it as in the build tree.
cp "$exe" "$(dirname "$exe")/miraxboard-net.so" "$work/"
cp "$examples/1.hy3" "$examples/1tp.csv" "$work/"
mkdir -p "$work/config"
unset QT_QPA_PLATFORM

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
start() { # ADDR:PORT
    (cd "$work" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy exec ./miraxboard --web "$1" \
        >"$work/app.out" 2>>"$work/app.log") &
    app_pid=$!
    url=""
    for _ in $(seq 150); do
        url=$(sed -n 's/^web: //p' "$work/app.out")
        [ -n "$url" ] && break
        sleep 0.1
    done
    [ -n "$url" ] || fail "no address printed; log: $(cat "$work/app.log")"
    panel=$(timeout 20 xdotool search --sync --onlyvisible --name '^集中操作盤$' | head -1)
    board=$(timeout 20 xdotool search --sync --onlyvisible --name '^ミラクスボード - 型番:miraxboard$' | head -1)
}
stop() {
    stop_child "$app_pid"
    app_pid=""
}
status() { # METHOD PATH [BODY] : the status code alone
    if [ "$1" = POST ]; then
        curl -s -o "$work/reply" -w '%{http_code}' -X POST -H 'Content-Type: application/json' \
            --data-binary "${3:-}" "$base$2"
    else
        curl -s -o "$work/reply" -w '%{http_code}' "$base$2"
    fi
}
field() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["state"][sys.argv[2]])' "$work/reply" "$1"; }
# The board's pixels of /board.png (RGBA; transparent where its corners are cut).
png_pixels() { # OUT
    curl -s -o "$work/board.png" "$base/board.png"
    convert "$work/board.png" rgba:"$1"
}
# The board window's pixels from the X server where the board shows (its shape: the opaque
# pixels of the picture PICTURE-RGBA), else transparent black as the picture has it.
window_pixels() { # PICTURE-RGBA OUT
    import -window "$board" "$work/grab.png"
    convert "$work/grab.png" -alpha off rgb:"$work/grab.rgb"
    python3 - "$work/grab.rgb" "$1" "$2" <<'EOF'
import sys
rgb = open(sys.argv[1], "rb").read()
shape = open(sys.argv[2], "rb").read()
out = bytearray(len(shape))
for i in range(len(shape) // 4):
    if shape[4 * i + 3] == 255:
        out[4 * i:4 * i + 4] = rgb[3 * i:3 * i + 3] + b"\xff"
open(sys.argv[3], "wb").write(out)
EOF
}
# Waits until the board stands still (two pictures in a row alike and the window drawn), then
# compares both.
settle_and_compare() { # NAME
    local previous="" now=""
    for _ in $(seq 40); do
        png_pixels "$work/$1.rgb"
        now=$(sha256sum <"$work/$1.rgb")
        if [ "$now" = "$previous" ]; then
            window_pixels "$work/$1.rgb" "$work/$1.win.rgb"
            cmp -s "$work/$1.rgb" "$work/$1.win.rgb" && return 0
        fi
        previous=$now
        sleep 0.3
    done
    fail "$1: /board.png differs from the board window's pixels"
}

port=$(free_port)
start "127.0.0.1:$port"
base="http://127.0.0.1:$port"
[ "$url" = "$base/" ] || fail "printed $url, expected $base/"
grep -q "^panel: $base/panel\$" "$work/app.out" || fail "no panel address printed"

# The picture: exact pixels, and no chunk a browser would shift a colour by.
settle_and_compare start
chunks=$(python3 - "$work/board.png" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
at, names = 8, []
while at + 8 <= len(data):
    n, kind = struct.unpack(">I4s", data[at:at + 8])
    names.append(kind.decode("latin-1"))
    at += 12 + n
print(" ".join(names))
EOF
)
case " $chunks " in *" gAMA "* | *" cHRM "* | *" sRGB "* | *" iCCP "*) fail "board.png has colour chunks: $chunks" ;; esac
[ "$(identify -format '%wx%h' "$work/board.png")" = "622x269" ] || fail "board.png is not 622 x 269"

# Route 1 section 1 (its lamp test first), then data-next against the → key.
[ "$(status POST /api/command '{"command":"set-route","route":1,"section":1}')" = 200 ] || fail "set-route: $(cat "$work/reply")"
[ "$(field record)" = 1 ] || fail "set-route left record $(field record)"
settle_and_compare first
[ "$(status POST /api/command '{"command":"data-next"}')" = 200 ] || fail "data-next: $(cat "$work/reply")"
[ "$(field record)" = 2 ] || fail "data-next left record $(field record)"
settle_and_compare by_command
cmp -s "$work/first.rgb" "$work/by_command.rgb" && fail "data-next did not change the board"
[ "$(status POST /api/command '{"command":"data-back"}')" = 200 ] || fail "data-back: $(cat "$work/reply")"
settle_and_compare back
cmp -s "$work/first.rgb" "$work/back.rgb" || fail "data-back did not bring back the first stop"
xdotool windowfocus --sync "$panel"
xdotool key Right
for _ in $(seq 50); do
    [ "$(status GET /api/state)" = 200 ] && [ "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["record"])' "$work/reply")" = 2 ] && break
    sleep 0.1
done
settle_and_compare by_key
cmp -s "$work/by_command.rgb" "$work/by_key.rgb" || fail "data-next and the → key leave different boards"

# Bad requests: each answered, nothing pressed, the board goes on.
[ "$(status POST /api/command '{command: data-next')" = 400 ] || fail "bad JSON not answered 400"
[ "$(status POST /api/command '{"command":"launch"}')" = 400 ] || fail "unknown command not answered 400"
big=$(head -c 6000 /dev/zero | tr '\0' x)
[ "$(status POST /api/command "{\"command\":\"data-next\",\"x\":\"$big\"}")" = 413 ] || fail "oversized body not answered 413"
[ "$(curl -s -o /dev/null -w '%{http_code}' -H "X-Pad: $(head -c 9000 /dev/zero | tr '\0' a)" "$base/")" = 431 ] ||
    fail "oversized headers not answered 431"
[ "$(curl -s -o /dev/null -w '%{http_code}' -X POST -H 'Origin: http://evil.example' \
    --data-binary '{"command":"data-next"}' "$base/api/command")" = 403 ] || fail "foreign origin not answered 403"
crowd=$(python3 - "$port" <<'EOF'
import socket, sys
port = int(sys.argv[1])
held = [socket.create_connection(("127.0.0.1", port)) for _ in range(16)]
extra = socket.create_connection(("127.0.0.1", port))
extra.sendall(b"GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % port)
extra.settimeout(10)
reply = b""
try:
    while b"\r\n" not in reply:
        chunk = extra.recv(1024)
        if not chunk:
            break
        reply += chunk
except OSError:
    pass
print(reply.split(b" ")[1].decode() if reply.count(b" ") else "none")
for s in held:
    s.close()
EOF
)
[ "$crowd" = 503 ] || fail "a 17th client was answered $crowd, not 503"
[ "$(status GET /api/state)" = 200 ] || fail "the board stopped answering"
[ "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["record"])' "$work/reply")" = 2 ] ||
    fail "a bad request moved the board"
[ "$(status POST /api/command '{"command":"data-next"}')" = 200 ] || fail "data-next after the bad requests"
[ "$(field record)" = 3 ] || fail "data-next after the bad requests left record $(field record)"
settle_and_compare after_bad
kill -0 "$app_pid" || fail "the program ended"
stop

# Off loopback: nothing without the token, the token printed and shown as a QR code.
port=$(free_port)
start "0.0.0.0:$port"
base="http://127.0.0.1:$port"
token=$(sed -n 's/.*[?&]token=\([0-9a-f]*\).*/\1/p' <<<"$url")
[ ${#token} = 32 ] || fail "no 128-bit token in $url"
timeout 10 xdotool search --sync --onlyvisible --name '^Web表示の接続$' >/dev/null || fail "no QR code shown"
for path in / /panel /board.png /api/state; do
    [ "$(status GET "$path")" = 403 ] || fail "$path without the token was not refused"
    [ "$(status GET "$path?token=$token")" = 200 ] || fail "$path with the token was refused"
done
[ "$(status POST /api/command '{"command":"data-next"}')" = 403 ] || fail "a command without the token was not refused"
[ "$(status POST "/api/command?token=0$token" '{"command":"data-next"}')" = 403 ] || fail "a wrong token was let in"
# No route yet: データ送り is disabled, so the press is refused.
[ "$(status POST "/api/command?token=$token" '{"command":"data-next"}')" = 409 ] || fail "a disabled press was not 409"
[ "$(status POST "/api/command?token=$token" '{"command":"late-night"}')" = 200 ] || fail "late-night with the token"
[ "$(field lateNight)" = True ] || fail "late-night did not light 深夜料金"
stop

# Without the network module (neither beside it nor installed) --web says why, and the board runs.
rm "$work/miraxboard-net.so"
(cd "$work" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy exec ./miraxboard --web "127.0.0.1:$(free_port)" \
    >"$work/app.out" 2>"$work/app.log") &
app_pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Web表示$' >/dev/null || fail "no message that the mirror cannot start"
grep -q '^miraxboard: --web: cannot load the web server: miraxboard-net.so is not installed' "$work/app.log" ||
    fail "the missing module is not named: $(cat "$work/app.log")"
timeout 20 xdotool search --sync --onlyvisible --name '^集中操作盤$' >/dev/null || fail "no control panel without the module"
kill -0 "$app_pid" || fail "the program ended without the module"
stop
echo "1 passed, 0 failed"
