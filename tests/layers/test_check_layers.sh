#!/bin/bash
# The layering check itself: a small tree with one include of each kind that breaks a rule
# must be refused, each fault named; the same tree without them passes.
set -u
here=$(cd "$(dirname "$0")" && pwd)
qt=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/src/{core,devices,ui,app}
printf '#include <QString>\n#include <QtCore/QList>\n#include "core/b.h"\n' >"$work/src/core/a.cpp"
printf '#include "core/a.h"\n#include <QWidget>\n' >"$work/src/devices/d.cpp"
printf '#include "devices/d.h"\n#include "core/a.h"\n' >"$work/src/ui/w.cpp"
printf '#include "ui/w.h"\n#include "app/App.h"\n' >"$work/src/app/main.cpp"
fail() {
    echo "FAIL: $*"
    exit 1
}
out=$(bash "$here/check_layers.sh" "$work/src" "$qt") || fail "a sound tree was refused: $out"

printf '#include <QImage>\n' >>"$work/src/core/a.cpp"
printf '#include <QtWidgets/QLabel>\n' >>"$work/src/core/a.cpp"
printf '#include "ui/w.h"\n' >>"$work/src/core/a.cpp"
printf '#include "app/App.h"\n' >>"$work/src/devices/d.cpp"
printf '#include "app/App.h"\n' >>"$work/src/ui/w.cpp"
if out=$(bash "$here/check_layers.sh" "$work/src" "$qt"); then fail "a tree with upward includes passed: $out"; fi
for fault in 'core/a.cpp:4: the core includes a Qt Gui' 'core/a.cpp:5: the core includes a Qt Gui' \
    'core/a.cpp:6: core includes ui' 'devices/d.cpp:3: devices includes app' 'ui/w.cpp:3: ui includes app' \
    '5 include(s) break the layering'; do
    grep -qF "$fault" <<<"$out" || fail "not reported: $fault; got: $out"
done
echo "the check refuses each fault"
