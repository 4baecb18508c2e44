/*
 * Turns a plug-in's integer record into Japanese text lines, one per ability. The four barcode
 * details are put between the stop-name, barcode and company lines only when barcodes can be
 * printed, so the list has no fixed length.
 */
#include "core/formats/PlgProperties.h"

namespace mirax {
namespace {

// Only exactly 1 means yes; 0, 2 and -1 all give 不可.
QString verdict(qint32 field) {
    return field == 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可");
}

} // namespace

QStringList plgPropertyLines(const PlgInfo& info) {
    QStringList lines;
    lines << QStringLiteral("日付の印字 ") + verdict(info.CanDate);
    lines << QStringLiteral("時刻の印字 ") + verdict(info.CanTime);
    lines << QStringLiteral("系統番号の印字 ") + verdict(info.CanRoute);
    lines << QStringLiteral("停名の印字 ") + verdict(info.CanStopName);
    lines << QStringLiteral("バーコード印字 ") + verdict(info.CanBarcode);
    if (info.CanBarcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(info.BarcodeCount);
        // A scheme value other than 1 is listed as the route-number form.
        lines << QStringLiteral("バーコード系統方式 ") + (info.BarcodeScheme == 1
                                                              ? QStringLiteral("---> 連番式")
                                                              : QStringLiteral("---> 系統番号＋往復フラグ"));
        lines << QStringLiteral("設定可能な系統範囲 ") + QStringLiteral("---> 1 ～ ") +
                     QString::number(info.RouteMax);
        lines << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info.StopFrom) +
                     QStringLiteral(" ～ ") + QString::number(info.StopTo);
    }
    // This field is a count, so verdict() does not fit: a count of 3 would read 不可.
    lines << QStringLiteral("社名切り替え:") +
                 (info.CompanyCount >= 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可"));
    return lines;
}

} // namespace mirax
