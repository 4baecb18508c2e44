#!/bin/bash
# The private-controls check itself: a small tree whose window classes hold their controls
# privately passes; public controls of each kind are refused, each named.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/src/{devices,ui}
cat >"$work/src/devices/Face.h" <<'H'
class Face : public QWidget {
    Q_OBJECT
  public:
    explicit Face(QWidget* parent = nullptr);
    QLabel* caption() const; // an accessor, no member
    static constexpr const char* kName = "face";
    struct Part {
        QLabel* label = nullptr; // a plain struct's member, no window's
    };

  signals:
    void changed(QWidget* from);

  private:
    QLabel* m_caption = nullptr;
};
struct Plain {
    QWidget* owner = nullptr; // not a window class
};
H
cat >"$work/src/ui/Window.h" <<'H'
class Window : public QDialog {
    Q_OBJECT
  public:
    Window();

  private:
    QPushButton* okButton = nullptr;
    QPointer<QLabel> title;
};
H
fail() {
    echo "FAIL: $*"
    exit 1
}
out=$(python3 "$here/check_controls.py" "$work/src") || fail "a sound tree was refused: $out"

cat >>"$work/src/ui/Window.h" <<'H'
class Board : public Face {
  public:
    Face* Degit[31] = {};
    QPointer<QLabel> lblSeiriNum;

  private:
    QTimer* m_timer = nullptr;
};
struct Pane : QWidget {
    QPushButton* copyButton = nullptr;
};
H
sed -i 's/^  private:$/  public:/' "$work/src/ui/Window.h"
if out=$(python3 "$here/check_controls.py" "$work/src"); then fail "a tree with public controls passed: $out"; fi
for fault in 'ui/Window.h:7: Window has a public control: QPushButton* okButton' \
    'ui/Window.h:8: Window has a public control: QPointer<QLabel> title' \
    'ui/Window.h:12: Board has a public control: Face* Degit[31]' \
    'ui/Window.h:13: Board has a public control: QPointer<QLabel> lblSeiriNum' \
    'ui/Window.h:16: Board has a public control: QTimer* m_timer' \
    'ui/Window.h:19: Pane has a public control: QPushButton* copyButton' \
    '6 public control(s) in window classes'; do
    grep -qF "$fault" <<<"$out" || fail "not reported: $fault; got: $out"
done
grep -q 'devices/Face.h' <<<"$out" && fail "a private member or accessor was reported: $out"
echo "the check refuses each public control"
