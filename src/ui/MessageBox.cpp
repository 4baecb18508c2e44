/*
 * Shows modal message boxes, or answers them from queues in test mode. Each call first records
 * what it would show, in both modes, and only then decides whether to open a box. The mode, queues
 * and record are shared by the whole process and outlive a single test: switching the mode clears
 * none of them.
 */
#include "ui/MessageBox.h"

#include <QPushButton>

namespace mirax {
namespace {
bool g_testMode = false;
// Answers are used first in, first out: after queueing true and false, the first question gets
// true and the second false. The three-way questions use their own queue, so the two kinds do not
// consume each other's answers.
QList<bool> g_answers;
QList<MessageBox::Choice> g_choices;
QList<MessageBox::Shown> g_shown;

QMessageBox::Icon toQt(MessageBox::Icon icon) {
    switch (icon) {
    case MessageBox::Icon::Information:
        return QMessageBox::Information;
    case MessageBox::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBox::Icon::Critical:
        return QMessageBox::Critical;
    case MessageBox::Icon::Question:
        return QMessageBox::Question;
    case MessageBox::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void MessageBox::show(QWidget* parent, const QString& title, const QString& text, Icon icon,
                      const QString& detail) {
    g_shown.append({title, text, icon, false, detail});
    if (g_testMode) return;
    QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, parent);
    if (!detail.isEmpty()) box.setDetailedText(detail);
    box.exec();
}

bool MessageBox::askYesNo(QWidget* parent, const QString& title, const QString& text) {
    g_shown.append({title, text, Icon::Question, true});
    if (g_testMode) return g_answers.isEmpty() ? false : g_answers.takeFirst();
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Enter means Yes, while Escape or closing the box means No.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

MessageBox::Choice MessageBox::askYesNoCancel(QWidget* parent, const QString& title, const QString& text) {
    g_shown.append({title, text, Icon::Question, true});
    if (g_testMode) return g_choices.isEmpty() ? Choice::Cancel : g_choices.takeFirst();
    QMessageBox box(QMessageBox::Question, title, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Choice::Yes;
    case QMessageBox::No:
        return Choice::No;
    // Covers Cancel as well as Escape and closing the box.
    default:
        return Choice::Cancel;
    }
}

void MessageBox::setTestMode(bool on) {
    g_testMode = on;
}
void MessageBox::queueAnswer(bool yes) {
    g_answers.append(yes);
}
void MessageBox::queueChoice(Choice choice) {
    g_choices.append(choice);
}
// Returns the live list, not a copy: later boxes appear in it and clearShown empties it.
const QList<MessageBox::Shown>& MessageBox::shown() {
    return g_shown;
}
void MessageBox::clearShown() {
    g_shown.clear();
}

} // namespace mirax
