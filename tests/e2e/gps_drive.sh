#!/usr/bin/env bash
# End to end: the real program drives route 57 by GPS along a recorded track generated from
# the route's stops file, replayed once by gpsd's own test feeder (gpsfake, a gpsd of its own on
# a port of its own, faster than real time) and once read straight from the file (--nmea at
# --speed). Then a gpsd that is not there, and a stops file without positions.
# usage: gps_drive.sh MIRAXBOARD EXAMPLES-DIR TESTS-E2E-DIR
set -euo pipefail
exe=$1
examples=$2
here=$3
# shellcheck source=frame.sh
. "$here/frame.sh"
begin_e2e
feeder_pgid=""
end_gps() {
    # gpsfake ignores SIGTERM, and its gpsd outlives it: the feeder's whole group goes.
    [ -z "$feeder_pgid" ] || kill -KILL -- "-$feeder_pgid" 2>/dev/null || true
    end_e2e
}
trap end_gps EXIT
start_display || fail "Xvfb did not start"

cp "$examples/57.hy3" "$examples/57tp.csv" "$examples/57stops.csv" "$work/"
# Ten minutes at the first stop first: what gpsd gets before the program watches is lost.
read -r _ gap_from gap_to < <(python3 "$here/make_gps_track.py" "$work/57stops.csv" "$work/track.nmea" --lead-in 600)
# The track's times are UTC; the log shows the fix's local time.
export TZ=Asia/Tokyo
gap_from=$(date -d "$(date -u +%F) $gap_from UTC" +%T)
gap_to=$(date -d "$(date -u +%F) $gap_to UTC" +%T)
unset QT_QPA_PLATFORM

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Starts the program with the arguments given, its log in $work/$name.log.
run_board() { # name args...
    local name=$1
    shift
    (cd "$work" && XDG_CONFIG_HOME="$work/config-$name" SDL_AUDIODRIVER=dummy exec "$exe" "$@" \
        >"$work/$name.log" 2>"$work/$name.err") &
    app_pid=$!
}
wait_for() { # file pattern seconds
    for _ in $(seq $(($3 * 10))); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        kill -0 "$app_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
show_logs() { # name
    echo "--- $1.log"; cat "$work/$1.log" || true
    echo "--- $1.err"; cat "$work/$1.err" || true
}
end_board() {
    stop_child "$app_pid"
    app_pid=""
}

# 1. Through gpsd: gpsfake sends a sentence every 10 ms (two a second of the track: ×50).
port=$(free_port)
setsid gpsfake -1 -q -P "$port" -c 0.01 "$work/track.nmea" >"$work/gpsfake.log" 2>&1 &
feeder_pgid=$!
for _ in $(seq 50); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null && break
    sleep 0.1
done
run_board gpsd --route 57-1 --drive gps --gpsd "127.0.0.1:$port"
wait_for "$work/gpsd.log" $'\t到着\t' 90 || { show_logs gpsd; fail "no 到着 through gpsd"; }
grep -q "に接続しました" "$work/gpsd.err" || { show_logs gpsd; fail "no word of the gpsd connection"; }
python3 "$here/check_gps_log.py" "$work/gpsd.log" "$work/57stops.csv" "$gap_from" "$gap_to" ||
    { show_logs gpsd; fail "through gpsd"; }
end_board
kill -KILL -- "-$feeder_pgid" 2>/dev/null || true
wait "$feeder_pgid" 2>/dev/null || true
feeder_pgid=""

# 2. The same track read from the file at ×60.
run_board nmea --route 57-1 --drive gps --nmea "$work/track.nmea" --speed 60
wait_for "$work/nmea.log" $'\t到着\t' 60 || { show_logs nmea; fail "no 到着 through --nmea"; }
python3 "$here/check_gps_log.py" "$work/nmea.log" "$work/57stops.csv" "$gap_from" "$gap_to" ||
    { show_logs nmea; fail "through --nmea"; }
end_board

# 3. No gpsd at that port: said plainly, the drive holds (測位なし), the board still works by
# hand (→ is データ送り) and the drive notices the press.
port=$(free_port)
run_board nogpsd --route 57-1 --drive gps --gpsd "127.0.0.1:$port"
wait_for "$work/nogpsd.err" "に接続できません" 20 || { show_logs nogpsd; fail "no message for a missing gpsd"; }
wait_for "$work/nogpsd.log" $'\t測位なし\t' 20 || { show_logs nogpsd; fail "no 測位なし without gpsd"; }
panel=$(timeout 20 xdotool search --sync --name '^集中操作盤$' | head -1)
xdotool windowfocus --sync "$panel"
xdotool key Right
wait_for "$work/nogpsd.log" $'\t手動\t2\t' 20 || { show_logs nogpsd; fail "the board did not step by hand"; }
end_board

# 4. A stops file without positions: the GPS drive is refused, naming the file.
python3 - "$work/57stops.csv" <<'PY'
import sys
path = sys.argv[1]
rows = open(path, encoding="utf-8-sig", newline="").read().split("\r\n")
out = [rows[0]]
for r in rows[1:]:
    if not r:
        continue
    f = r.split(",")
    f[3] = f[4] = ""
    out.append(",".join(f))
open(path, "w", encoding="utf-8-sig", newline="").write("\r\n".join(out) + "\r\n")
PY
run_board nopos --route 57-1 --drive gps --nmea "$work/track.nmea"
wait_for "$work/nopos.err" "57stops.csv" 20 || { show_logs nopos; fail "no message naming the stops file"; }
grep -q "位置" "$work/nopos.err" || grep -qi "position" "$work/nopos.err" || { show_logs nopos; fail "the message does not say what is missing"; }
end_board
echo "ok"
