# Sourced by end-to-end scripts for the frame they share: a work folder ($work), the X
# server and the program ($xvfb_pid, $app_pid) ended and the folder removed on exit,
# fail MESSAGE, stop_child PID, and a display that answers.
# usage: begin_e2e; start_display [SCREEN] || fail "Xvfb did not start"
# shellcheck source=xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# Ends a child of this shell and reaps it (SIGKILL after 15 s). The program still writes its
# settings and log into $work as it quits, so the folder goes only once nothing runs in it.
stop_child() { # pid
    kill "$1" 2>/dev/null || return 0
    local state=""
    for _ in $(seq 150); do # an ended child stays a zombie until it is reaped
        state=$(ps -o stat= -p "$1" 2>/dev/null | tr -d ' ' || true)
        case $state in "" | Z*) break ;; esac
        sleep 0.1
    done
    case $state in "" | Z*) ;; *) kill -KILL "$1" 2>/dev/null || true ;; esac
    wait "$1" 2>/dev/null || true
}

end_e2e() {
    [ -z "$app_pid" ] || stop_child "$app_pid"
    [ -z "$xvfb_pid" ] || stop_child "$xvfb_pid"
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
