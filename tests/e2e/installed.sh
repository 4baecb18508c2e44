#!/usr/bin/env bash
# The Debian package as a new user meets it: install it, start the program from its menu
# entry's command as an ordinary user in an empty home, set route 1 section 1, exit, and
# find the settings in ~/.config/miraxboard/ and the view moved from there to
# ~/.local/state/miraxboard/; start again and find them back. Start it once more as a
# machine without Debian's contrib has it (the voice hidden in a mount namespace of its
# own): it runs and says once that speech is off. The web mirror opens the installed network
# module, which a plain start leaves shut. Then remove the package and the user again.
# Needs root (apt-get, useradd, unshare); not part of ctest.
# usage: installed.sh PACKAGE.deb X11CLOSE [SCREENSHOT-DIR]
set -euo pipefail
deb=$(realpath "$1")
x11close=$(realpath "$2")
shots=${3:-}
user=miraxtest$$
work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    userdel -r "$user" >/dev/null 2>&1 || true
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q miraxboard >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$work/app.log" ] && sed 's/^/app: /' "$work/app.log"
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "run as root"

echo "installing $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log"
    fail "apt-get install"
}
entry=/usr/share/applications/org.miraxboard.MiraxBoard.desktop
[ -f "$entry" ] || fail "no desktop entry"
command=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$command" ] || fail "no Exec line"
useradd -m -s /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
[ -z "$(ls -A "$home" | grep -v '^\.\(bashrc\|profile\|bash_logout\)$')" ] || fail "home is not empty"

# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" || fail "Xvfb did not start"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# As a desktop launch does: the user's own login environment, the home as current folder.
# usage: launch COMMAND [WRAPPER...]   (the wrapper runs the login, e.g. in a namespace)
launch() {
    local command=$1
    shift
    # A desktop session has a UTF-8 locale; a bare login shell has none.
    "$@" runuser -l "$user" -c "cd && LANG=C.UTF-8 DISPLAY=$DISPLAY SDL_AUDIODRIVER=dummy exec $command" \
        >"$work/app.log" 2>&1 &
    app_pid=$!
}
find_windows() {
    board=$(timeout 20 xdotool search --sync --name "^ミラクスボード - 型番:$1\$" | head -1)
    panel=$(timeout 20 xdotool search --sync --name '^集中操作盤$' | head -1)
    [ -n "$board" ] && [ -n "$panel" ] || fail "windows of $1 did not come up"
    sleep 1
}
geometry() { xdotool getwindowgeometry --shell "$1"; }
count() { convert "$work/route.png" -crop "$2" +repage -fill white -opaque "#$1" -fill black +opaque white -format "%[fx:round(mean*w*h)]" info:; }
# usage: route_1_section_1 SHOT lists|keypad NAME-COLOUR
# (a loaded settings file with entry mode 0 shows the keypad; the stop-name control has its own
# colour until settings are loaded, then the options' yellow)
route_1_section_1() {
    eval "$(geometry "$panel")"
    click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.3; }
    if [ "$2" = lists ]; then
        click 66 72; click 66 72   # route: 0, then 1
        click 122 72; click 122 72 # section: 0, then 1
        click 60 103               # リセット
    else
        click 71 130; click 39 102 # 系統, 1
        click 103 130; click 39 102 # 区間, 1
        click 70 156               # リセット
    fi
    eval "$(geometry "$board")"
    local fare=0 name=0 lamp=1
    # The three-second lamp test lights every window; the first stop leaves window 30 dark.
    for _ in $(seq 30); do
        sleep 1
        import -window root "$work/route.png"
        fare=$(count F8D272 "51x26+$((X + 71))+$((Y + 133))")
        name=$(count "$3" "432x56+$((X + 131))+$((Y + 29))")
        lamp=$(count F8D272 "51x26+$((X + 548))+$((Y + 223))")
        [ "${fare:-0}" -gt 20 ] && [ "${name:-0}" -gt 50 ] && [ "${lamp:-1}" -eq 0 ] && break
    done
    [ -n "$shots" ] && cp "$work/route.png" "$shots/$1.png"
    [ "${lamp:-1}" -eq 0 ] || fail "$1: the lamp test did not end"
    [ "${fare:-0}" -gt 20 ] || fail "$1: fare window 1 shows no fare after route 1 section 1"
    [ "${name:-0}" -gt 50 ] || fail "$1: the stop-name line shows no name"
}
quit_with_yes() {
    "$x11close" "$panel"
    local question
    question=$(timeout 20 xdotool search --sync --name '^ミラクスの終了確認$' | head -1)
    [ -n "$question" ] || fail "no exit question"
    for _ in $(seq 20); do
        xdotool windowfocus --sync "$question" 2>/dev/null || true
        sleep 0.3
        xdotool key Return
        sleep 0.5
        xdotool search --name '^ミラクスの終了確認$' >/dev/null 2>&1 || break
    done
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "still running after Yes"
    wait "$app_pid" || fail "exit status $?"
    app_pid=""
}

echo "starting '$command' as $user on $DISPLAY"
# The view as an earlier version left it, in the configuration folder.
runuser -l "$user" -c "mkdir -p ~/.config/miraxboard && printf '[view]\nscale=1\n' >~/.config/miraxboard/view.ini"
# First start: the installed sample route works at once.
launch "$command"
find_windows miraxboard
# The network module waits for the web mirror or a GPS drive: a plain start does not open it.
module=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)/miraxboard/miraxboard-net.so
[ -f "$module" ] || fail "no $module"
program_pid=$(pgrep -u "$user" -x miraxboard | head -1)
[ -n "$program_pid" ] || fail "no miraxboard process of $user"
if grep -q 'miraxboard-net\.so' "/proc/$program_pid/maps"; then fail "the network module is open after a plain start"; fi
route_1_section_1 first lists FFC080
# Somewhere the next start must bring back.
xdotool windowmove "$board" 40 30
sleep 0.5
quit_with_yes
cp "$work/app.log" "$work/first.log"
settings="$home/.config/miraxboard/miraxboard.in4"
[ -f "$settings" ] || fail "no settings in ~/.config/miraxboard/"
[ "$(stat -c %U "$settings")" = "$user" ] || fail "settings not owned by the user"
grep -q "/usr/share/miraxboard/examples/" "$settings" || fail "the folders do not point at the examples"
[ ! -e /usr/bin/miraxboard.in4 ] || fail "settings written beside the installed program"
[ -f "$home/.local/state/miraxboard/view.ini" ] || fail "the view did not move to ~/.local/state/miraxboard/"
[ ! -e "$home/.config/miraxboard/view.ini" ] || fail "the view is still in ~/.config/miraxboard/"
[ "$(stat -c %U "$home/.local/state/miraxboard/view.ini")" = "$user" ] || fail "view not owned by the user"

# Second start: the settings are back (the board where it was left, the route still found).
launch "$command"
find_windows miraxboard
eval "$(geometry "$board")"
[ "$X,$Y" = "40,30" ] || fail "board at $X,$Y after restart, expected 40,30"
route_1_section_1 again keypad FFFF00
quit_with_yes

# Without the voice (Debian's contrib): the board runs, speech is off and says so once.
mkdir "$work/no-voice"
launch "$command" unshare --mount --propagation private -- \
    bash -c 'mount --bind "$0" /usr/share/hts-voice && exec "$@"' "$work/no-voice"
find_windows miraxboard
route_1_section_1 no-voice keypad FFFF00
quit_with_yes
said=$(grep -c '^miraxboard: speech is off: ' "$work/app.log" || true)
[ "$said" = 1 ] || fail "speech off was said $said times, expected once"
grep -q 'sudo apt-get install hts-voice-nitech-jp-atr503-m001 (the voice is in Debian.s contrib' "$work/app.log" ||
    fail "the message does not say where the voice is"
logged=$(grep -c ' speech is off: ' "$home/.local/state/miraxboard/miraxboard.log" 2>/dev/null || true)
[ "$logged" = 1 ] || fail "speech off is in the program's log $logged times, expected once"
# And with it, nothing is said about speech.
! grep -q 'speech is off' "$work/first.log" || fail "speech off was said with the voice installed"

# A symbolic link named after a model, in the user's own writable folder: per user, by its name.
runuser -l "$user" -c "mkdir -p ~/bin && ln -s /usr/bin/miraxboard ~/bin/MX-3030"
launch "~/bin/MX-3030"
find_windows MX-3030
quit_with_yes
[ -f "$home/.config/miraxboard/MX-3030.in4" ] || fail "no MX-3030.in4 in ~/.config/miraxboard/"
[ ! -e "$home/bin/MX-3030.in4" ] || fail "the link's settings were written beside it"

# --model for an installed copy: per user, under the model's name.
launch "miraxboard --model MX-5000"
find_windows MX-5000
quit_with_yes
[ -f "$home/.config/miraxboard/MX-5000.in4" ] || fail "no MX-5000.in4 in ~/.config/miraxboard/"

# A portable copy (its marker file beside it) keeps its settings beside itself.
runuser -l "$user" -c "mkdir -p ~/portable && cp /usr/bin/miraxboard ~/portable/ && touch ~/portable/miraxboard.portable"
launch "~/portable/miraxboard"
find_windows miraxboard
quit_with_yes
[ -f "$home/portable/miraxboard.in4" ] || fail "the portable copy's settings are not beside it"

# The web mirror opens the installed module, for the installed program and a portable copy:
# the phone's panel page answers.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
for program in miraxboard "~/portable/miraxboard"; do
    port=$(free_port)
    launch "$program --web 127.0.0.1:$port"
    find_windows miraxboard
    status=$(curl -s -o "$work/panel.html" -w '%{http_code}' "http://127.0.0.1:$port/panel" || true)
    [ "$status" = 200 ] && grep -qi '<html' "$work/panel.html" || fail "$program --web: /panel answered $status"
    quit_with_yes
done

# The route tool and both manual pages came with the package.
runuser -l "$user" -c "miraxboard-route check /usr/share/miraxboard/examples/1.hy3" >"$work/check.log" 2>&1 ||
    fail "miraxboard-route check on the installed sample: $(cat "$work/check.log")"
for page in miraxboard miraxboard-route; do
    runuser -l "$user" -c "man -w $page" >/dev/null 2>&1 || fail "no manual page $page"
done

echo "1 passed, 0 failed"
