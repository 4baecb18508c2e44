# Sourced by end-to-end scripts: starts Xvfb on a display it picks itself (-displayfd), so
# tests can run beside anything else that uses X displays on the machine.
# usage: start_xvfb WORKDIR [SCREEN]   sets DISPLAY and xvfb_pid
start_xvfb() {
    local dir=$1 screen=${2:-1280x800x24}
    : >"$dir/xvfb.display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/xvfb.display" \
        >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local n=""
    for _ in $(seq 100); do
        n=$(tr -dc '0-9' <"$dir/xvfb.display")
        [ -n "$n" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$n" ] || return 1
    export DISPLAY=":$n"
}
