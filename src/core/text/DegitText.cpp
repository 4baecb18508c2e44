#include "core/text/DegitText.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <vector>

namespace mirax {
namespace {

// The value after it has been classified once; texts that read as numbers
// keep their text so that long whole numbers are filled digit for digit.
struct Shaped {
    enum class Kind { Empty, Number, NumericText, Text } kind = Kind::Empty;
    double number = 0;    // Number and NumericText
    bool integer = false; // Number: held as an integer type
    qint64 whole = 0;     // Number with integer
    QString text;         // NumericText and Text
};

bool isIntegerType(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int typeId) {
    return typeId == QMetaType::Double || typeId == QMetaType::Float || typeId == QMetaType::ULongLong;
}

// A decimal number with optional sign, fraction and exponent, spaces around it allowed.
const QRegularExpression& numericPattern() {
    static const QRegularExpression re(
        QStringLiteral("^[ \\t]*[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?[ \\t]*$"));
    return re;
}

Shaped classify(const QVariant& value) {
    Shaped s;
    if (!value.isValid()) return s;
    const int type = value.metaType().id();
    if (isIntegerType(type)) {
        s.kind = Shaped::Kind::Number;
        s.integer = true;
        s.whole = value.toLongLong();
        s.number = static_cast<double>(s.whole);
        return s;
    }
    if (isFloatType(type)) {
        const double d = value.toDouble();
        if (!std::isfinite(d)) return s; // no digits to show
        s.kind = Shaped::Kind::Number;
        s.number = d == 0 ? 0.0 : d;
        return s;
    }
    s.text = value.toString();
    if (s.text.isEmpty()) return s;
    if (numericPattern().match(s.text).hasMatch()) {
        bool ok = false;
        const double d = QLocale::c().toDouble(s.text.trimmed(), &ok);
        if (ok && std::isfinite(d)) {
            s.kind = Shaped::Kind::NumericText;
            s.number = d == 0 ? 0.0 : d;
            return s;
        }
    }
    s.kind = Shaped::Kind::Text;
    return s;
}

Shaped numberZero() {
    Shaped s;
    s.kind = Shaped::Kind::Number;
    s.integer = true;
    return s;
}

bool isNumeric(const Shaped& s) {
    return s.kind == Shaped::Kind::Number || s.kind == Shaped::Kind::NumericText;
}

// Whole-number digits of a plain integer text ("-0012" -> sign '-', digits "12"), or false.
bool plainIntegerDigits(const QString& text, bool* negative, QString* digits) {
    QString t = text.trimmed();
    *negative = false;
    if (!t.isEmpty() && (t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-'))) {
        *negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    qsizetype first = 0;
    while (first < t.size() - 1 && t.at(first) == QLatin1Char('0'))
        ++first;
    *digits = t.mid(first);
    if (*digits == QLatin1String("0")) *negative = false;
    return true;
}

QString padded(bool negative, const QString& digits, int width) {
    QString out;
    if (negative) out += QLatin1Char('-');
    if (digits.size() < width) out += QString(width - digits.size(), QLatin1Char('0'));
    out += digits;
    return out;
}

// Whole number with at least `width` digits; fractions round half away from zero.
QString zeroFilled(const Shaped& s, int width) {
    bool negative = false;
    QString digits;
    if (s.kind == Shaped::Kind::Number && s.integer) {
        negative = s.whole < 0;
        digits = QString::number(s.whole).remove(QLatin1Char('-'));
    } else if (s.kind == Shaped::Kind::NumericText && plainIntegerDigits(s.text, &negative, &digits)) {
        // kept digit for digit
    } else {
        const double rounded = std::round(s.number);
        negative = rounded < 0;
        digits = QLocale::c().toString(std::fabs(rounded), 'f', 0);
        if (rounded == 0) negative = false;
    }
    return padded(negative, digits, width);
}

// A board shows the same few hundred fares step after step: their texts are made once.
QString wholeNumberText(qint64 whole) {
    constexpr qint64 kLowest = -1, kHighest = 9999;
    if (whole < kLowest || whole > kHighest) return QString::number(whole);
    thread_local std::vector<QString> made(static_cast<size_t>(kHighest - kLowest + 1));
    QString& text = made[static_cast<size_t>(whole - kLowest)];
    if (text.isNull()) text = QString::number(whole);
    return text;
}

QString textOf(const Shaped& s) {
    switch (s.kind) {
    case Shaped::Kind::Empty:
        return {};
    case Shaped::Kind::Number:
        return s.integer ? wholeNumberText(s.whole) : degitNumberText(s.number);
    case Shaped::Kind::NumericText:
    case Shaped::Kind::Text:
        return s.text;
    }
    return {};
}

} // namespace

QString degitNumberText(double number) {
    if (!std::isfinite(number)) return {};
    if (number == 0) return QStringLiteral("0");
    // Fifteen significant digits, as a double prints, then written out without an exponent.
    const double rounded = QLocale::c().toDouble(QLocale::c().toString(number, 'g', 15));
    return QLocale::c().toString(rounded, 'f', QLocale::FloatingPointShortest);
}

QString shapeDegitText(const QVariant& value, qint16 zeroMode, qint16 fillZero, qint16 shift, qint16 keta) {
    Shaped v = classify(value);
    const bool zero = isNumeric(v) && v.number == 0;
    const bool minusOne = isNumeric(v) && v.number == -1;
    const bool empty = v.kind == Shaped::Kind::Empty;

    switch (zeroMode) {
    case 0:
        if (zero || empty) v = Shaped{};
        break;
    case 1:
        if (zero || empty) v = numberZero();
        break;
    case 2:
        if (minusOne)
            v = numberZero();
        else if (zero)
            v = Shaped{};
        break;
    case 3:
        if (minusOne || zero || empty) v = numberZero();
        break;
    default:
        break;
    }

    QString text = (isNumeric(v) && fillZero > 0) ? zeroFilled(v, fillZero) : textOf(v);
    if (keta <= 0) return {};
    // More spaces than digits would only push everything out of the window.
    if (shift >= 1) text += QString(qMin<int>(shift, keta), QLatin1Char(' '));
    return text.size() > keta ? text.right(keta) : text;
}

} // namespace mirax
