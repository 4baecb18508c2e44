#pragma once
// PNG pictures of the board for browsers: exact pixels, so no gamma, chromaticity or
// colour-profile chunk that a browser would act on (a gamma chunk moves greys by a step).
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>

namespace mirax::web {

// The part `area` of `board`; pixels outside `shape` (the board's rounded window) are transparent.
QByteArray encodeBoardPng(const QImage& board, const QRegion& shape, const QRect& area);
// `png` without its gAMA, cHRM, sRGB and iCCP chunks; unchanged when it is no PNG.
QByteArray withoutColourChunks(const QByteArray& png);

} // namespace mirax::web
