/*
 * Checks which settings file the board uses, from the rule itself up to a running window. The rule
 * is tested as a function from a query (started path, model, explicit file, folders) to a
 * location, with the ownership check passed in. The real ownership checks, the search for the
 * started name and the command line are then tested apart. The last slots start whole boards,
 * giving them a settings path or an examples folder before start() and reading the result from the
 * options dialog. Tests with several cases take their rows from the slot of the same name ending
 * in _data.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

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

// Creates the missing parent folders, then the file, and adds the owner's execute bit so that the
// file can stand for a program too. A failed QVERIFY here only leaves this helper: the test is
// marked failed, but the calling slot runs on.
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
    // Every occurrence is replaced, so a PATH value such as "@bin/links:@bin/other" gets both
    // entries filled in. Text without a mark, such as "sub/../my.in4" or an empty string, comes
    // back unchanged.
    text.replace(QStringLiteral("@bin"), dir.filePath(QStringLiteral("bin")));
    text.replace(QStringLiteral("@config"), dir.filePath(QStringLiteral("config")));
    text.replace(QStringLiteral("@cwd"), dir.filePath(QStringLiteral("cwd")));
    return text;
}

} // namespace

class TestSettingsLocation : public QObject {
    Q_OBJECT
  private slots:
    // Each row sets up at most one file beside the program and names the one path expected from
    // it. The model and the path are separate results: the model is checked even where --settings
    // alone fixes the path.
    void rule_data() {
        QTest::addColumn<QString>("program");      // file name in @bin
        QTest::addColumn<QString>("existingFile"); // a file already there, or empty
        QTest::addColumn<bool>("own");             // what the check answers: this user's own, writable file
        QTest::addColumn<QString>("model");        // --model
        QTest::addColumn<QString>("settings");     // --settings
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expectedModel");
        QTest::addColumn<bool>("perUser");
        // A folder the user may write is no reason: only a file of the user's own, or the marker.
        QTest::newRow("nothing beside: per user") << "miraxboard"
                                                  << "" << false << ""
                                                  << ""
                                                  << "@config/miraxboard/miraxboard.in4"
                                                  << "miraxboard" << true;
        // The file exists and the check answers true, so it is used where it stands. The next row
        // keeps the same file and only turns the answer to false, which sends the path to the
        // configuration folder.
        QTest::newRow("the user's own file beside: beside") << "miraxboard"
                                                            << "@bin/miraxboard.in4" << true << ""
                                                            << ""
                                                            << "@bin/miraxboard.in4"
                                                            << "miraxboard" << false;
        QTest::newRow("another user's file beside: per user") << "miraxboard"
                                                              << "@bin/miraxboard.in4" << false << ""
                                                              << ""
                                                              << "@config/miraxboard/miraxboard.in4"
                                                              << "miraxboard" << true;
        // The check answers false here, yet the path stays in @bin: the marker decides by its
        // presence and needs no ownership. The settings file itself does not exist yet.
        QTest::newRow("the portable marker: beside") << "miraxboard"
                                                     << "@bin/miraxboard.portable" << false << ""
                                                     << ""
                                                     << "@bin/miraxboard.in4"
                                                     << "miraxboard" << false;
        // Creating the file "x" makes miraxboard.portable a folder, since touch() builds the
        // parents. The marker must be a plain file, so the name alone does not count.
        QTest::newRow("a folder named like the marker: per user")
            << "miraxboard"
            << "@bin/miraxboard.portable/x" << false << ""
            << ""
            << "@config/miraxboard/miraxboard.in4"
            << "miraxboard" << true;
        // The marker is looked up under the model's name. With the program MX-3030 only
        // MX-3030.portable would count, so miraxboard.portable changes nothing. The per-user
        // folder is still called miraxboard; just the file name follows the model.
        QTest::newRow("another model's marker: per user") << "MX-3030"
                                                          << "@bin/miraxboard.portable" << false << ""
                                                          << ""
                                                          << "@config/miraxboard/MX-3030.in4"
                                                          << "MX-3030" << true;
        QTest::newRow("a copy keeps its own name") << "MX-3030"
                                                   << "@bin/MX-3030.in4" << true << ""
                                                   << ""
                                                   << "@bin/MX-3030.in4"
                                                   << "MX-3030" << false;
        // "MX-3030.exe" gives the model MX-3030, so both the marker and the settings file are
        // looked for without ".exe".
        QTest::newRow("extension is not part of the name") << "MX-3030.exe"
                                                           << "@bin/MX-3030.portable" << false << ""
                                                           << ""
                                                           << "@bin/MX-3030.in4"
                                                           << "MX-3030" << false;
        // --model takes the place of the program's name in the whole rule: MX-5000.portable is the
        // marker that counts, although the program is miraxboard.
        QTest::newRow("--model beside") << "miraxboard"
                                        << "@bin/MX-5000.portable" << false << "MX-5000"
                                        << ""
                                        << "@bin/MX-5000.in4"
                                        << "MX-5000" << false;
        QTest::newRow("--model per user") << "miraxboard"
                                          << "" << false << "MX-5000"
                                          << ""
                                          << "@config/miraxboard/MX-5000.in4"
                                          << "MX-5000" << true;
        // The reverse of the row "--model beside": the marker belongs to the program's name, but
        // the model is MX-5000, so no marker matches and the file goes to the per-user folder.
        QTest::newRow("--model ignores the program's marker")
            << "miraxboard"
            << "@bin/miraxboard.portable" << false << "MX-5000"
            << ""
            << "@config/miraxboard/MX-5000.in4"
            << "MX-5000" << true;
        // An explicit file wins even over the user's own file beside the program, which exists in
        // this row. Such a location is not reported as per user.
        QTest::newRow("--settings absolute") << "miraxboard"
                                             << "@bin/miraxboard.in4" << true << ""
                                             << "@cwd/my.in4"
                                             << "@cwd/my.in4"
                                             << "miraxboard" << false;
        // The relative name is joined to the current folder and tidied as text: @cwd/sub/../my.in4
        // becomes @cwd/my.in4. Neither @cwd nor sub is created by the test, so the result may not
        // depend on their existing.
        QTest::newRow("--settings relative to the current folder") << "miraxboard"
                                                                   << "" << false << ""
                                                                   << "sub/../my.in4"
                                                                   << "@cwd/my.in4"
                                                                   << "miraxboard" << false;
        // --settings fixes the path and --model still fixes the model, so the file name my.in4 has
        // no influence on the model.
        QTest::newRow("--settings with --model") << "miraxboard"
                                                 << "" << false << "MX-5000"
                                                 << "@cwd/my.in4"
                                                 << "@cwd/my.in4"
                                                 << "MX-5000" << false;
        // An installed copy (<prefix>/bin beside <prefix>/share/miraxboard) never keeps its file beside
        // itself.
        QTest::newRow("installed copy, own file and marker: per user")
            << "miraxboard"
            << "@bin/miraxboard.portable" << true << ""
            << ""
            << "@config/miraxboard/miraxboard.in4"
            << "miraxboard" << true;
    }
    void rule() {
        QFETCH(QString, program);
        QFETCH(QString, existingFile);
        QFETCH(bool, own);
        QFETCH(QString, model);
        QFETCH(QString, settings);
        QFETCH(QString, path);
        QFETCH(QString, expectedModel);
        QFETCH(bool, perUser);

        QTemporaryDir dir;
        // The program file is made first, which also creates bin; the marker or settings file of
        // the row then goes beside it.
        touch(dir.filePath(QStringLiteral("bin/") + program));
        if (!existingFile.isEmpty()) touch(expand(existingFile, dir));
        // The row's name is part of the test: only a tag beginning with "installed" gets the
        // share/miraxboard folder next to bin. Renaming that row would drop the folder, and its
        // marker would then put the file beside the program.
        if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("installed")))
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("share/miraxboard"))));
        SettingsQuery query;
        query.invokedPath = dir.filePath(QStringLiteral("bin/") + program);
        query.model = model;
        query.settingsFile = expand(settings, dir);
        query.configHome = dir.filePath(QStringLiteral("config"));
        query.currentDir = dir.filePath(QStringLiteral("cwd"));
        // Injected: the tests run as root, who may write any file.
        const SettingsLocation location = locateSettings(query, [&](const QString&) { return own; });
        QCOMPARE(location.path, expand(path, dir));
        QCOMPARE(location.model, expectedModel);
        QCOMPARE(location.perUser, perUser);
    }

    // A program in the system's own prefixes never keeps its settings beside itself.
    void systemPrefixes_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("system");
        // Folders below a system prefix count, and so does the prefix itself, as "/usr" shows.
        for (const char* f : {"/usr/bin", "/usr/local/bin", "/usr/games", "/bin", "/sbin", "/opt/mirax/bin",
                              "/snap/bin", "/nix/store/x-miraxboard/bin", "/usr"})
            QTest::newRow(f) << QString::fromLatin1(f) << true;
        // Near misses: "/usrx" and "/optional" merely begin with the same letters as a prefix, and
        // "/tmp/x/usr/bin" holds one further down. A match must therefore cover whole path parts
        // and start at the root.
        for (const char* f : {"/home/user/bin", "/usrx/bin", "/srv/mirax", "/tmp/x/usr/bin", "/optional"})
            QTest::newRow(f) << QString::fromLatin1(f) << false;
    }
    void systemPrefixes() {
        QFETCH(QString, folder);
        QFETCH(bool, system);
        QCOMPARE(inSystemPrefix(folder), system);
        // For the other folders just the prefix test is checked; where their settings go is
        // covered by rule().
        if (!system) return;
        SettingsQuery query;
        query.invokedPath = folder + QStringLiteral("/miraxboard");
        query.configHome = QStringLiteral("/home/user/.config");
        // The check says yes to every file, which would speak for a place beside the program. A
        // per-user answer can thus come only from the system prefix.
        const SettingsLocation location = locateSettings(query, [](const QString&) { return true; });
        QVERIFY(location.perUser);
        QCOMPARE(location.path, QStringLiteral("/home/user/.config/miraxboard/miraxboard.in4"));
    }

    // Runs the ownership check on the real file system, which rule() replaces with a fixed answer.
    // A plain file of the user's own passes; a missing file and a folder do not.
    void realChecks() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("miraxboard.in4"));
        touch(file);
        QVERIFY(ownWritableFile(file));
        QVERIFY(!ownWritableFile(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!ownWritableFile(dir.path()));
        const QString link = dir.filePath(QStringLiteral("linked.in4"));
        QVERIFY(QFile::link(file, link));
        // The link leads to the very file accepted above, so the refusal is due to the link
        // itself. This has to run before the owner is changed below, or the refusal would prove
        // nothing about links.
        QVERIFY(!ownWritableFile(link));
        // Only root may give a file to another user, so this part is skipped for an ordinary
        // account. It comes last because the file no longer belongs to the running user
        // afterwards.
        if (::geteuid() == 0) {
            QVERIFY(::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
            QVERIFY(!ownWritableFile(file)); // root may write it, but it is another user's
        }
    }

    // Who else may put plug-ins beside the program.
    void writableByOthers_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("others");
        // What counts is the write bit of the group (020) or of everyone else (002). 0755 has
        // neither, 0775 has the first, 0757 the second, and 01777 has both; the sticky bit in
        // front does not excuse them.
        QTest::newRow("0755") << 0755 << false;
        QTest::newRow("0700") << 0700 << false;
        QTest::newRow("0775: the group") << 0775 << true;
        QTest::newRow("0757: everyone") << 0757 << true;
        QTest::newRow("1777: a shared temporary folder") << 01777 << true;
    }
    void writableByOthers() {
        QFETCH(int, mode);
        QFETCH(bool, others);
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.path());
        QVERIFY(::chmod(path.constData(), mode_t(mode)) == 0);
        // The mirax:: prefix is needed: this slot has the same name and would hide the function,
        // so an unqualified call would find the slot, which takes no arguments.
        QCOMPARE(mirax::writableByOthers(dir.path()), others);
        // Limited to the modes that give nobody else write access, so that the answer true can
        // come only from the foreign owner. Changing the owner needs root.
        if (::geteuid() == 0 && !others) {
            QVERIFY(::chown(path.constData(), 65534, 65534) == 0);
            QVERIFY(mirax::writableByOthers(dir.path())); // its owner is someone else
            QVERIFY(::chown(path.constData(), 0, 0) == 0);
        }
        // Puts the folder back to owner-only access before QTemporaryDir removes it at the end of
        // the row.
        QVERIFY(::chmod(path.constData(), 0700) == 0);
    }

    // How the program finds the name it was started under.
    void invokedPath_data() {
        QTest::addColumn<QString>("argv0");
        QTest::addColumn<QString>("pathVariable");
        QTest::addColumn<QString>("expected");

        // The program really running is @bin/real/miraxboard in every row. The expected answer is
        // either the link it was started through or, when the name leads nowhere useful, that real
        // path.
        QTest::newRow("the program itself") << "@bin/real/miraxboard"
                                            << ""
                                            << "@bin/real/miraxboard";
        QTest::newRow("a symbolic link by path") << "@bin/links/MX-3030"
                                                 << ""
                                                 << "@bin/links/MX-3030";
        // Resolved from @cwd: @cwd/../bin/links/MX-3030 is expected back in its tidied form,
        // without the "..".
        QTest::newRow("a symbolic link relative to the current folder") << "../bin/links/MX-3030"
                                                                        << ""
                                                                        << "@bin/links/MX-3030";
        // A bare name is searched for along PATH, and an entry that does not exist is passed over.
        QTest::newRow("a symbolic link found on PATH") << "MX-3030"
                                                       << "/nonexistent:@bin/links"
                                                       << "@bin/links/MX-3030";
        QTest::newRow("first match on PATH wins") << "MX-3030"
                                                  << "@bin/links:@bin/other"
                                                  << "@bin/links/MX-3030";
        QTest::newRow("not on PATH") << "MX-3030"
                                     << "/nonexistent"
                                     << "@bin/real/miraxboard";
        // @bin/other holds a file called MX-3030, but it is a different program from the one
        // running. Taking its path would pick the settings of the wrong copy, so the real path is
        // the answer.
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
        // The link's target is relative and is resolved from bin/links, the folder holding the
        // link, so it leads to bin/real/miraxboard. A search must follow it to see that both names
        // mean the same program.
        QVERIFY(QFile::link(QStringLiteral("../real/miraxboard"),
                            dir.filePath(QStringLiteral("bin/links/MX-3030"))));
        // Another program of the same name elsewhere.
        touch(dir.filePath(QStringLiteral("bin/other/MX-3030")));
        // The folder must exist, because the file system can follow a path such as
        // cwd/../bin/links only through a real cwd.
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
        // A missing value and an empty one are both errors, so an accepted --settings always comes
        // with a file name.
        QTest::newRow("--settings without a file") << QStringList{"--settings"} << false << ""
                                                   << "";
        QTest::newRow("--settings empty") << QStringList{"--settings="} << false << ""
                                          << "";
        // The model becomes part of a file name, so a value that could lead into another folder,
        // such as "../x" or "..", is refused, as is an empty one.
        QTest::newRow("--model with a slash") << QStringList{"--model", "../x"} << false << ""
                                              << "";
        QTest::newRow("--model dot-dot") << QStringList{"--model", ".."} << false << ""
                                         << "";
        QTest::newRow("--model empty") << QStringList{"--model="} << false << ""
                                       << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << false << ""
                                        << "";
        // The program takes options alone: a route file named on the command line is an error and
        // is not quietly ignored.
        QTest::newRow("stray argument") << QStringList{"route.hy3"} << false << ""
                                        << "";
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(QString, settings);
        QFETCH(QString, model);
        BoardCommandLine line;
        // The list starts with the program's name, as QCoreApplication::arguments() gives it, so
        // the options under test follow from the second entry on.
        QCOMPARE(line.parse(QStringList{QStringLiteral("miraxboard")} + arguments), ok);
        // The error text and the return value must agree: empty on success, filled on failure.
        QCOMPARE(line.error().isEmpty(), ok);
        // After a refused command line the values are not looked at, so the settings and model
        // columns of the failing rows carry no meaning.
        if (!ok) return;
        QCOMPARE(line.settingsFile(), settings);
        QCOMPARE(line.model(), model);
        QVERIFY(!line.helpRequested());
    }

    void helpAndVersion() {
        BoardCommandLine line;
        // Asking for help counts as a successful parse, not an error; the caller has to look at
        // helpRequested() afterwards. The same holds for the version, here through its short form
        // -v.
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
        // Model and path are set separately and before start(), since the caption and the first
        // reading of the settings are checked right after it.
        f.app->setModel(QStringLiteral("MX-5000"));
        f.app->setSettingsPath(file);
        f.start();
        QCOMPARE(f.app->form1->windowTitle(), QStringLiteral("ミラクスボード - 型番:MX-5000"));
        QCOMPARE(f.app->ini->settingsPath(), file);
        // The per-user folder does not exist yet: the first save makes it.
        test::control<QLineEdit>(f.app->optionsDialog(), "Text2(0)")->setText(QStringLiteral("/data/"));
        f.app->ini->SaveSettings();
        // A missing folder must be dealt with silently: the save may not show a message box. The
        // last check of this block makes sure that no second file appears under the fixture's own
        // folder.
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("miraxboard.in4"))));

        // A second board reads the saved file back. It gets only the path and no model, which
        // shows that the path alone decides what is read.
        BoardFixture again;
        again.app->setSettingsPath(file);
        again.start();
        QCOMPARE(test::control<QLineEdit>(again.app->optionsDialog(), "Text2(0)")->text(),
                 QStringLiteral("/data/"));
    }

    void firstStartOfAnInstalledCopyFindsTheExamples_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("expected");
        // The expected text ends in a slash after the examples folder. A saved file outranks the
        // examples, and without an examples folder the boxes start empty.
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
        // The folder exists in every row, even for the build tree. It is thus setExamplesDir(),
        // not the presence of the folder, that fills the boxes.
        QVERIFY(QDir().mkpath(examples));
        // An earlier board writes the file with "/mine/" in both boxes. It works in a fixture of
        // its own but saves to the path of f, and is gone before f starts.
        if (fileExists) {
            BoardFixture earlier;
            earlier.app->setSettingsPath(f.path(QStringLiteral("miraxboard.in4")));
            earlier.start();
            test::control<QLineEdit>(earlier.app->optionsDialog(), "Text2(0)")
                ->setText(QStringLiteral("/mine/"));
            test::control<QLineEdit>(earlier.app->optionsDialog(), "Text2(1)")
                ->setText(QStringLiteral("/mine/"));
            earlier.app->ini->SaveSettings();
        }
        f.app->setSettingsPath(f.path(QStringLiteral("miraxboard.in4")));
        if (installed) f.app->setExamplesDir(examples);
        f.start();
        // Filled in here because the folder is known only at run time; "/mine/" and the empty text
        // hold no mark and stay as they are.
        expected.replace(QStringLiteral("@examples"), examples);
        QCOMPARE(test::control<QLineEdit>(f.app->optionsDialog(), "Text2(0)")->text(), expected);
        QCOMPARE(test::control<QLineEdit>(f.app->optionsDialog(), "Text2(1)")->text(), expected);
        // Everything else keeps its first-start value.
        QVERIFY(test::control<QLineEdit>(f.app->optionsDialog(), "txtSelectSound(0)")->text().isEmpty());
    }

    // The sound pickers of an installed copy open in the sample sounds while the box is empty.
    void soundPickerStartsInTheInstalledSounds_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("expected");
        QTest::newRow("installed, empty") << true << ""
                                          << "@examples/sounds";
        // Once a sound is chosen the test expects no starting folder to be handed to the picker,
        // so the installed sounds do not override the user's choice.
        QTest::newRow("installed, a sound chosen") << true << "/mine/a.wav"
                                                   << "";
        QTest::newRow("build tree") << false << ""
                                    << "";
    }
    void soundPickerStartsInTheInstalledSounds() {
        QFETCH(bool, installed);
        QFETCH(QString, sound);
        QFETCH(QString, expected);
        // Has to exist before the button is clicked: it answers in place of a real file dialog and
        // records each call with its starting folder.
        mirax::test::ScriptedPickers pickers;
        BoardFixture f;
        const QString examples = f.path(QStringLiteral("share/miraxboard/examples"));
        if (installed) f.app->setExamplesDir(examples);
        f.start();
        // The button and the box with the same index belong together, so the text in box 7 decides
        // where the picker of button 7 opens.
        test::control<QLineEdit>(f.app->optionsDialog(), "txtSelectSound(7)")->setText(sound);
        test::control<QPushButton>(f.app->optionsDialog(), "cmdSelectSound(7)")->click();
        QCOMPARE(pickers.fileCalls.size(), 1);
        expected.replace(QStringLiteral("@examples"), examples);
        QCOMPARE(pickers.fileCalls.first().initialDir, expected);
    }
};

MIRAX_TEST_MAIN(TestSettingsLocation)
#include "test_settings_location.moc"
