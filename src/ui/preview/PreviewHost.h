#pragma once
// What the ticket preview needs of the running program: the ticket settings of the options,
// the loaded route, and the preview pane of the control panel (its picture box, the operator
// list and the ">>" toggle). The program implements it and hands it to the preview.
#include <QString>
#include <QtGlobal>

#include "core/formats/OptionsStore.h"

class QPoint;

namespace mirax {

class PictureBox;
struct RouteRecord;

class PreviewHost {
  public:
    virtual ~PreviewHost() = default;

    // False until the control panel and the options exist.
    virtual bool ready() const = 0;

    // The options' ticket page: the preview in use, the plug-in, the date printed.
    using TicketDate = OptionsStore::TicketDate;
    struct TicketSettings {
        bool previewOn = false;
        QString plugin;
        TicketDate date = TicketDate::Today;
        QString fixedDate;
    };
    virtual TicketSettings ticketSettings() const = 0;

    // The loaded route: its number as entered, the date it was set, and its record n
    // (nullptr outside the table). The plug-in may leave a new stop name in the record.
    virtual QString routeNumberText() const = 0;
    virtual QString routeSetDate() const = 0;
    virtual RouteRecord* record(qint16 n) = 0;

    // The pane: the operator chosen in its list, whether ">>" has opened it, its picture.
    virtual qint16 companyIndex() const = 0;
    virtual bool paneOpen() const = 0;
    virtual PictureBox& picture() = 0;
    // The panel's client width, and the toggle's caption and tool tip.
    virtual void showPane(int clientWidth, const QString& toggleCaption, const QString& toggleTip) = 0;
    // The copy menu, at `globalPos`.
    virtual void popupMenu(const QPoint& globalPos) = 0;
};

} // namespace mirax
