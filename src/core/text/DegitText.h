#pragma once
// Which characters a digit window lights: the zero rule, zero filling, shift
// and the last Keta characters, as a pure function of the window's settings.
#include <QString>
#include <QVariant>

namespace mirax {

// `value`: an invalid QVariant is empty, a QString is a text, an integer or
// floating-point type is a number (anything else is taken as its text).
// The result holds at most `keta` characters; it is right-aligned over the
// unlit digits by the caller.
QString shapeDegitText(const QVariant& value, qint16 zeroMode, qint16 fillZero, qint16 shift, qint16 keta);

// A number in the plain decimal form the window shows (150, -1, 1.5): never an exponent.
QString degitNumberText(double number);

} // namespace mirax
