#pragma once
// The companion with scripted pickers: each call is recorded and answered from
// the test's script; every other entry stays the real one.
#include <QList>
#include <functional>
#include <optional>

#include "devices/platform/Services.h"
#include "ui/companion/QtCompanion.h"

namespace mirax::test {

class ScriptedPickers : public QtCompanion {
  public:
    ScriptedPickers() { setCompanion(this); }
    ~ScriptedPickers() override { setCompanion(nullptr); }

    struct FileCall {
        QWidget* owner;
        qint32 flags;
        QList<FileFilter> filter;
        QString initialDir;
        QString title;
    };

    // Colour: the chosen colour, or none for a cancel; `editCustom` may change the table.
    std::optional<quint32> colorAnswer;
    std::function<void(quint32*)> editCustom;
    QList<quint32> colorsIn;
    QList<QList<quint32>> customSeen;
    quint32* customPointer = nullptr;
    // File and folder: the path handed back (empty for a cancel).
    QString fileAnswer;
    QList<FileCall> fileCalls;
    QString folderAnswer;
    QList<QString> prompts;
    // Any picker fails as a call when set.
    bool fail = false;

    qint32 Kz3ChooseColor(QWidget*, quint32& colorref, quint32* custom) override {
        if (fail) throw CompanionError("Kz3ChooseColor: failed");
        colorsIn.append(colorref);
        customSeen.append(QList<quint32>(custom, custom + 17));
        customPointer = custom;
        if (editCustom) editCustom(custom);
        if (!colorAnswer) return 0;
        colorref = *colorAnswer;
        return 1;
    }
    QString Kz3FileDlg(QWidget* owner, qint32 flags, const QList<FileFilter>& filter,
                       const QString& initialDir, const QString& title) override {
        if (fail) throw CompanionError("Kz3FileDlg: failed");
        fileCalls.append({owner, flags, filter, initialDir, title});
        return fileAnswer;
    }
    QString Kz3FolderDlg(QWidget*, const QString& prompt) override {
        if (fail) throw CompanionError("Kz3FolderDlg: failed");
        prompts.append(prompt);
        return folderAnswer;
    }
};

} // namespace mirax::test
