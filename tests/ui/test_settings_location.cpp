#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "TestMain.h"
#include "app/CommandLine.h"
#include "core/platform/SettingsLocation.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "support/ScriptedPickers.h"
#include "ui/board/Form1.h"
#include "ui/options/frmOption.h"
#include "ui/options/mdlIniIoEx.h"

using namespace mirax;
using mirax::test::BoardFixture;

namespace {

void touch(const QString& path, const QByteArray& bytes = {}) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
}

// "@bin" stands for the program's folder, "@config" for the per-user configuration home,
// "@cwd" for the current folder.
QString expand(QString text, const QTemporaryDir& dir) {
    text.replace(QStringLiteral("@bin"), dir.filePath(QStringLiteral("bin")));
    text.replace(QStringLiteral("@config"), dir.filePath(QStringLiteral("config")));
    text.replace(QStringLiteral("@cwd"), dir.filePath(QStringLiteral("cwd")));
    return text;
}

} // namespace

class TestSettingsLocation : public QObject {
    Q_OBJECT
  private slots:
    void rule_data() {
        QTest::addColumn<QString>("program");      // file name in @bin
        QTest::addColumn<bool>("folderWritable");  // what the writability check answers for @bin
        QTest::addColumn<QString>("existingFile"); // a settings file already there, or empty
        QTest::addColumn<QString>("model");        // --model
        QTest::addColumn<QString>("settings");     // --settings
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expectedModel");
        QTest::addColumn<bool>("perUser");

        QTest::newRow("writable folder: beside") << "miraxboard" << true << ""
                                                 << ""
                                                 << ""
                                                 << "@bin/miraxboard.in4"
                                                 << "miraxboard" << false;
        QTest::newRow("read-only folder: per user") << "miraxboard" << false << ""
                                                    << ""
                                                    << ""
                                                    << "@config/miraxboard/miraxboard.in4"
                                                    << "miraxboard" << true;
        QTest::newRow("read-only folder with a file: beside")
            << "miraxboard" << false << "@bin/miraxboard.in4"
            << ""
            << ""
            << "@bin/miraxboard.in4"
            << "miraxboard" << false;
        QTest::newRow("read-only, a file of another model: per user")
            << "MX-3030" << false << "@bin/miraxboard.in4"
            << ""
            << ""
            << "@config/miraxboard/MX-3030.in4"
            << "MX-3030" << true;
        QTest::newRow("read-only, a folder named like the file: per user")
            << "miraxboard" << false << "@bin/miraxboard.in4/x"
            << ""
            << ""
            << "@config/miraxboard/miraxboard.in4"
            << "miraxboard" << true;
        QTest::newRow("a copy keeps its own name") << "MX-3030" << true << ""
                                                   << ""
                                                   << ""
                                                   << "@bin/MX-3030.in4"
                                                   << "MX-3030" << false;
        QTest::newRow("extension is not part of the name") << "MX-3030.exe" << true << ""
                                                           << ""
                                                           << ""
                                                           << "@bin/MX-3030.in4"
                                                           << "MX-3030" << false;
        QTest::newRow("--model beside") << "miraxboard" << true << ""
                                        << "MX-5000"
                                        << ""
                                        << "@bin/MX-5000.in4"
                                        << "MX-5000" << false;
        QTest::newRow("--model per user") << "miraxboard" << false << ""
                                          << "MX-5000"
                                          << ""
                                          << "@config/miraxboard/MX-5000.in4"
                                          << "MX-5000" << true;
        QTest::newRow("--model ignores the program's file") << "miraxboard" << false << "@bin/miraxboard.in4"
                                                            << "MX-5000"
                                                            << ""
                                                            << "@config/miraxboard/MX-5000.in4"
                                                            << "MX-5000" << true;
        QTest::newRow("--settings absolute") << "miraxboard" << true << "@bin/miraxboard.in4"
                                             << ""
                                             << "@cwd/my.in4"
                                             << "@cwd/my.in4"
                                             << "miraxboard" << false;
        QTest::newRow("--settings relative to the current folder") << "miraxboard" << false << ""
                                                                   << ""
                                                                   << "sub/../my.in4"
                                                                   << "@cwd/my.in4"
                                                                   << "miraxboard" << false;
        QTest::newRow("--settings with --model") << "miraxboard" << false << ""
                                                 << "MX-5000"
                                                 << "@cwd/my.in4"
                                                 << "@cwd/my.in4"
                                                 << "MX-5000" << false;
    }
    void rule() {
        QFETCH(QString, program);
        QFETCH(bool, folderWritable);
        QFETCH(QString, existingFile);
        QFETCH(QString, model);
        QFETCH(QString, settings);
        QFETCH(QString, path);
        QFETCH(QString, expectedModel);
        QFETCH(bool, perUser);

        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("bin/") + program));
        if (!existingFile.isEmpty()) touch(expand(existingFile, dir));
        SettingsQuery query;
        query.invokedPath = dir.filePath(QStringLiteral("bin/") + program);
        query.model = model;
        query.settingsFile = expand(settings, dir);
        query.configHome = dir.filePath(QStringLiteral("config"));
        query.currentDir = dir.filePath(QStringLiteral("cwd"));
        // Injected: root may write anywhere, so permission bits cannot stand in for it.
        QStringList asked;
        const SettingsLocation location = locateSettings(query, [&](const QString& folder) {
            asked.append(folder);
            return folderWritable;
        });
        QCOMPARE(location.path, expand(path, dir));
        QCOMPARE(location.model, expectedModel);
        QCOMPARE(location.perUser, perUser);
        if (!location.perUser && settings.isEmpty() && existingFile.isEmpty())
            QCOMPARE(asked, QStringList{dir.filePath(QStringLiteral("bin"))});
    }

    void realWritabilityCheck() {
        QTemporaryDir dir;
        QVERIFY(folderWritable(dir.path()));
        QVERIFY(!folderWritable(dir.filePath(QStringLiteral("missing"))));
    }

    // How the program finds the name it was started under.
    void invokedPath_data() {
        QTest::addColumn<QString>("argv0");
        QTest::addColumn<QString>("pathVariable");
        QTest::addColumn<QString>("expected");

        QTest::newRow("the program itself") << "@bin/real/miraxboard"
                                            << ""
                                            << "@bin/real/miraxboard";
        QTest::newRow("a symbolic link by path") << "@bin/links/MX-3030"
                                                 << ""
                                                 << "@bin/links/MX-3030";
        QTest::newRow("a symbolic link relative to the current folder") << "../bin/links/MX-3030"
                                                                        << ""
                                                                        << "@bin/links/MX-3030";
        QTest::newRow("a symbolic link found on PATH") << "MX-3030"
                                                       << "/nonexistent:@bin/links"
                                                       << "@bin/links/MX-3030";
        QTest::newRow("first match on PATH wins") << "MX-3030"
                                                  << "@bin/links:@bin/other"
                                                  << "@bin/links/MX-3030";
        QTest::newRow("not on PATH") << "MX-3030"
                                     << "/nonexistent"
                                     << "@bin/real/miraxboard";
        QTest::newRow("a name that leads elsewhere") << "MX-3030"
                                                     << "@bin/other"
                                                     << "@bin/real/miraxboard";
        QTest::newRow("a made-up name") << "@bin/links/nothing"
                                        << ""
                                        << "@bin/real/miraxboard";
        QTest::newRow("empty") << ""
                               << ""
                               << "@bin/real/miraxboard";
    }
    void invokedPath() {
        QFETCH(QString, argv0);
        QFETCH(QString, pathVariable);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("bin/real/miraxboard"));
        touch(real);
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin/links"))));
        QVERIFY(QFile::link(QStringLiteral("../real/miraxboard"),
                            dir.filePath(QStringLiteral("bin/links/MX-3030"))));
        // Another program of the same name elsewhere.
        touch(dir.filePath(QStringLiteral("bin/other/MX-3030")));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("cwd"))));
        QCOMPARE(invokedProgramPath(expand(argv0, dir), real, expand(pathVariable, dir),
                                    dir.filePath(QStringLiteral("cwd"))),
                 expand(expected, dir));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("model");

        QTest::newRow("nothing") << QStringList{} << true << ""
                                 << "";
        QTest::newRow("--settings") << QStringList{"--settings", "a.in4"} << true << "a.in4"
                                    << "";
        QTest::newRow("--settings=") << QStringList{"--settings=a b.in4"} << true << "a b.in4"
                                     << "";
        QTest::newRow("--model") << QStringList{"--model", "MX-3030"} << true << ""
                                 << "MX-3030";
        QTest::newRow("both") << QStringList{"--model=MX-3030", "--settings", "/x.in4"} << true << "/x.in4"
                              << "MX-3030";
        QTest::newRow("--settings without a file") << QStringList{"--settings"} << false << ""
                                                   << "";
        QTest::newRow("--settings empty") << QStringList{"--settings="} << false << ""
                                          << "";
        QTest::newRow("--model with a slash") << QStringList{"--model", "../x"} << false << ""
                                              << "";
        QTest::newRow("--model dot-dot") << QStringList{"--model", ".."} << false << ""
                                         << "";
        QTest::newRow("--model empty") << QStringList{"--model="} << false << ""
                                       << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << false << ""
                                        << "";
        QTest::newRow("stray argument") << QStringList{"route.hy3"} << false << ""
                                        << "";
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(QString, settings);
        QFETCH(QString, model);
        BoardCommandLine line;
        QCOMPARE(line.parse(QStringList{QStringLiteral("miraxboard")} + arguments), ok);
        QCOMPARE(line.error().isEmpty(), ok);
        if (!ok) return;
        QCOMPARE(line.settingsFile(), settings);
        QCOMPARE(line.model(), model);
        QVERIFY(!line.helpRequested());
    }

    void helpAndVersion() {
        BoardCommandLine line;
        QVERIFY(line.parse({QStringLiteral("miraxboard"), QStringLiteral("--help")}));
        QVERIFY(line.helpRequested());
        for (const char* option : {"--help", "--version", "--settings", "--model"})
            QVERIFY2(line.helpText().contains(QLatin1String(option)), option);
        QVERIFY(line.parse({QStringLiteral("miraxboard"), QStringLiteral("-v")}));
        QVERIFY(line.versionRequested());
        QVERIFY(BoardCommandLine::versionText().startsWith(QStringLiteral("miraxboard ")));
    }

    // The board carries the model from the command line: caption, sound aliases, the file.
    void boardUsesTheLocation() {
        BoardFixture f;
        const QString file = f.path(QStringLiteral("config/miraxboard/MX-5000.in4"));
        f.app->setModel(QStringLiteral("MX-5000"));
        f.app->setSettingsPath(file);
        f.start();
        QCOMPARE(f.app->form1->windowTitle(), QStringLiteral("ミラクスボード - 型番:MX-5000"));
        QCOMPARE(f.app->ini->settingsPath(), file);
        // The per-user folder does not exist yet: the first save makes it.
        test::control<QLineEdit>(f.app->option, "Text2(0)")->setText(QStringLiteral("/data/"));
        f.app->ini->SaveSettings();
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("miraxboard.in4"))));

        BoardFixture again;
        again.app->setSettingsPath(file);
        again.start();
        QCOMPARE(test::control<QLineEdit>(again.app->option, "Text2(0)")->text(), QStringLiteral("/data/"));
    }

    void firstStartOfAnInstalledCopyFindsTheExamples_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("expected");
        QTest::newRow("installed, first start") << true << false << "@examples/";
        QTest::newRow("installed, with a file") << true << true << "/mine/";
        QTest::newRow("build tree, first start") << false << false << "";
    }
    void firstStartOfAnInstalledCopyFindsTheExamples() {
        QFETCH(bool, installed);
        QFETCH(bool, fileExists);
        QFETCH(QString, expected);
        BoardFixture f;
        const QString examples = f.path(QStringLiteral("share/miraxboard/examples"));
        QVERIFY(QDir().mkpath(examples));
        if (fileExists) {
            BoardFixture earlier;
            earlier.app->setSettingsPath(f.path(QStringLiteral("miraxboard.in4")));
            earlier.start();
            test::control<QLineEdit>(earlier.app->option, "Text2(0)")->setText(QStringLiteral("/mine/"));
            test::control<QLineEdit>(earlier.app->option, "Text2(1)")->setText(QStringLiteral("/mine/"));
            earlier.app->ini->SaveSettings();
        }
        f.app->setSettingsPath(f.path(QStringLiteral("miraxboard.in4")));
        if (installed) f.app->setExamplesDir(examples);
        f.start();
        expected.replace(QStringLiteral("@examples"), examples);
        QCOMPARE(test::control<QLineEdit>(f.app->option, "Text2(0)")->text(), expected);
        QCOMPARE(test::control<QLineEdit>(f.app->option, "Text2(1)")->text(), expected);
        // Everything else keeps its first-start value.
        QVERIFY(test::control<QLineEdit>(f.app->option, "txtSelectSound(0)")->text().isEmpty());
    }

    // The sound pickers of an installed copy open in the sample sounds while the box is empty.
    void soundPickerStartsInTheInstalledSounds_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("expected");
        QTest::newRow("installed, empty") << true << ""
                                          << "@examples/sounds";
        QTest::newRow("installed, a sound chosen") << true << "/mine/a.wav"
                                                   << "";
        QTest::newRow("build tree") << false << ""
                                    << "";
    }
    void soundPickerStartsInTheInstalledSounds() {
        QFETCH(bool, installed);
        QFETCH(QString, sound);
        QFETCH(QString, expected);
        mirax::test::ScriptedPickers pickers;
        BoardFixture f;
        const QString examples = f.path(QStringLiteral("share/miraxboard/examples"));
        if (installed) f.app->setExamplesDir(examples);
        f.start();
        test::control<QLineEdit>(f.app->option, "txtSelectSound(7)")->setText(sound);
        test::control<QPushButton>(f.app->option, "cmdSelectSound(7)")->click();
        QCOMPARE(pickers.fileCalls.size(), 1);
        expected.replace(QStringLiteral("@examples"), examples);
        QCOMPARE(pickers.fileCalls.first().initialDir, expected);
    }
};

MIRAX_TEST_MAIN(TestSettingsLocation)
#include "test_settings_location.moc"
