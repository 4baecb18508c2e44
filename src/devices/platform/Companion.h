#pragma once
// The companion entries: dialogs, pickers, the OS query, byte-wise CP932
// helpers and the ticket plug-in bridge. The program talks to them only
// through this interface; QtCompanion is the real one, tests script their own.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "core/formats/PlgInfo.h"

class QWidget;
class QPainter;
class QPlainTextEdit;
class QComboBox;

namespace mirax {

// An entry that failed as a call (missing, not available): the caller's handler reports it.
class CompanionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The Windows SYSTEMTIME layout: eight 16-bit fields.
struct SystemTime {
    qint16 wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0, wHour = 0, wMinute = 0, wSecond = 0,
           wMilliseconds = 0;
};
static_assert(sizeof(SystemTime) == 16, "SystemTime is 16 bytes");

// One description/pattern pair of a file picker's filter.
struct FileFilter {
    QString description;
    QString pattern;
};

class Companion {
  public:
    virtual ~Companion() = default;

    // Digit settings dialog: 1 when the user confirmed. The three values are in/out.
    virtual qint32 Call_dlg100(QWidget* owner, qint16 keta, qint16& zeroMode, qint16& shift,
                               qint16& fillZero) = 0;
    // Version dialog showing `text`; returns when closed.
    virtual qint32 Call_dlg110(QWidget* owner, qint32 mode, const QString& text) = 0;
    // Date picker: non-zero when a date was chosen (year, month, day filled).
    virtual qint32 Call_dlg111(QWidget* owner, SystemTime& date) = 0;
    // Colour picker over a 17-entry custom colour table, updated in place.
    virtual qint32 Kz3ChooseColor(QWidget* owner, quint32& colorref, quint32* customColors17) = 0;
    // File picker: the chosen full path, empty when cancelled.
    virtual QString Kz3FileDlg(QWidget* owner, qint32 flags, const QList<FileFilter>& filter,
                               const QString& initialDir, const QString& title) = 0;
    // Folder picker: the chosen folder, empty when cancelled.
    virtual QString Kz3FolderDlg(QWidget* owner, const QString& prompt) = 0;
    // The running system's name.
    virtual QString GetOsInfo() = 0;
    // Byte length of `text` in CP932.
    virtual qint32 LenB_ASCII(const QString& text) = 0;
    // `count` CP932 bytes from the 1-based `position`; empty past the end.
    virtual QString MidB_ASCII(const QString& text, qint32 position, qint32 count) = 0;

    // Ticket plug-in bridge.
    virtual qint32 KZ4_GetPlgInfo(const QString& path, PlgInfo* info) = 0;
    // Why the last KZ4_GetPlgInfo refused its file (the line and the rule broken); empty when
    // it took the file in, or when the host does not say.
    virtual QString lastPluginRefusal() const { return {}; }
    virtual qint32 KZ4_SetPlgComment(const QString& path, QPlainTextEdit* commentBox) = 0;
    virtual qint32 KZ4_SetCorpAddList(const QString& path, QComboBox* companyList) = 0;
    // Draws the ticket with `painter`; `stopName` and `date` are writable buffers (CP932 bytes).
    virtual qint32 KZ4_DrawSeiriken(const QString& path, QPainter* painter, QByteArray& stopName,
                                    QByteArray& date, const QString& time, qint32 route, qint16 ticketNumber,
                                    qint16 position, qint16 companyIndex) = 0;
};

} // namespace mirax
