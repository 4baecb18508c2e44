#pragma once
// Texts of the ticket-number labels and of the board's error messages: what
// the labels show in each numbering style, and how failures are worded.
#include "core/platform/ErrorNumbers.h"
#include <QList>
#include <QString>
#include <QtGlobal>

namespace mirax {

// Every ASCII digit of `text` in its full-width form (U+FF10 ... U+FF19).
QString fullWidthDigits(const QString& text);

// A ticket number as a label shows it: decimal, at least two digits when
// `zeroPad`, in full-width digits.
QString seirikenNumberText(int number, bool zeroPad);

// The word label 1 shows in `style` (empty for the numbered styles and any
// value outside the list).
QString seirikenWord(qint16 style);

// What SeirikenNumSet writes, in the order it writes it.
struct SeirikenLabelPlan {
    // Label 1 keeps the numeral face; otherwise it takes the word face and `word`.
    bool label1Numeral = true;
    QString word;
    // (label index, text) pairs, written in this order; empty for an unknown style.
    QList<QPair<int, QString>> numbers;
};
SeirikenLabelPlan seirikenLabelPlan(qint16 style, bool zeroPad);

// The backlight handler's message for a run-time error number.
QString backlightErrorText(int errorNumber);
QString backlightErrorMessage(int errorNumber);

// SeirikenNumSet's message for an error and its description.
QString seirikenNumSetErrorMessage(int errorNumber, const QString& description);

} // namespace mirax
