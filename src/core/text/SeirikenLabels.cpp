/*
 * Builds the label texts for each numbering style and the wording of error messages. A plan is
 * only data: it says whether label 1 shows a numeral or a word, and lists the number texts by
 * label index. Digits in labels are full-width, while the error numbers in messages stay ASCII.
 */
#include "core/text/SeirikenLabels.h"

namespace mirax {

QString fullWidthDigits(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) c = QChar(0xFF10 + (c.unicode() - u'0'));
    return s;
}

QString seirikenNumberText(int number, bool zeroPad) {
    QString s = QString::number(number);
    // With padding 5 becomes 05, while 10 and above already have two digits.
    if (zeroPad && number >= 0 && s.size() < 2) s.prepend(QLatin1Char('0'));
    return fullWidthDigits(s);
}

QString seirikenWord(qint16 style) {
    switch (style) {
    case 2:
    case 3:
        return QStringLiteral("な し");
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        return {};
    }
}

SeirikenLabelPlan seirikenLabelPlan(qint16 style, bool zeroPad) {
    SeirikenLabelPlan plan;
    // Negative styles also count as numeral here, and leave with an empty word and no numbers.
    // Styles 10 and 11 take the word face with an empty word, yet still get numbers below.
    plan.label1Numeral = style < 2;
    if (!plan.label1Numeral) plan.word = seirikenWord(style);
    // Negative styles are huge when taken unsigned, so they write no numbers either.
    if (static_cast<quint16>(style) > 11) return plan;
    if (style == 0) {
        for (int k = 1; k <= 30; ++k)
            plan.numbers.append({k, seirikenNumberText(k, zeroPad)});
    } else if (style == 1) {
        // Numbers run one behind the label index: label 1 shows 0 and label 30 shows 29.
        for (int k = 0; k <= 29; ++k)
            plan.numbers.append({k + 1, seirikenNumberText(k, zeroPad)});
    } else {
        // Even styles start label 2 at 1, odd ones at 2.
        const int offset = style % 2 == 0 ? 0 : 1;
        // Label 1 is left out, as it holds the word. In style 2 labels 2 to 30 show 1 to 29; in
        // style 3 they show 2 to 30.
        for (int k = 1; k <= 29; ++k)
            plan.numbers.append({k + 1, seirikenNumberText(k + offset, zeroPad)});
    }
    return plan;
}

// Each text opens with a full-width space because backlightErrorMessage joins it directly to the
// number. An unlisted number gives an empty text, so that message then ends with the number.
QString backlightErrorText(int errorNumber) {
    switch (errorNumber) {
    case 7:
    case 28:
    case 51:
        return QStringLiteral(
            "　内部的なエラーです。ミナモ堂へ報告してください。エラー場所：frmCtl.Option4_Click()");
    case 53:
    case 75:
    case 76:
        return QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    case 57:
    case 68:
        return QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    case 481:
        return QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
    default:
        return {};
    }
}

QString backlightErrorMessage(int errorNumber) {
    return QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(errorNumber) +
           backlightErrorText(errorNumber);
}

QString seirikenNumSetErrorMessage(int errorNumber, const QString& description) {
    return QStringLiteral("エラーです！\r\n\r\nコード：") + QString::number(errorNumber) +
           QStringLiteral("\r\n\r\n内容：") + description +
           QStringLiteral("\r\n\r\nモジュール：IniIO-SeirikenNumSet( )");
}

} // namespace mirax
