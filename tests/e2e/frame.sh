# Sourced by end-to-end scripts for the frame they share: a work folder ($work), the X
# server and the program ($xvfb_pid, $app_pid) ended and the folder removed on exit,
# fail MESSAGE, and a display that answers.
# usage: begin_e2e; start_display [SCREEN] || fail "Xvfb did not start"
# shellcheck source=xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

end_e2e() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}

begin_e2e() {
    work=$(mktemp -d)
    xvfb_pid=""
    app_pid=""
    trap end_e2e EXIT
}

fail() {
    echo "FAIL: $*"
    exit 1
}

# Xvfb on a free display in $work, once it answers.
start_display() {
    start_xvfb "$work" "$@" || return 1
    for _ in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
