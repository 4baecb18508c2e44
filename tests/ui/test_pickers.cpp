/*
 * Opens the real modal pickers of QtCompanion, for colours, files, folders and dates, and checks
 * both what they return and what they write back to the caller. A picker call returns only once
 * its dialog is closed, so a test first arms answerModal, whose timer then fires inside the
 * dialog's own event loop, works the controls by object name and closes it. Results captured by
 * reference are filled while the call runs, which is why the comparisons come after it.
 */
#include <QtTest>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "TestMain.h"
#include "ui/companion/QtCompanion.h"

using namespace mirax;

namespace {

// Acts on the next modal dialog once it is up.
void answerModal(std::function<void(QDialog*)> act) {
    // Polls, because the dialog does not exist yet when this function returns.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // Shared, so the count outlives this function and can be raised from a lambda that is not
    // mutable.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The first 399 empty ticks wait; the 400th, after about two seconds, falls through
        // without a dialog and ends the timer.
        if (!dialog && ++*tries < 400) return;
        // Stopped before acting, so that no second tick answers the same dialog; deleteLater
        // because the timer is still emitting its signal here.
        timer->stop();
        timer->deleteLater();
        if (dialog) act(dialog);
    });
    timer->start();
}

template <typename T> T* find(QWidget* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    // Aborts the program, as callers use the pointer unchecked.
    if (!w) qFatal("no %s", qPrintable(name));
    return w;
}

void click(QWidget* root, const QString& name) {
    find<QPushButton>(root, name)->click();
}

} // namespace

class TestPickers : public QObject {
    Q_OBJECT
    QtCompanion companion;

  private slots:
    void colourPickerShowsAndUpdatesTheCustomTable() {
        quint32 table[17];
        for (int i = 0; i < 17; ++i)
            table[i] = 0x00100000u + quint32(i);
        // Red is the lowest byte: 0x11 red, 0x22 green, 0x33 blue.
        quint32 color = 0x00332211;
        QList<quint32> shown;
        QList<int> parts;
        answerModal([&](QDialog* d) {
            for (int i = 0; i < 17; ++i)
                shown << find<QPushButton>(d, QStringLiteral("custom(%1)").arg(i))
                             ->property("colorref")
                             .toUInt();
            for (const char* p : {"red", "green", "blue"})
                parts << find<QSpinBox>(d, QLatin1String(p))->value();
            // Pick a new colour and keep it in the first custom slot, then another from the basic ones.
            find<QSpinBox>(d, QStringLiteral("red"))->setValue(0x0A);
            find<QSpinBox>(d, QStringLiteral("green"))->setValue(0x0B);
            find<QSpinBox>(d, QStringLiteral("blue"))->setValue(0x0C);
            click(d, QStringLiteral("addCustom"));
            click(d, QStringLiteral("custom(16)"));
            // Pressing a slot also makes it the target, so this add writes 0x00100010 back to slot
            // 16 and leaves slot 1 alone.
            click(d, QStringLiteral("addCustom"));
            // Makes the colour stored in slot 0 current again, so that ok returns it.
            click(d, QStringLiteral("custom(0)"));
            click(d, QStringLiteral("ok"));
        });
        QCOMPARE(companion.Kz3ChooseColor(nullptr, color, table), 1);
        QCOMPARE(shown.size(), 17);
        for (int i = 0; i < 17; ++i)
            QCOMPARE(shown[i], 0x00100000u + quint32(i));
        QCOMPARE(parts, (QList<int>{0x11, 0x22, 0x33}));
        QCOMPARE(color, 0x000C0B0Au);
        QCOMPARE(table[0], 0x000C0B0Au);
        QCOMPARE(table[16], 0x00100010u); // its own colour put back
        QCOMPARE(table[1], 0x00100001u);
    }

    void cancelledColourPickerChangesNothing() {
        quint32 table[17] = {};
        table[5] = 0x00ABCDEF;
        quint32 color = 0x00445566;
        answerModal([](QDialog* d) {
            click(d, QStringLiteral("basic(3)"));
            // Adds to the dialog's custom colours before cancelling; the caller's table must not
            // see it.
            click(d, QStringLiteral("addCustom"));
            click(d, QStringLiteral("cancel"));
        });
        QCOMPARE(companion.Kz3ChooseColor(nullptr, color, table), 0);
        QCOMPARE(color, 0x00445566u);
        QCOMPARE(table[0], 0u);
        QCOMPARE(table[5], 0x00ABCDEFu);
    }

    void filePickerShowsTheFilterAndTitle() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("CHIME.WAV"));
        // The temporary QFile closes at the end of the statement, leaving an empty file.
        QFile(file).open(QIODevice::WriteOnly);
        const QList<FileFilter> filter = {{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
                                          {QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3")}};
        QStringList types;
        QString title;
        answerModal([&](QDialog* d) {
            title = d->windowTitle();
            auto* fd = qobject_cast<QFileDialog*>(d);
            QComboBox* combo = find<QComboBox>(d, QStringLiteral("fileTypeCombo"));
            for (int i = 0; i < combo->count(); ++i)
                types << combo->itemText(i);
            fd->selectFile(file);
            // QFileDialog makes accept protected; through the QDialog pointer the virtual call
            // still reaches its version.
            d->accept();
        });
        QCOMPARE(companion.Kz3FileDlg(nullptr, 0, filter, QString(), QStringLiteral("サウンドの選択")), file);
        QCOMPARE(title, QStringLiteral("サウンドの選択"));
        QCOMPARE(types,
                 (QStringList{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("MP3サウンド(*.mp3)")}));

        answerModal([](QDialog* d) { d->reject(); });
        QCOMPARE(companion.Kz3FileDlg(nullptr, 0, filter, dir.path(), QStringLiteral("t")), QString());
    }

    void folderPickerShowsThePrompt() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("運賃")));
        const QString folder = dir.filePath(QStringLiteral("運賃"));
        QString title;
        answerModal([&](QDialog* d) {
            title = d->windowTitle();
            auto* fd = qobject_cast<QFileDialog*>(d);
            QCOMPARE(fd->fileMode(), QFileDialog::Directory);
            // Starts in the parent, so the result proves that the selected subfolder is returned
            // and not the directory shown.
            fd->setDirectory(dir.path());
            fd->selectFile(folder);
            d->accept();
        });
        QCOMPARE(companion.Kz3FolderDlg(nullptr, QStringLiteral("フォルダーを選択してください")), folder);
        QCOMPARE(title, QStringLiteral("フォルダーを選択してください"));

        answerModal([](QDialog* d) { d->reject(); });
        QCOMPARE(companion.Kz3FolderDlg(nullptr, QStringLiteral("p")), QString());
    }

    void datePickerReturnsYearMonthDay() {
        SystemTime date;
        answerModal([](QDialog* d) {
            find<QCalendarWidget>(d, QStringLiteral("calendar"))->setSelectedDate(QDate(2009, 1, 5));
            click(d, QStringLiteral("ok"));
        });
        QCOMPARE(companion.Call_dlg111(nullptr, date), 1);
        QCOMPARE(date.wYear, qint16(2009));
        QCOMPARE(date.wMonth, qint16(1));
        QCOMPARE(date.wDay, qint16(5));
        QCOMPARE(date.wDayOfWeek, qint16(1)); // a Monday

        // Starts with zeros, which must survive a cancel even though another day was selected
        // first.
        SystemTime untouched;
        answerModal([](QDialog* d) {
            find<QCalendarWidget>(d, QStringLiteral("calendar"))->setSelectedDate(QDate(2010, 2, 3));
            click(d, QStringLiteral("cancel"));
        });
        QCOMPARE(companion.Call_dlg111(nullptr, untouched), 0);
        QCOMPARE(untouched.wYear, qint16(0));
        QCOMPARE(untouched.wDay, qint16(0));
    }
};

MIRAX_TEST_MAIN(TestPickers)
#include "test_pickers.moc"
