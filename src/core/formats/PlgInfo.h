#pragma once
// The 56-byte plug-in information record: fourteen 32-bit integers.
#include <QtGlobal>

namespace mirax {

struct PlgInfo {
    qint32 Reserved = 0; // first field, not read by the host
    qint32 Width = 0;
    qint32 Height = 0;
    qint32 CanDate = 0;
    qint32 CanTime = 0;
    qint32 CanRoute = 0;
    qint32 CanStopName = 0;
    qint32 CanBarcode = 0;
    qint32 BarcodeCount = 0;
    qint32 RouteMax = 0;
    qint32 BarcodeScheme = 0;
    qint32 StopFrom = 0;
    qint32 StopTo = 0;
    qint32 CompanyCount = 0;
};
static_assert(sizeof(PlgInfo) == 56, "PlgInfo is 56 bytes");

} // namespace mirax
