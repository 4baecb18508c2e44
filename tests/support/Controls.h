#pragma once
// Reaches a window's control by its object name, as accessibility tools see it: the member of an
// indexed group carries its index in parentheses ("Command2(1)").
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace mirax::test {

// The control `name` of type T under `window`; a missing one ends the test run at once with its
// name, since every later step of the test would use it.
template <typename T> T* control(const QObject* window, const QString& name) {
    T* found = window ? window->findChild<T*>(name) : nullptr;
    if (!found)
        qFatal("no %s named \"%s\" in %s", T::staticMetaObject.className(), qPrintable(name),
               window ? qPrintable(window->objectName()) : "(no window)");
    return found;
}

template <typename T> T* control(const QObject* window, const char* group, int index) {
    return control<T>(window, QStringLiteral("%1(%2)").arg(QLatin1String(group)).arg(index));
}

// The members 0 .. count - 1 of the indexed group `group`.
template <typename T> QList<T*> controls(const QObject* window, const char* group, int count) {
    QList<T*> found;
    for (int i = 0; i < count; ++i)
        found.append(control<T>(window, group, i));
    return found;
}

} // namespace mirax::test
