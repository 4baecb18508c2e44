#pragma once
// A whole board with the route editor open, a recording speech engine, and the
// options' fare and broadcast folders in the fixture's own folder.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "core/formats/FareFile.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "support/FakeSpeechEngine.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/editor/RouteEditor.h"
#include "ui/options/frmOption.h"

namespace mirax::test {

struct EditorFixture : BoardFixture {
    QStringList speechLog;
    FakeSpeechEngine speech{&speechLog};
    QTimer scrollEnder; // a long name scrolls until the next one: end it as the next step would

    EditorFixture() {
        app->start(&audio, &speech);
        QDir(dir.path()).mkpath(QStringLiteral("fare"));
        QDir(dir.path()).mkpath(QStringLiteral("tape"));
        test::control<QLineEdit>(app->optionsDialog(), "Text2(0)")->setText(path(QStringLiteral("fare")));
        test::control<QLineEdit>(app->optionsDialog(), "Text2(1)")->setText(path(QStringLiteral("tape")));
        scrollEnder.setInterval(0);
        QObject::connect(&scrollEnder, &QTimer::timeout, [this] {
            if (test::control<ChimeiCtl_C2>(app->form1, "ChimeiCtl")->isScrolling())
                test::control<ChimeiCtl_C2>(app->form1, "ChimeiCtl")->stopScroll();
        });
        scrollEnder.start();
        app->openRouteEditor();
        QVERIFY(QTest::qWaitForWindowActive(app->routeEditor));
    }

    RouteEditor* editor() const { return app->routeEditor; }
    QString fare(const QString& name) const { return path(QStringLiteral("fare/") + name); }
    QString tape(const QString& name) const { return path(QStringLiteral("tape/") + name); }

    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // Key presses carrying each character (keyClicks takes Latin-1 only).
    static void typeText(QWidget* w, const QString& text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Clicks a cell and types into it as a user would, ending with Enter.
    static void typeInto(QAbstractItemView* view, int row, int column, const QString& text) {
        // A closed modal dialog may have left no window active.
        view->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view->window()));
        const QModelIndex index = view->model()->index(row, column);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        // The first key opens the cell's editor and goes into it; the rest are typed there.
        typeText(view, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY2(qobject_cast<QLineEdit*>(editor) && editor->parentWidget() == view->viewport(),
                 editor
                     ? qPrintable(editor->metaObject()->className() + QStringLiteral(" in ") +
                                  (editor->parentWidget() ? editor->parentWidget()->objectName() : QString()))
                     : "no focus");
        typeText(editor, text.mid(1));
        const QPointer<QWidget> open = editor;
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits and closes the editor from the event loop.
        QTRY_VERIFY(!open || !open->isVisible());
    }
};

} // namespace mirax::test
