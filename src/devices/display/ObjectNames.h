#pragma once
// Controls carry their documented names as object names, an index in parentheses
// for the members of an indexed group ("Command2(1)"), so tests and tools find them.
#include <QRect>
#include <QString>
#include <QWidget>

namespace mirax {

inline QString indexed(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

template <typename T> T* make(QWidget* parent, const QString& objectName) {
    auto* w = new T(parent);
    w->setObjectName(objectName);
    return w;
}

template <typename T> T* make(QWidget* parent, const QString& objectName, const QRect& geometry) {
    T* w = make<T>(parent, objectName);
    w->setGeometry(geometry);
    return w;
}

} // namespace mirax
