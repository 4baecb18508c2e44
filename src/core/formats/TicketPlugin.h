#pragma once
// Ticket plug-ins (*.4SP): a declarative text format that describes what the
// plug-in prints and how the ticket is laid out. Parsing never runs anything;
// a file that breaks a rule or a limit is rejected with the line it failed on.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/formats/PlgInfo.h"

namespace mirax::ticket {

// Limits that keep a hand-written (or hostile) file from costing much.
inline constexpr qint64 kMaxFileBytes = 64 * 1024;
inline constexpr int kMaxItems = 200;
inline constexpr int kMaxCompanies = 16;
inline constexpr int kMaxBarcodes = 4;
inline constexpr int kMaxTextChars = 200;
inline constexpr int kMaxNoteChars = 8000;
inline constexpr int kMinSize = 16;
inline constexpr int kMaxSize = 1000;
inline constexpr int kMaxCoordinate = 2000;
inline constexpr int kMaxFontPixels = 200;
inline constexpr int kMaxRouteMax = 99999;
inline constexpr int kMaxStop = 9999;

enum class Scheme { Serial = 1, RouteDirection = 2 };

// What a text shows: a fixed piece, or one of the ticket's values.
struct Segment {
    enum class Kind { Literal, Number, Date, Time, Route, Stop, Company, Position };
    Kind kind = Kind::Literal;
    QString literal;     // Literal only
    QString pattern;     // Date/Time: output pattern, empty = as passed
    int zeroPadding = 0; // Number/Route/Position: minimum digits
};

enum class Align { Left, Center, Right };

struct Item {
    enum class Kind { Text, Line, Box, Barcode };
    Kind kind = Kind::Text;
    int line = 0; // source line, for messages
    int x = 0, y = 0;
    int x2 = 0, y2 = 0;      // Line: end point; Box: width and height
    int penWidth = 1;        // Line, Box (0: no outline)
    quint32 color = 0;       // 0xRRGGBB
    bool filled = false;     // Box
    quint32 fillColor = 0;   // Box
    QList<Segment> segments; // Text
    QString face = QStringLiteral("gothic");
    int pixelSize = 12; // Text; Barcode label
    bool bold = false;
    Align align = Align::Left;
    int fitWidth = 0;         // Text: squeeze wider texts into this many pixels (0: never)
    int height = 0;           // Barcode: bar height
    int narrow = 1, wide = 3; // Barcode: element widths in pixels
    bool label = false;       // Barcode: print the data under the bars
};

struct Plugin {
    int width = 0, height = 0;
    bool canDate = false, canTime = false, canRoute = false, canStopName = false, canBarcode = false;
    Scheme scheme = Scheme::Serial;
    int routeMax = 0;
    int stopFrom = 0, stopTo = 0;
    QStringList companies;
    QString notes;
    QList<Item> items;

    int barcodeCount() const;
    PlgInfo info() const;
};

struct ParseError {
    int line = 0; // 0: the file as a whole
    QString message;
    QString toString() const;
};

// Parses the bytes of a plug-in file.
std::optional<Plugin> parse(const QByteArray& bytes, ParseError* error = nullptr);

// Reads and parses the file at `path`: only ordinary files up to kMaxFileBytes.
std::optional<Plugin> load(const QString& path, ParseError* error = nullptr);

// The values a ticket is drawn from.
struct Values {
    QString stopName;
    QString date;
    QString time;
    qint32 route = 0;
    qint16 ticketNumber = 0;
    qint16 position = 0;
    qint16 companyIndex = -1;
};

// The text an item shows for these values.
QString expand(const Plugin& plugin, const QList<Segment>& segments, const Values& values);

// Date text as the host passes it ("12-24-2008" or "2008/12/24") in `pattern`
// (yyyy yy mm m dd d); the text as passed when it is neither form.
QString formatDate(const QString& date, const QString& pattern);
// Time text "hh:nn:ss" in `pattern` (hh h nn n ss s); as passed when malformed.
QString formatTime(const QString& time, const QString& pattern);

// The Codabar data (start and stop characters included) for a route and stop
// position, by the plug-in's scheme; empty when they lie outside its ranges.
QString barcodeData(const Plugin& plugin, qint32 route, qint32 stop);

} // namespace mirax::ticket
