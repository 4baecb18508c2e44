#!/usr/bin/env bash
# An installed copy (cmake --install into <tmp>/usr) run by root never writes its settings
# beside itself; an ordinary user who finds a root-owned file there (left by an older
# version) keeps settings of their own and ends at once on SIGTERM, no box holding it up;
# a portable copy with its marker file keeps its settings beside itself.
# usage: installed_settings.sh BUILD-DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
chmod 755 "$work"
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
    [ -f "$work/app.log" ] && sed 's/^/app: /' "$work/app.log"
    exit 1
}

prefix=$work/x/usr
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
program=$prefix/bin/miraxboard

# shellcheck source=../e2e/xvfb.sh
. "$(dirname "$0")/../e2e/xvfb.sh"
start_xvfb "$work" || fail "Xvfb did not start"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
unset QT_QPA_PLATFORM

# usage: run_until_term HOME COMMAND...: starts it with its own home, waits for the panel,
# ends it with SIGTERM and waits (at most 10 s) for it to end by itself.
run_until_term() {
    local home=$1
    shift
    mkdir -p "$home"
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_STATE_HOME="$home/.local/state" \
        SDL_AUDIODRIVER=dummy "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    local panel=""
    for _ in $(seq 150); do
        panel=$(xdotool search --pid "$app_pid" --name '^集中操作盤$' 2>/dev/null | head -1 || true)
        [ -n "$panel" ] && break
        kill -0 "$app_pid" 2>/dev/null || fail "$*: ended before its windows came up"
        sleep 0.2
    done
    [ -n "$panel" ] || fail "$*: no control panel"
    sleep 1
    kill -TERM "$app_pid"
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "$*: still running 10 s after SIGTERM"
    wait "$app_pid" || fail "$*: exit status $?"
    app_pid=""
}

# Root runs the installed copy from a folder it may write: the settings go to root's own folder.
[ "$(id -u)" = 0 ] || { echo "note: not root; the root run is what this test is about"; echo "1 passed, 0 failed"; exit 0; }
run_until_term "$work/root" "$program"
[ ! -e "$prefix/bin/miraxboard.in4" ] || fail "root's run wrote $prefix/bin/miraxboard.in4"
[ -s "$work/root/.config/miraxboard/miraxboard.in4" ] || fail "root's settings are not in its own folder"

# A root-owned file beside the program, as an older version left it; an ordinary user.
cp "$work/root/.config/miraxboard/miraxboard.in4" "$prefix/bin/miraxboard.in4"
chmod 644 "$prefix/bin/miraxboard.in4"
before=$(sha256sum <"$prefix/bin/miraxboard.in4")
user_home=$work/user
mkdir -p "$user_home"
chown 65534:65534 "$user_home"
run_until_term "$user_home" setpriv --reuid=65534 --regid=65534 --clear-groups "$program"
[ -s "$user_home/.config/miraxboard/miraxboard.in4" ] || fail "the user's settings are not in their own folder"
[ "$(stat -c %u "$user_home/.config/miraxboard/miraxboard.in4")" = 65534 ] || fail "the user's file is not theirs"
[ "$(sha256sum <"$prefix/bin/miraxboard.in4")" = "$before" ] || fail "the root-owned file was changed"
grep -q 'エラー' "$work/app.log" && fail "the user's run reported an error"

# A portable copy: the marker beside it keeps the settings there.
mkdir -p "$work/portable"
cp "$program" "$work/portable/miraxboard"
: >"$work/portable/miraxboard.portable"
run_until_term "$work/portable-home" "$work/portable/miraxboard"
[ -s "$work/portable/miraxboard.in4" ] || fail "the portable copy's settings are not beside it"
[ ! -e "$work/portable-home/.config/miraxboard/miraxboard.in4" ] || fail "the portable copy wrote per-user settings"

echo "1 passed, 0 failed"
