#pragma once
// Modal message boxes in one place, so tests can answer them and read what was shown.
#include <QList>
#include <QMessageBox>
#include <QString>

namespace mirax {

class MessageBox {
  public:
    enum class Icon { None, Information, Warning, Critical, Question };
    struct Shown {
        QString title;
        QString text;
        Icon icon;
        bool question;
        QString detail = {}; // the box's detailed text, shown on request
    };

    // An OK box; a `detail` goes into the box's detailed text.
    static void show(QWidget* parent, const QString& title, const QString& text, Icon icon = Icon::None,
                     const QString& detail = QString());
    // A Yes/No question: true for Yes.
    static bool askYesNo(QWidget* parent, const QString& title, const QString& text);
    // A Yes/No/Cancel question.
    enum class Choice { Yes, No, Cancel };
    static Choice askYesNoCancel(QWidget* parent, const QString& title, const QString& text);

    // Test mode: no box is shown; questions take the queued answers (No when none is queued).
    static void setTestMode(bool on);
    static void queueAnswer(bool yes);
    // Yes/No/Cancel questions take these (Cancel when none is queued).
    static void queueChoice(Choice choice);
    static const QList<Shown>& shown();
    static void clearShown();
};

} // namespace mirax
