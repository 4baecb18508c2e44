#pragma once
#include "devices/platform/Companion.h"
#include <QByteArray>
#include <QHash>
#include <QString>

namespace mirax {

// The companion entries on Qt dialogs and our own plug-in host.
class QtCompanion : public Companion {
  public:
    qint32 Call_dlg100(QWidget* owner, qint16 keta, qint16& zeroMode, qint16& shift,
                       qint16& fillZero) override;
    qint32 Call_dlg110(QWidget* owner, qint32 mode, const QString& text) override;
    qint32 Call_dlg111(QWidget* owner, SystemTime& date) override;
    qint32 Kz3ChooseColor(QWidget* owner, quint32& colorref, quint32* customColors17) override;
    QString Kz3FileDlg(QWidget* owner, qint32 flags, const QList<FileFilter>& filter,
                       const QString& initialDir, const QString& title) override;
    QString Kz3FolderDlg(QWidget* owner, const QString& prompt) override;
    QString GetOsInfo() override;
    qint32 LenB_ASCII(const QString& text) override;
    QString MidB_ASCII(const QString& text, qint32 position, qint32 count) override;
    qint32 KZ4_GetPlgInfo(const QString& path, PlgInfo* info) override;
    qint32 KZ4_SetPlgComment(const QString& path, QPlainTextEdit* commentBox) override;
    qint32 KZ4_SetCorpAddList(const QString& path, QComboBox* companyList) override;
    qint32 KZ4_DrawSeiriken(const QString& path, QPainter* painter, QByteArray& stopName, QByteArray& date,
                            const QString& time, qint32 route, qint16 ticketNumber, qint16 position,
                            qint16 companyIndex) override;
    QString lastPluginRefusal() const override { return m_lastRefusal; }

  private:
    QString m_lastRefusal;
    const QByteArray& bytesOf(const QString& text);
    // The last text measured or cut, and its bytes.
    QString m_midBText;
    QByteArray m_midBBytes;
    // The text of each byte pair (or single byte) cut so far, by length and bytes.
    QHash<quint32, QString> m_decodedPairs;
};

// Makes a QtCompanion the default companion of the process.
void installQtCompanion();

} // namespace mirax
