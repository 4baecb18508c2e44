#pragma once
// The ticket preview beside the control panel, drawn by the chosen plug-in.
#include <QByteArray>
#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace mirax {

class PreviewHost;

class SeirikenPreview {
  public:
    // `host` is not owned.
    explicit SeirikenPreview(PreviewHost& host);
    ~SeirikenPreview();

    // The preview step of the display of row n. While the pane is closed the drawing
    // waits, with everything it takes from this display, until the pane opens.
    void DrawPreview(qint16 n);
    // The ">>" toggle of the control panel.
    void Check4_Click();
    // A mouse-down on the preview: the right button opens the copy menu at `globalPos`.
    void picSeirikenPrev_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    // "コピー(&C)": the preview's picture onto the clipboard.
    void MnuHideCopy_Click();

    // The entered route digits read as a number, as the draw call takes them ("00123" is 123).
    static qint32 routeNumber(const QString& routeText);

  private:
    // What one display hands the plug-in.
    struct Ticket {
        qint16 n = 0;
        bool previewOn = false;
        QString plugin;
        QDateTime now;
        bool todayDate = false; // the date of `now`, else `date`
        QString date;
        qint32 route = 0;
        qint16 company = -1;
    };
    void draw(const Ticket& ticket);

    PreviewHost& m_host;
    std::optional<Ticket> m_waiting;
};

} // namespace mirax
