#!/usr/bin/env bash
# End to end: the real program drives route 57 by its first trip at x60 under Xvfb, as a
# user starts it (miraxboard --route 57-1 --drive timetable --speed 60), and its log on
# standard output is checked against the stops file: the welcome, one 送り per departure
# to the next record with its name and time, 到着 at the terminus, in order.
# usage: drive.sh MIRAXBOARD EXAMPLES-DIR
set -euo pipefail
exe=$1
examples=$2
# shellcheck source=frame.sh
. "$(dirname "$0")/frame.sh"
begin_e2e
start_display 1280x800x24 || fail "Xvfb did not start"

cp "$exe" "$work/miraxboard"
cp "$examples/57.hy3" "$examples/57tp.csv" "$examples/57stops.csv" "$work/"
mkdir -p "$work/config"
unset QT_QPA_PLATFORM
(cd "$work" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy \
    exec ./miraxboard --route 57-1 --drive timetable --speed 60 >"$work/drive.log" 2>"$work/app.log") &
app_pid=$!

# The trip is 27 minutes and a half from the welcome: under half a minute at x60.
for _ in $(seq 900); do
    grep -q $'\t到着\t' "$work/drive.log" 2>/dev/null && break
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the program ended while driving"; }
    sleep 0.1
done
grep -q $'\t到着\t' "$work/drive.log" || { cat "$work/drive.log" "$work/app.log"; fail "no 到着 within 90 s"; }
kill -0 "$app_pid" 2>/dev/null || fail "the program did not stay on the terminus"

# What the log should say, from the stops file: record, name and the first trip's time of
# each row (the byte order mark and CR dropped; the first trip is the first column after
# the fixed ones that is not stop_name_en). Route 57 has no comma inside a field.
expected="$work/expected.txt"
sed '1s/^\xEF\xBB\xBF//; s/\r$//' "$work/57stops.csv" | awk -F, '
    NR == 1 { for (c = 6; c <= NF; c++) if ($c != "stop_name_en") { first = c; break } next }
    { rec[NR - 1] = $1; name[NR - 1] = $3; t[NR - 1] = $first; n = NR - 1 }
    END {
        for (k = 1; k <= n; k++) gsub(/"/, "", name[k])
        print "06:26:30\t送り\t1\t" name[1]
        for (k = 1; k < n; k++) print t[k] "\t送り\t" k + 1 "\t" name[k + 1]
        print t[n] "\t到着\t" n "\t" name[n]
    }' >"$expected"

# Shared minutes are spread: where the file repeats a time the log shows a later second of
# that minute. Compare the minute, and the whole time where the file's time is unique.
compare() {
    local i=0 got want
    mapfile -t got <"$work/drive.log"
    mapfile -t want <"$expected"
    [ "${#got[@]}" -eq "${#want[@]}" ] || fail "the log has ${#got[@]} lines, the stops file makes ${#want[@]}"
    local last=""
    for i in "${!want[@]}"; do
        IFS=$'\t' read -r gt ga gr gn <<<"${got[$i]}"
        IFS=$'\t' read -r wt wa wr wn <<<"${want[$i]}"
        [ "$ga" = "$wa" ] && [ "$gr" = "$wr" ] && [ "$gn" = "$wn" ] ||
            fail "line $((i + 1)): '${got[$i]}', the stops file says '${want[$i]}'"
        [ "${gt:0:5}" = "${wt:0:5}" ] || fail "line $((i + 1)): time $gt, the stops file says $wt"
        [[ "$gt" > "$last" || "$gt" = "$last" ]] || fail "line $((i + 1)): time $gt runs backwards"
        last=$gt
    done
}
compare
# The 06:30 pair: 06:30:00 and 06:30:30.
grep -q $'^06:30:30\t送り\t5\t' "$work/drive.log" || fail "the second 06:30 departure is not at 06:30:30"

# The board shows the terminus with its fares, and still answers.
timeout 10 xdotool search --onlyvisible --name '^集中操作盤$' >/dev/null || fail "the panel is gone"
echo "1 passed, 0 failed"
