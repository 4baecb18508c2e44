#!/usr/bin/env bash
# The real route tool against a full disk, links in place of its outputs and kills at its
# system calls: a failure exits 2 with a message and leaves the old files and no temporary;
# after a kill each file is whole (old or new), and the next run clears what it left.
# usage: route_tool_files.sh MIRAXBOARD-ROUTE FEED.zip
set -euo pipefail
tool=$1
feed=$2
work=$(mktemp -d)
mounted=""
cleanup() {
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# usage: run NAME EXPECTED-RC COMMAND... (output in $work/NAME.out)
run() {
    local name=$1 expected=$2
    shift 2
    set +e
    "$@" >"$work/$name.out" 2>&1
    local rc=$?
    set -e
    [ "$rc" = "$expected" ] || { fail "$name: exit $rc, expected $expected"; sed 's/^/    /' "$work/$name.out"; }
}
# usage: limited BYTES COMMAND...: the command under a file size limit, SIGXFSZ ignored
limited() {
    local blocks=$(($1 / 1024))
    shift
    (trap '' XFSZ; ulimit -f "$blocks"; exec "$@")
}
temporaries() { find "$1" -name '*.writing-*' | wc -l; }
same() { cmp -s "$1" "$2"; }

out=$work/out
mkdir -p "$out"
# Old files: route 25000-1 as 57; the new run would write route 21000-0 over them.
"$tool" from-gtfs "$feed" --route 25000-1 --number 57 --out "$out" >/dev/null 2>&1
mkdir -p "$work/old" "$work/new"
cp "$out/57.hy3" "$out/57tp.csv" "$work/old/"
"$tool" from-gtfs "$feed" --route 21000-0 --number 57 --out "$work/new" >/dev/null 2>&1
cmp -s "$work/old/57.hy3" "$work/new/57.hy3" && fail "the two routes give the same fare file"
new=("$tool" from-gtfs "$feed" --route 21000-0 --number 57 --out "$out")

# A full disk (a file size limit below the new files' size): exit 2, old files kept.
run full-disk 2 limited 4096 "${new[@]}"
grep -q 'cannot be written' "$work/full-disk.out" || fail "full disk: no message: $(cat "$work/full-disk.out")"
same "$out/57.hy3" "$work/old/57.hy3" || fail "full disk: the fare file was replaced"
same "$out/57tp.csv" "$work/old/57tp.csv" || fail "full disk: the announcement file was replaced"
[ "$(temporaries "$out")" = 0 ] || fail "full disk: temporaries left"

# The same for to-csv -o and from-csv -o.
"$tool" to-csv "$work/new/57.hy3" -o "$work/new.csv"
printf 'old' >"$work/old.csv"
run to-csv-full 2 limited 1024 "$tool" to-csv "$work/new/57.hy3" -o "$work/old.csv"
[ "$(cat "$work/old.csv")" = old ] || fail "to-csv: a full disk replaced the old file"
cp "$work/old/57.hy3" "$work/kept.hy3"
run from-csv-full 2 limited 1024 "$tool" from-csv "$work/new.csv" -o "$work/kept.hy3"
same "$work/kept.hy3" "$work/old/57.hy3" || fail "from-csv: a full disk replaced the old file"
[ "$(temporaries "$work")" = 0 ] || fail "csv on a full disk: temporaries left"

# A really full file system where one can be mounted (root, a kernel that lets us).
small=$work/small
mkdir -p "$small"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$small" 2>/dev/null; then
    mounted=$small
    cp "$work/old/57.hy3" "$work/old/57tp.csv" "$small/"
    # Fill what is left, so that the new files cannot fit.
    dd if=/dev/zero of="$small/filler" bs=1k count=256 2>/dev/null || true
    run tmpfs-full 2 "$tool" from-gtfs "$feed" --route 21000-0 --number 57 --out "$small"
    grep -q 'No space left on device' "$work/tmpfs-full.out" || fail "tmpfs: $(cat "$work/tmpfs-full.out")"
    same "$small/57.hy3" "$work/old/57.hy3" || fail "tmpfs: the fare file was replaced"
    same "$small/57tp.csv" "$work/old/57tp.csv" || fail "tmpfs: the announcement file was replaced"
    [ "$(temporaries "$small")" = 0 ] || fail "tmpfs: temporaries left"
    umount "$small"
    mounted=""
else
    echo "note: no small tmpfs here (not root, or mount refused); the file size limit stood in"
fi

# A link in place of an output, to a file or dangling: refused, the link and its file untouched.
for kind in file dangling folder; do
    links=$work/links-$kind
    mkdir -p "$links"
    printf 'victim' >"$work/victim"
    case $kind in
    file) ln -s "$work/victim" "$links/57.hy3" ;;
    dangling) ln -s "$work/nothing" "$links/57.hy3" ;;
    folder) ln -s "$work" "$links/57.hy3" ;;
    esac
    run "link-$kind" 2 "$tool" from-gtfs "$feed" --route 21000-0 --number 57 --out "$links"
    grep -q 'is not an ordinary file; left alone' "$work/link-$kind.out" ||
        fail "link to a $kind: $(cat "$work/link-$kind.out")"
    [ -L "$links/57.hy3" ] || fail "link to a $kind: the link was replaced"
    [ "$(cat "$work/victim")" = victim ] || fail "link to a $kind: the linked file was written"
    [ ! -e "$links/57tp.csv" ] || fail "link to a $kind: the announcement file was written anyway"
    [ "$(temporaries "$links")" = 0 ] || fail "link to a $kind: temporaries left"
done
ln -s "$work/victim" "$work/linked.csv"
run to-csv-link 2 "$tool" to-csv "$work/new/57.hy3" -o "$work/linked.csv"
run from-csv-link 2 "$tool" from-csv "$work/new.csv" -o "$work/linked.csv"
[ "$(cat "$work/victim")" = victim ] || fail "csv -o through a link wrote the linked file"

# Killed at each of the calls that put the files in place: each file old or new, never cut;
# the next run removes the temporary left behind and writes both.
for call in fsync:1 fsync:2 rename:1 rename:2 rename:3; do
    name=${call%%:*}
    when=${call##*:}
    cp "$work/old/57.hy3" "$work/old/57tp.csv" "$out/"
    set +e
    { (strace -f -qq -o /dev/null -e trace="$name" -e inject="$name:signal=KILL:when=$when" "${new[@]}") >/dev/null 2>&1; } 2>/dev/null
    set -e
    for f in 57.hy3 57tp.csv; do
        same "$out/$f" "$work/old/$f" || same "$out/$f" "$work/new/$f" || fail "killed at $call: $f is cut"
    done
    [ "$(temporaries "$out")" -gt 0 ] || fail "killed at $call: no temporary left (was the kill at the right call?)"
    # A fare file with the other run's announcement file: check says they may not belong together.
    if same "$out/57.hy3" "$work/new/57.hy3" && same "$out/57tp.csv" "$work/old/57tp.csv"; then
        run "check-after-$call" 1 "$tool" check "$out/57.hy3"
        grep -q 'may not belong together' "$work/check-after-$call.out" ||
            fail "check after the kill at $call: $(cat "$work/check-after-$call.out")"
        mixed=$((${mixed:-0} + 1))
    fi
    run "after-$call" 0 "${new[@]}"
    [ "$(temporaries "$out")" = 0 ] || fail "after the kill at $call: the next run left temporaries"
    same "$out/57.hy3" "$work/new/57.hy3" && same "$out/57tp.csv" "$work/new/57tp.csv" ||
        fail "after the kill at $call: the next run did not write both files"
done

[ "${mixed:-0}" -gt 0 ] || fail "no kill left a mixed pair to check"

if [ "$failures" = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; exit 1; fi
