#!/usr/bin/env bash
# Instructions of start-up: the program and the bare two-window Qt program, each under
# callgrind on an Xvfb of this script's own, counted from the first instruction until both
# windows have painted their first frame (the board's own first-frame watch, as callgrind
# enters it; the bare program does nothing after its first frame), and until the process
# idles (the work the first frame defers included). Prints the main thread's counts, all
# threads' to idle, and their ratios to the bare program. A second yardstick, bare-captions,
# is the bare program showing the captions of the board's first frame in its fonts.
# Instructions, not seconds: the same binary gives the same count on a busy machine.
# What it leaves out: the X server's and any window manager's work, and everything after idle.
#
# usage: bench/startup_instructions.sh [--sample] [--build DIR] [--also NAME=EXE ...]
#   --sample      start the programs with the sample route's settings (sounds, preview, colours)
#   --build DIR   the release build to measure (default: build/release beside this script)
#   --also N=EXE  another build of miraxboard, measured in the same run (before and after)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build/release
sample=0
others=()
while [ $# -gt 0 ]; do
    case "$1" in
    --sample) sample=1 ;;
    --build) build=$2; shift ;;
    --also) others+=("$2"); shift ;;
    -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "startup_instructions: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done
for tool in valgrind callgrind_control Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "startup_instructions: $tool is missing" >&2; exit 2; }
done
[ -x "$build/miraxboard" ] || { echo "startup_instructions: no $build/miraxboard" >&2; exit 2; }

work=$(mktemp -d /tmp/mirax-instructions-XXXXXX)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# An X server of our own, on a display it picks itself: never one in use.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
read -r number <"$work/display"
export DISPLAY=:$number
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

# Runs one program in its own folder (the board keeps its settings beside itself) and prints
# "main all" instruction counts.
measure() {
    local name=$1 exe=$2 folder=$work/$1
    shift 2 # the rest: the program's arguments
    mkdir -p "$folder"
    # Every build of the board runs as "miraxboard": its settings file is named after it.
    local program=$folder/miraxboard
    case "$name" in bare*) program=$folder/$(basename "$exe") ;; esac
    cp "$exe" "$program"
    if [ "$sample" = 1 ] && [ "$program" = "$folder/miraxboard" ]; then
        QT_QPA_PLATFORM=offscreen "$build/make_sample_settings" "$program" "$here/examples" >/dev/null 2>&1
    fi
    (cd "$folder" && exec valgrind --tool=callgrind --separate-threads=yes \
        "--dump-before=*FirstFrameWatch::finish*" --callgrind-out-file="$folder/cg.out" "$program" "$@" \
        >/dev/null 2>&1) &
    local pid=$!
    # Until both windows are mapped...
    local waited=0
    while [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -lt 2 ]; do
        sleep 0.5
        waited=$((waited + 1))
        if [ $waited -gt 240 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "startup_instructions: $name showed no two windows" >&2
            kill -KILL "$pid" 2>/dev/null
            return 1
        fi
    done
    # ...then until the process idles (under 2 % of a core over two seconds).
    local before now quiet=0
    before=$(cpu_ticks "$pid")
    while [ $quiet -lt 2 ] && [ $waited -lt 480 ]; do
        sleep 1
        waited=$((waited + 2))
        now=$(cpu_ticks "$pid")
        if [ $((now - before)) -le 2 ]; then quiet=$((quiet + 1)); else quiet=0; fi
        before=$now
    done
    local expected=1
    ls "$folder"/cg.out.1-01 >/dev/null 2>&1 && expected=2 # the first frame's dump came
    callgrind_control -d "$pid" >/dev/null 2>&1
    local dumps=0
    while [ $dumps -lt 60 ] && [ "$(ls "$folder"/cg.out.*-01 2>/dev/null | wc -l)" -lt "$expected" ]; do
        sleep 0.5
        dumps=$((dumps + 1))
    done
    sleep 1
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    # The first dump ends where the first frame is on the screen (the only dump of the bare program).
    local frame idle all
    frame=$(awk '/^summary:/ {print $2}' "$folder"/cg.out.1-01)
    idle=$(cat "$folder"/cg.out.*-01 | awk '/^summary:/ {s += $2} END {print s}')
    all=$(cat "$folder"/cg.out.*-* | awk '/^summary:/ {s += $2} END {print s}')
    echo "$frame $idle $all"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
printf '%-12s %13s %13s %13s %7s %7s %7s\n' kind main_frame main_idle all_idle frame_x idle_x all_x
read -r bare_frame bare_idle bare_all < <(measure bare "$build/bench/bench_bare_two_windows")
printf '%-12s %13s %13s %13s %7s %7s %7s\n' bare "$bare_frame" "$bare_idle" "$bare_all" 1.00 1.00 1.00
report() {
    local name=$1 exe=$2 frame idle all
    shift 2
    read -r frame idle all < <(measure "$name" "$exe" "$@") || return 0
    printf '%-12s %13s %13s %13s %7s %7s %7s\n' "$name" "$frame" "$idle" "$all" "$(ratio "$frame" "$bare_frame")" \
        "$(ratio "$idle" "$bare_idle")" "$(ratio "$all" "$bare_all")"
}
# The same windows with the board's first-frame captions in its fonts: the text's own cost.
report bare-captions "$build/bench/bench_bare_two_windows" --captions
report board "$build/miraxboard"
for other in "${others[@]}"; do
    report "${other%%=*}" "${other#*=}"
done
echo "instructions (callgrind Ir) from the first one; frame: until both windows painted their first"
echo "frame; idle: until the process idles after; main: the main thread; all: every thread;"
echo "_x: ratio to the bare program"
