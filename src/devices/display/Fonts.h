#pragma once
// The Windows face names the system asks for, mapped explicitly onto installed
// faces (fontconfig does not know the Windows names).
#include <QFont>
#include <QString>

namespace mirax::fonts {

inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");
inline const QString kNumeral = QStringLiteral("ハルニレ数字平体");

// The installed family that stands in for `windowsName` (any other name is returned as is).
// Safe from any thread.
QString family(const QString& windowsName);

// Points at 96 dpi to whole pixels, rounded as Windows does (14 pt is 19 px).
int pointsToPixels(double points);

// A font of that face at `points`, sized in pixels so it measures as on Windows.
QFont font(const QString& windowsName, double points, bool bold = false);

} // namespace mirax::fonts
