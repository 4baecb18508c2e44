#!/usr/bin/env bash
# The Debian package as Debian and a desktop judge it: lintian (no error, no warning, no
# hardening hint; the overrides are the package's own, each with its reason), the fields a
# machine without contrib can install, the hardened and stripped programs with their debug
# symbols beside them, the copyright file, and the menu entry and metainfo it ships.
# usage: package.sh DIR   (the folder scripts/package wrote the .deb and .changes into)
set -euo pipefail
dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

debs=("$dir"/miraxboard_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no miraxboard_*.deb in $dir"; exit 1; }
deb=${debs[0]}
dbgsym=$(ls "$dir"/miraxboard-dbgsym_*.deb "$dir"/miraxboard-dbgsym_*.ddeb 2>/dev/null | head -1 || true)
changes=$(ls "$dir"/miraxboard_*.changes 2>/dev/null | head -1 || true)

# lintian over everything that was built; info tags are shown so the hardening ones count.
set +e
lintian --fail-on error,warning --display-info --tag-display-limit 0 "${changes:-$deb}" >"$work/lintian.log" 2>&1
rc=$?
set -e
sed -i '/^running with root privileges/d' "$work/lintian.log"
tags=$(grep -E '^(E|W): ' "$work/lintian.log" || true)
[ -z "$tags" ] || fail "lintian: $tags"
# A failure without a tag is lintian's own.
[ "$rc" -eq 0 ] || [ -n "$tags" ] || fail "lintian did not run (exit status $rc)"
hints=$(grep -E '^I: [^ ]+ hardening-' "$work/lintian.log" || true)
[ -z "$hints" ] || fail "lintian: $hints"

field() { dpkg-deb -f "$deb" "$1"; }
names() { tr ',|' '\n\n' | sed 's/(.*)//; s/\[.*\]//; s/[[:space:]]//g' | grep -v '^$' || true; }

# Installable without contrib: every dependency is in main; speech and voice are only recommended.
voice=(open-jtalk open-jtalk-mecab-naist-jdic hts-voice-nitech-jp-atr503-m001)
depends=$(field Depends | names)
recommends=$(field Recommends | names)
for p in "${voice[@]}"; do
    grep -qx "$p" <<<"$depends" && fail "Depends names $p"
    grep -qx "$p" <<<"$recommends" || fail "Recommends does not name $p"
done
for p in fonts-ipafont-gothic fonts-ipafont-mincho timgm6mb-soundfont hicolor-icon-theme; do
    grep -qx "$p" <<<"$depends" || fail "Depends does not name $p"
done
# (A virtual package, such as an ABI name, is judged by the packages that provide it.)
section_of() {
    local s
    s=$(apt-cache show --no-all-versions "$1" 2>/dev/null | sed -n 's/^Section: //p' | head -1)
    if [ -z "$s" ]; then
        for provider in $(apt-cache showpkg "$1" 2>/dev/null | sed -n '/^Reverse Provides:/,$p' | tail -n +2 | awk '{print $1}'); do
            s=$(apt-cache show --no-all-versions "$provider" 2>/dev/null | sed -n 's/^Section: //p' | head -1)
            [ -n "$s" ] && break
        done
    fi
    echo "$s"
}
for p in $depends; do
    section=$(section_of "$p")
    [ -n "$section" ] || { fail "dependency $p is unknown to APT"; continue; }
    case $section in contrib/* | non-free/*) fail "dependency $p is in $section" ;; esac
done
maintainer=$(field Maintainer)
grep -qE '^[^<]+ <[^@ ]+@[^@ ]+\.[a-z]+>$' <<<"$maintainer" || fail "Maintainer '$maintainer'"
if grep -qiE 'localhost|example\.|invalid' <<<"$maintainer"; then fail "Maintainer '$maintainer' is no address"; fi
[ -z "$(field Homepage)" ] || fail "a Homepage the project does not have: $(field Homepage)"

dpkg-deb -x "$deb" "$work/root"
root=$work/root
doc=$root/usr/share/doc/miraxboard
[ -f "$doc/changelog.gz" ] || fail "no compressed changelog"
[ -f "$doc/copyright" ] || fail "no copyright file"
for page in miraxboard miraxboard-route; do
    [ -f "$root/usr/share/man/man1/$page.1.gz" ] || fail "no compressed manual page $page.1.gz"
done

# The copyright file is machine-readable and covers the sample feed under its own holder.
copyright=$doc/copyright
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
awk -v RS= '/^Files:/ && /examples\/57\.hy3/ && /Copyright: 2017 transitfeed/ && /License: Expat/' "$copyright" |
    grep -q . || fail "copyright does not cover examples/57.hy3 under transitfeed's copyright"
awk -v RS= '/^Files: \*/ && /The Mirax Board developers/ && /License: Expat/' "$copyright" | grep -q . ||
    fail "copyright does not cover the project's own files"
awk -v RS= '/^License: Expat\n/' "$copyright" | grep -q 'Permission is hereby granted' ||
    fail "copyright has no Expat licence text"

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
# Hardened, stripped programs; their debug symbols in the -dbgsym package, by build id.
[ -n "$dbgsym" ] || fail "no -dbgsym package"
[ -z "$dbgsym" ] || dpkg-deb -x "$dbgsym" "$work/dbg"
# (The network module the board opens at run time, in the program's own library folder, too.)
module=usr/lib/$multiarch/miraxboard/miraxboard-net.so
for path in usr/bin/miraxboard usr/bin/miraxboard-route "$module"; do
    p=$(basename "$path")
    bin=$root/$path
    if [ "$path" = "$module" ]; then
        [ -f "$bin" ] || { fail "no /$module"; continue; }
    else
        [ -x "$bin" ] || { fail "no /$path"; continue; }
    fi
    # (Read whole first: grep -q would end a pipe early.)
    header=$(readelf -h "$bin")
    dynamic=$(readelf -d "$bin")
    segments=$(readelf -lW "$bin")
    symbols=$(readelf -W --dyn-syms "$bin")
    sections=$(readelf -SW "$bin")
    grep -q 'Type: *DYN' <<<"$header" || fail "$p is not position-independent"
    [ "$path" = "$module" ] || grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "$p is not a PIE"
    if grep -q 'RPATH\|RUNPATH' <<<"$dynamic"; then fail "$p has a library search path"; fi
    grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || fail "$p is not bound at start (full RELRO)"
    grep -q GNU_RELRO <<<"$segments" || fail "$p has no RELRO segment"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$p has no stack protector"
    if grep -qE '\.debug_(info|line)' <<<"$sections"; then fail "$p is not stripped"; fi
    [ "$p" = miraxboard ] && ! grep -q '_chk@' <<<"$symbols" && fail "miraxboard is not fortified"
    # Every library the program names, linked or loaded at run time, comes with the package.
    for soname in $(strings -a "$bin" | grep -xE 'lib[A-Za-z0-9_+.-]*\.so\.[0-9]+' | sort -u); do
        owner=$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | head -1 | cut -d: -f1)
        [ -n "$owner" ] || { fail "$p names $soname, which no installed package holds"; continue; }
        grep -qx "$owner" <<<"$depends" || fail "$p loads $soname, but Depends does not name $owner"
    done
    id=$(readelf -n "$bin" | sed -n 's/.*Build ID: *//p')
    [ -n "$id" ] || { fail "$p has no build id"; continue; }
    [ -z "$dbgsym" ] || [ -f "$work/dbg/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] ||
        fail "no debug symbols of $p (build id $id) in $(basename "$dbgsym")"
done

# What the desktop reads from the package, as the validators see it.
desktop-file-validate "$root/usr/share/applications/org.miraxboard.MiraxBoard.desktop" >"$work/desktop.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/desktop.log")"
out=$(grep -v ': hint: ' "$work/desktop.log" || true)
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/org.miraxboard.MiraxBoard.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || fail "appstreamcli validate: $(cat "$work/appstream.log")"
shot=$root/usr/share/miraxboard/screenshots/board.png
[ -f "$shot" ] || fail "the screenshot is not shipped"

[ "$failed" -eq 0 ] || { sed 's/^/lintian: /' "$work/lintian.log"; exit 1; }
echo "1 passed, 0 failed"
