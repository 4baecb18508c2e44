#!/usr/bin/env bash
# End to end: ALSA's own complaints (no sound card) stay off the terminal; --verbose lets
# them through. The handler must be in place before the audio device loads ALSA.
# usage: alsa_quiet.sh MIRAXBOARD
set -euo pipefail
exe=$(readlink -f "$1")
# shellcheck source=frame.sh
. "$(dirname "$0")/frame.sh"
begin_e2e
start_display || fail "Xvfb did not start"
unset QT_QPA_PLATFORM

# Runs the board with ALSA as SDL's driver until the panel is up and the sound device has
# had its time to open; leaves ALSA's own lines of its output in $lines.
alsa_lines() { # extra arguments of the program
    local log="$work/app.log"
    mkdir -p "$work/config" "$work/state"
    (cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=alsa \
        exec "$exe" "$@" >"$log" 2>&1) &
    app_pid=$!
    timeout 20 xdotool search --sync --name '^集中操作盤$' >/dev/null || fail "no panel ($*)"
    for _ in $(seq 30); do
        grep -q "sound is off" "$log" && break
        sleep 0.2
    done
    sleep 1
    stop_child "$app_pid"
    app_pid=""
    lines=$(grep -c "^ALSA lib" "$log" || true)
}

alsa_lines --verbose
loud=$lines
alsa_lines
quiet=$lines
[ "$quiet" -eq 0 ] || fail "$quiet lines of ALSA's reached the terminal without --verbose"
if [ "$loud" -eq 0 ]; then
    echo "ALSA found a sound card here: it had nothing to complain about"
fi
echo "PASS: ALSA lines with --verbose $loud, without 0"
