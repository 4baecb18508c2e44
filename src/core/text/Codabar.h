#pragma once
// NW-7 (Codabar): each character is four bars and three spaces, each narrow
// or wide; characters are separated by one narrow space.
#include <QList>
#include <QString>

namespace mirax::codabar {

struct Element {
    bool bar = true;
    bool wide = false;
};

// True when `data` is a start character (A-D), one or more of 0-9 - $ : / . +,
// and a stop character (A-D).
bool isValid(const QString& data);

// The elements of `data`, the gaps between characters included; empty when invalid.
QList<Element> encode(const QString& data);

// The elements as pixel columns ('1' bar, '0' space) at the given widths.
QString modules(const QList<Element>& elements, int narrow, int wide);

} // namespace mirax::codabar
