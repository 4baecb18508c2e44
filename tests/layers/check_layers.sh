#!/bin/bash
# Checks the layering of the sources: an include goes down a layer or stays in its own
# (core < devices < ui < app), and the core includes no Qt Gui or Widgets header.
# usage: check_layers.sh SRC_DIR QT_HEADERS_DIR
# Prints every include that breaks a rule and fails when there is one.
set -u
src=$1
qt=$2
rank() {
    case $1 in
    core) echo 0 ;;
    devices) echo 1 ;;
    ui) echo 2 ;;
    app) echo 3 ;;
    *) echo -1 ;;
    esac
}
[ -d "$qt/QtCore" ] || { echo "no Qt headers in $qt" >&2; exit 2; }
faults=0
while IFS= read -r -d '' file; do
    rel=${file#"$src"/}
    layer=${rel%%/*}
    own=$(rank "$layer")
    [ "$own" -ge 0 ] || continue
    while IFS=: read -r line text; do
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z]+)/ ]]; then
            target=${BASH_REMATCH[1]}
            other=$(rank "$target")
            if [ "$other" -gt "$own" ]; then
                echo "$rel:$line: $layer includes $target, a layer above it:$text"
                faults=$((faults + 1))
            fi
        elif [ "$layer" = core ] && [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([A-Za-z0-9_]+)(/([A-Za-z0-9_.]+))?\> ]]; then
            module=${BASH_REMATCH[1]}
            header=${BASH_REMATCH[3]}
            gui=0
            if [ -n "$header" ]; then
                [[ $module == QtGui || $module == QtWidgets ]] && gui=1
            elif [ ! -e "$qt/QtCore/$module" ] && { [ -e "$qt/QtGui/$module" ] || [ -e "$qt/QtWidgets/$module" ]; }; then
                gui=1
            fi
            if [ "$gui" = 1 ]; then
                echo "$rel:$line: the core includes a Qt Gui or Widgets header:$text"
                faults=$((faults + 1))
            fi
        fi
    done < <(grep -n '#[[:space:]]*include' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
if [ "$faults" -gt 0 ]; then
    echo "$faults include(s) break the layering"
    exit 1
fi
echo "layering holds"
