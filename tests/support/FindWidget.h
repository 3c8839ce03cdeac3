#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>
#include <vector>

// A window's control found by its objectName, as the operator's manual names
// it; a missing one fails the test that asked for it.
template <class W>
W* child(const QObject& window, const QString& name) {
    W* w = window.findChild<W*>(name);
    if (!w) throw std::runtime_error("no control " + name.toStdString());
    return w;
}

// "Name(i)", the objectName of one of a control array.
inline QString indexedName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Controls Name(0) to Name(count - 1), in order.
template <class W>
std::vector<W*> children(const QObject& window, const char* name, int count) {
    std::vector<W*> all;
    for (int i = 0; i < count; ++i) all.push_back(child<W>(window, indexedName(name, i)));
    return all;
}
