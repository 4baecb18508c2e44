#!/usr/bin/env bash
# usage: install_tree.sh BUILD-DIR HAS-ROUTE-TOOL(0|1)
set -euo pipefail
build=$1
has_route=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; fail "cmake --install"; }
rm -f "$prefix.log"
cd "$prefix"

version=$(sed -n 's/^project(MiraxBoard VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
programs=(miraxboard)
[ "$has_route" = 1 ] && programs+=(miraxboard-route)
for p in "${programs[@]}"; do
    [ -x "bin/$p" ] || fail "bin/$p is not installed"
    [ -f "share/man/man1/$p.1" ] || fail "no manual page for $p"
    page=share/man/man1/$p.1
    # UTF-8 with the line that tells man so (the Japanese words), and renders without a warning.
    [ "$(head -1 "$page")" = "'\\\" -*- coding: UTF-8 -*-" ] || fail "$p.1 does not start with its coding line"
    iconv -f UTF-8 -t UTF-8 "$page" >/dev/null 2>&1 || fail "$p.1 is not UTF-8"
    out=$(preconv "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "$p.1 does not render"
    [ -z "$out" ] || fail "$p.1: $out"
    for section in SYNOPSIS OPTIONS "EXIT STATUS" FILES ENVIRONMENT; do
        grep -q "^\.SH \"\?$section\"\?\$" "$page" || fail "$p.1 has no $section section"
    done
    for variable in XDG_CONFIG_HOME XDG_STATE_HOME; do
        sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$page" | grep -q "$variable" || fail "$p.1: ENVIRONMENT does not name $variable"
    done
    # Every option the program's --help names is in its page.
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY "bin/$p" --help) || fail "$p --help failed"
    options=$(grep -oE -- '(^|[ ,[])--[a-z][a-z-]*' <<<"$help" | sed 's/^[ ,[]//' | sort -u)
    [ -n "$options" ] || fail "$p --help names no option"
    for option in $options; do
        grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" "$page" || fail "$p.1 does not document $option"
    done
    # --version answers without a display, with the project's version.
    [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "bin/$p" --version)" = "$p $version" ] || fail "bin/$p --version"
done
[ "$has_route" = 1 ] || [ ! -e share/man/man1/miraxboard-route.1 ] || fail "a manual page without its program"

# The command line without a display: help names every option; a wrong one is refused.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY bin/miraxboard --help) || fail "--help failed"
for option in --help --version --settings --model --edit-route; do
    grep -q -- "$option" <<<"$help" || fail "--help does not name $option"
done
for wrong in --bogus "--model=a/b" "--settings="; do
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY bin/miraxboard "$wrong" >/dev/null 2>&1
    rc=$?
    set -e
    [ $rc -eq 2 ] || fail "miraxboard $wrong exited with $rc, expected 2"
done

# The network module the board opens at run time, in a library folder of the program's own.
modules=$(find lib* -path '*/miraxboard/miraxboard-net.so' 2>/dev/null || true)
[ -n "$modules" ] || fail "the network module is not installed under lib*/miraxboard/"
[ -z "$(find bin -name '*.so')" ] || fail "a module installed beside the programs"

# The sample data, found beside the program as ../share/miraxboard/examples.
for f in 1.hy3 1tp.csv barcode.4SP sounds/routeset.wav sounds/key.wav sounds/step.wav sounds/announce.mp3; do
    [ -f "share/miraxboard/examples/$f" ] || fail "examples/$f is not installed"
done
cmp -s "$(dirname "$0")/../../examples/1.hy3" share/miraxboard/examples/1.hy3 || fail "examples/1.hy3 differs"
# Only data: the tools that made it stay in the source tree.
tools=$(find share/miraxboard \( -name tools -o -name '*.cpp' -o -name '*.h' -o -name 'CMakeLists.txt' \) -print)
[ -z "$tools" ] || fail "tools installed: $tools"

[ -f share/doc/miraxboard/README.md ] || fail "no README in share/doc/miraxboard"
for doc in "$(dirname "$0")"/../../docs/*.md; do
    [ -f "share/doc/miraxboard/$(basename "$doc")" ] || fail "docs/$(basename "$doc") is not installed"
done

# The menu entry starts an installed program and names an installed icon.
entry=share/applications/org.miraxboard.MiraxBoard.desktop
[ -f "$entry" ] || fail "no desktop entry"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "bin/$exec_program" ] || fail "Exec=$exec_program is not an installed program"
grep -q '^Name\[ja\]=ミラクスボード$' "$entry" || fail "no Japanese name"
grep -q '^Name=Mirax Board$' "$entry" || fail "no English name"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
for size in 16 22 24 32 48 64 128 256; do
    png="share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a ${size}x${size} PNG"
done
# The validators a distribution runs (scripts/install-deps installs them).
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
out=$(grep -v ': hint: ' <<<"$out" || true)
[ -z "$out" ] || fail "desktop-file-validate: $out"

metainfo=share/metainfo/org.miraxboard.MiraxBoard.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream metainfo"
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" ||
    fail "metainfo does not launch the desktop entry"
appstreamcli validate --no-net --strict "$metainfo" >"$prefix/validate.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$prefix/validate.log")"
# Its screenshot is the picture installed with the program, at the size it states.
shot_url=$(sed -n 's:.*<image type="source"[^>]*>\([^<]*\)</image>.*:\1:p' "$metainfo" | head -1)
shot=share/miraxboard/screenshots/$(basename "$shot_url")
[ -n "$shot_url" ] && [ -f "$shot" ] || fail "the metainfo's screenshot '$shot_url' is not installed"
size=$(sed -n 's:.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)".*:\1 x \2:p' "$metainfo" | head -1)
file "$shot" | grep -q "PNG image data, $size," || fail "$shot is not the ${size:-?} PNG the metainfo states"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo names no MIT licence"
cmp -s "$(dirname "$0")/../../LICENSE" share/doc/miraxboard/LICENSE || fail "LICENSE is not installed"

echo "1 passed, 0 failed"
