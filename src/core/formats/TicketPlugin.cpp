/*
 * Reads the line-based description of a ticket layout and later fills it with values. load()
 * fetches the bytes and parse() gives them to a new Parser, whose run() decodes them line by line,
 * splits a line into tokens and lets statement() store header values or drawing items in one
 * Plugin. finish() then checks what only the whole file can show, such as declared against printed
 * values. The first failure stops the reading and is reported with its line where there is one.
 * For a finished Plugin, expand() turns the segments of a text into the printed string and
 * barcodeData() builds the characters of a barcode.
 */
#include "core/formats/TicketPlugin.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cstring>

#include "core/platform/RegularFile.h"

namespace mirax::ticket {
namespace {

// One word of a line. `bold` has only a value, `size=12` has the key `size` and the value `12`,
// and `font="gothic"` sets both hasKey and quoted. The quotes themselves are not part of the
// value, so `quoted` is the only trace of them.
struct Token {
    QString key; // set for key=value
    QString value;
    bool hasKey = false;
    bool quoted = false;
};

// The full-width space U+3000 separates words as well, so a line typed with a Japanese input
// method splits like any other.
bool isSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x3000);
}

// Counts the digits without the sign; 0 has one digit. barcodeData() takes its field widths from
// this.
int digitCount(int n) {
    return static_cast<int>(QString::number(qAbs(n)).size());
}

// The sign comes on top of `digits`, and a longer number is never cut: with 3 digits, 5 gives
// `005`, -5 gives `-005` and 12345 stays `12345`.
QString padded(qint64 value, int digits) {
    const QString body = QString::number(qAbs(value)).rightJustified(digits, QLatin1Char('0'));
    return value < 0 ? QStringLiteral("-") + body : body;
}

// Holds the state of reading one file. The plug-in, the maps and the notes are filled as lines go
// by and are never reset, so one Parser must serve for one run() only, as parse() sees to.
class Parser {
  public:
    std::optional<Plugin> run(const QByteArray& bytes, ParseError* error);

  private:
    // Returns false so that a method can record the error and leave in one `return fail(...)`.
    // Callers pass the false up at once, which keeps the first error from being overwritten by a
    // later one.
    bool fail(int line, const QString& message) {
        m_error = {line, message};
        return false;
    }
    bool tokenize(const QString& text, QList<Token>& out);
    bool readString(const QString& text, qsizetype& i, QString& out);
    bool statement(const QList<Token>& tokens);
    bool header(const QString& keyword);
    bool toInt(const Token& t, const QString& what, int min, int max, int& out);
    bool options(const QList<Token>& tokens, qsizetype first, const QStringList& allowedKeys,
                 const QStringList& allowedFlags, QHash<QString, Token>& out);
    bool color(const Token& t, const QString& what, quint32& out, bool* none = nullptr);
    bool align(const Token& t, Align& out);
    bool segments(const QString& text, QList<Segment>& out);
    bool textItem(const QList<Token>& tokens);
    bool lineItem(const QList<Token>& tokens);
    bool boxItem(const QList<Token>& tokens);
    bool barcodeItem(const QList<Token>& tokens);
    bool finish();

    Plugin m_plugin;
    ParseError m_error;
    // The 1-based line being read. run() sets it before anything on the line is looked at, because
    // the error texts, the items and the maps below all take their line from it.
    int m_line = 0;
    bool m_sawMarker = false;
    QHash<QString, int> m_headerLines; // header statement -> its line
    QHash<QString, int> m_uses;        // value name -> first line that shows it
    QHash<QString, int> m_prints;      // declared capability -> its line
    int m_notesLine = 0;
    // While true, run() collects lines as notes and does not split them into tokens.
    bool m_inNotes = false;
    QStringList m_noteLines;
};

// Starts at the opening quote and leaves `i` just after the closing one, so the caller can check
// what follows. The text is appended to `out`, which therefore has to be empty on entry. Reaching
// the end of the line without a closing quote is an error: a text cannot span lines.
bool Parser::readString(const QString& text, qsizetype& i, QString& out) {
    ++i; // opening quote
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            ++i;
            // Measured after the escapes are resolved, so an escaped quote counts as one
            // character.
            if (out.size() > kMaxTextChars)
                return fail(m_line, QStringLiteral("a text is longer than %1 characters").arg(kMaxTextChars));
            return true;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= text.size() || (text[i + 1] != QLatin1Char('"') && text[i + 1] != QLatin1Char('\\')))
                return fail(m_line,
                            QStringLiteral("unknown escape in a text (only \\\" and \\\\ are allowed)"));
            out += text[i + 1];
            i += 2;
            continue;
        }
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return fail(m_line, QStringLiteral("a control character in a text"));
        out += c;
        ++i;
    }
    return fail(m_line, QStringLiteral("a text is not closed with '\"'"));
}

// Splits one line into tokens. `text 10 20 "No. {number}" size=24 bold # x` gives six: the
// keyword, two numbers, a quoted text, an option with a key, and a flag. An empty or comment-only
// line gives none and still counts as success, which run() relies on to skip it.
bool Parser::tokenize(const QString& text, QList<Token>& out) {
    qsizetype i = 0;
    while (true) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (i >= text.size() || text[i] == QLatin1Char('#')) return true;
        Token t;
        if (text[i] == QLatin1Char('"')) {
            t.quoted = true;
            if (!readString(text, i, t.value)) return false;
        } else {
            const qsizetype start = i;
            // A '#' right after '=' begins a colour value (color=#ff8000), not a comment.
            while (i < text.size() && !isSpace(text[i]) && text[i] != QLatin1Char('"') &&
                   (text[i] != QLatin1Char('#') || (i > start && text[i - 1] == QLatin1Char('='))))
                ++i;
            const QString word = text.mid(start, i - start);
            // The first '=' splits the word, so later ones belong to the value: `a=b=c` has the
            // key `a` and the value `b=c`.
            const qsizetype eq = word.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                t.hasKey = true;
                t.key = word.left(eq);
                t.value = word.mid(eq + 1);
                if (t.key.isEmpty()) return fail(m_line, QStringLiteral("'=' without an option name"));
                if (i < text.size() && text[i] == QLatin1Char('"')) {
                    // readString() appends to t.value, so anything already there would silently
                    // become part of the text. `font=x"y"` is refused, while `font="y"` passes.
                    if (!t.value.isEmpty())
                        return fail(
                            m_line,
                            QStringLiteral("option '%1': a value and a text run together").arg(t.key));
                    t.quoted = true;
                    if (!readString(text, i, t.value)) return false;
                }
            } else {
                if (i < text.size() && text[i] == QLatin1Char('"'))
                    return fail(m_line,
                                QStringLiteral("'%1' runs into a text; put a space between").arg(word));
                t.value = word;
            }
        }
        // Only a text can be followed directly by something else here, since an unquoted word runs
        // on until a space, a '#' or a quote, and the quote was dealt with above. This refuses
        // `"a"b` but allows a comment right after the closing quote.
        if (i < text.size() && !isSpace(text[i]) && text[i] != QLatin1Char('#'))
            return fail(m_line, QStringLiteral("expected a space after a text"));
        out.append(t);
        if (out.size() > 64) return fail(m_line, QStringLiteral("too many words on one line"));
    }
}

bool Parser::align(const Token& t, Align& out) {
    if (t.value == QStringLiteral("left"))
        out = Align::Left;
    else if (t.value == QStringLiteral("center"))
        out = Align::Center;
    else if (t.value == QStringLiteral("right"))
        out = Align::Right;
    else
        return fail(m_line, QStringLiteral("align must be left, center or right, found '%1'").arg(t.value));
    return true;
}

// Reads a whole number and checks that it lies from `min` to `max`, both included. `out` is
// written only on success, so a default already in the item survives a failure. `what` is the name
// the error message uses.
bool Parser::toInt(const Token& t, const QString& what, int min, int max, int& out) {
    bool ok = false;
    // A quoted value leaves `ok` false, so `size="24"` is refused while `size=24` passes. toInt()
    // also clears `ok` for an empty value and for a number too big for an int.
    const int v = t.quoted ? 0 : t.value.toInt(&ok);
    if (!ok)
        return fail(m_line, QStringLiteral("%1: expected a whole number, found '%2'").arg(what, t.value));
    if (v < min || v > max)
        return fail(
            m_line,
            QStringLiteral("%1 must be between %2 and %3, found %4").arg(what).arg(min).arg(max).arg(v));
    out = v;
    return true;
}

// Sorts the tokens from index `first` on into `out`, each under its option or flag name, and
// refuses names that the statement does not know. The values are not looked at here; the calling
// item method checks them afterwards. An allowed key must have '=' and an allowed flag must not,
// so `bold=1` is an error.
bool Parser::options(const QList<Token>& tokens, qsizetype first, const QStringList& allowedKeys,
                     const QStringList& allowedFlags, QHash<QString, Token>& out) {
    const QString keyword = tokens.front().value;
    for (qsizetype i = first; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        QString name;
        if (t.hasKey) {
            name = t.key;
            if (!allowedKeys.contains(name))
                return fail(m_line, QStringLiteral("'%1' has no option '%2'").arg(keyword, name));
        } else {
            name = t.value;
            if (t.quoted || !allowedFlags.contains(name))
                return fail(m_line, QStringLiteral("unexpected '%1' in '%2'").arg(t.value, keyword));
        }
        // Without this check the later of two equal options would silently replace the earlier one
        // in the hash.
        if (out.contains(name)) return fail(m_line, QStringLiteral("'%1' is given twice").arg(name));
        out.insert(name, t);
    }
    return true;
}

// Gives the colour as 0xRRGGBB, from a name or from six hex digits, in either letter case. The
// word `none` is accepted only if the caller passes `none`, which boxItem() does for `fill`;
// elsewhere it is an error like any other unknown word.
bool Parser::color(const Token& t, const QString& what, quint32& out, bool* none) {
    static const QHash<QString, quint32> named = {
        {QStringLiteral("black"), 0x000000}, {QStringLiteral("white"), 0xFFFFFF},
        {QStringLiteral("red"), 0xFF0000},   {QStringLiteral("green"), 0x008000},
        {QStringLiteral("blue"), 0x0000FF},  {QStringLiteral("gray"), 0x808080}};
    const QString v = t.value.toLower();
    // `out` is left untouched in this case, so the caller has to look at the flag and not at the
    // colour.
    if (none && v == QStringLiteral("none")) {
        *none = true;
        return true;
    }
    if (named.contains(v)) {
        out = named.value(v);
        return true;
    }
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-f]{6}$"));
    if (!hex.match(v).hasMatch())
        return fail(m_line,
                    QStringLiteral("%1: expected a colour (#rrggbb or black, white, red, green, blue, gray)"
                                   ", found '%2'")
                        .arg(what, t.value));
    // The pattern has already ensured six hex digits, so the conversion needs no check of its own:
    // `#ff8000` gives 0xFF8000.
    out = v.mid(1).toUInt(nullptr, 16);
    return true;
}

// Cuts a text into literal pieces and values. `No. {number:6}` becomes the literal `No. ` and a
// Number padded to 6 digits; `{{x}}` becomes the literal `{x}`. Names and patterns are checked
// now, so that expand() can work later without any way to fail.
bool Parser::segments(const QString& text, QList<Segment>& out) {
    static const QHash<QString, Segment::Kind> names = {
        {QStringLiteral("number"), Segment::Kind::Number},
        {QStringLiteral("date"), Segment::Kind::Date},
        {QStringLiteral("time"), Segment::Kind::Time},
        {QStringLiteral("route"), Segment::Kind::Route},
        {QStringLiteral("stop"), Segment::Kind::Stop},
        {QStringLiteral("company"), Segment::Kind::Company},
        {QStringLiteral("position"), Segment::Kind::Position}};
    QString literal;
    // Turns the characters gathered so far into a segment of their own. It has to run before a
    // value is appended and once more at the end; otherwise literal text would come out after the
    // value or be lost.
    auto flush = [&] {
        if (literal.isEmpty()) return;
        Segment s;
        s.literal = literal;
        out.append(s);
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('}')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                literal += c;
                ++i;
                continue;
            }
            return fail(m_line, QStringLiteral("a lone '}' in a text (write '}}' for the character)"));
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        // The first '}' closes the value, so a pattern cannot hold that character.
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0) return fail(m_line, QStringLiteral("a '{' in a text is not closed with '}'"));
        const QString inner = text.mid(i + 1, close - i - 1);
        // Only the first colon divides name and pattern, which lets a time pattern hold colons of
        // its own: `{time:hh:nn}` has the pattern `hh:nn`.
        const qsizetype colon = inner.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? inner : inner.left(colon);
        const QString format = colon < 0 ? QString() : inner.mid(colon + 1);
        if (!names.contains(name))
            return fail(m_line,
                        QStringLiteral("unknown value '{%1}' (known: number, date, time, route, stop, "
                                       "company, position)")
                            .arg(name));
        Segment s;
        s.kind = names.value(name);
        switch (s.kind) {
        case Segment::Kind::Number:
        case Segment::Kind::Route:
        case Segment::Kind::Position:
            if (colon >= 0) {
                bool ok = false;
                s.zeroPadding = format.toInt(&ok);
                if (!ok || s.zeroPadding < 1 || s.zeroPadding > 9)
                    return fail(m_line,
                                QStringLiteral("'{%1:%2}': the digits must be 1 to 9").arg(name, format));
            }
            break;
        case Segment::Kind::Date:
        case Segment::Kind::Time:
            // `{date}` without a colon is fine and leaves the pattern empty, which prints the
            // value as it was given. `{date:}` is refused, as it announces a pattern and then has
            // none.
            if (colon >= 0 && format.isEmpty())
                return fail(m_line, QStringLiteral("'{%1:}' has an empty pattern").arg(name));
            s.pattern = format;
            break;
        default:
            if (colon >= 0) return fail(m_line, QStringLiteral("'{%1}' takes no pattern").arg(name));
        }
        // Keeps the first line that shows the value, for finish() to name when the value does not
        // match `prints` or the list of companies.
        if (!m_uses.contains(name)) m_uses.insert(name, m_line);
        flush();
        out.append(s);
        // Moves to the closing brace; the loop's own step then goes past it.
        i = close;
    }
    flush();
    return true;
}

const QStringList kFaces = {QStringLiteral("gothic"), QStringLiteral("pgothic"), QStringLiteral("mincho")};

// Builds one text item from its tokens: position, quoted text, then options in free order. Options
// that are not given leave the item at its defaults. The item joins the plug-in only after all
// checks have passed.
bool Parser::textItem(const QList<Token>& t) {
    if (t.size() < 4 || !t[3].quoted || t[1].hasKey || t[2].hasKey)
        return fail(m_line, QStringLiteral("expected: text X Y \"what to print\" [options]"));
    Item item;
    item.kind = Item::Kind::Text;
    item.line = m_line;
    if (!toInt(t[1], QStringLiteral("X"), -kMaxCoordinate, kMaxCoordinate, item.x)) return false;
    if (!toInt(t[2], QStringLiteral("Y"), -kMaxCoordinate, kMaxCoordinate, item.y)) return false;
    if (!segments(t[3].value, item.segments)) return false;
    QHash<QString, Token> o;
    // Starts at 4 because tokens 0 to 3 are the keyword, X, Y and the text.
    if (!options(t, 4,
                 {QStringLiteral("font"), QStringLiteral("size"), QStringLiteral("align"),
                  QStringLiteral("fit"), QStringLiteral("color")},
                 {QStringLiteral("bold")}, o))
        return false;
    if (o.contains(QStringLiteral("font"))) {
        item.face = o.value(QStringLiteral("font")).value;
        if (!kFaces.contains(item.face))
            return fail(m_line,
                        QStringLiteral("font must be gothic, pgothic or mincho, found '%1'").arg(item.face));
    }
    if (o.contains(QStringLiteral("size")) &&
        !toInt(o.value(QStringLiteral("size")), QStringLiteral("size"), 4, kMaxFontPixels, item.pixelSize))
        return false;
    if (o.contains(QStringLiteral("align")) && !align(o.value(QStringLiteral("align")), item.align))
        return false;
    if (o.contains(QStringLiteral("fit")) &&
        !toInt(o.value(QStringLiteral("fit")), QStringLiteral("fit"), 1, kMaxCoordinate, item.fitWidth))
        return false;
    if (o.contains(QStringLiteral("color")) &&
        !color(o.value(QStringLiteral("color")), QStringLiteral("color"), item.color))
        return false;
    item.bold = o.contains(QStringLiteral("bold"));
    m_plugin.items.append(item);
    return true;
}

// Takes two end points, each of which may lie at negative coordinates. The option names are
// checked before their values, so a misspelt option is reported ahead of a bad width or colour.
bool Parser::lineItem(const QList<Token>& t) {
    if (t.size() < 5) return fail(m_line, QStringLiteral("expected: line X1 Y1 X2 Y2 [width=N] [color=C]"));
    Item item;
    item.kind = Item::Kind::Line;
    item.line = m_line;
    if (!toInt(t[1], QStringLiteral("X1"), -kMaxCoordinate, kMaxCoordinate, item.x) ||
        !toInt(t[2], QStringLiteral("Y1"), -kMaxCoordinate, kMaxCoordinate, item.y) ||
        !toInt(t[3], QStringLiteral("X2"), -kMaxCoordinate, kMaxCoordinate, item.x2) ||
        !toInt(t[4], QStringLiteral("Y2"), -kMaxCoordinate, kMaxCoordinate, item.y2))
        return false;
    QHash<QString, Token> o;
    if (!options(t, 5, {QStringLiteral("width"), QStringLiteral("color")}, {}, o)) return false;
    if (o.contains(QStringLiteral("width")) &&
        !toInt(o.value(QStringLiteral("width")), QStringLiteral("width"), 1, 20, item.penWidth))
        return false;
    if (o.contains(QStringLiteral("color")) &&
        !color(o.value(QStringLiteral("color")), QStringLiteral("color"), item.color))
        return false;
    m_plugin.items.append(item);
    return true;
}

// Here x2 and y2 hold the width and the height, not a second corner as they do for a line. That is
// why they must be at least 1 while X and Y may be negative.
bool Parser::boxItem(const QList<Token>& t) {
    if (t.size() < 5)
        return fail(m_line, QStringLiteral("expected: box X Y WIDTH HEIGHT [width=N] [color=C] [fill=C]"));
    Item item;
    item.kind = Item::Kind::Box;
    item.line = m_line;
    if (!toInt(t[1], QStringLiteral("X"), -kMaxCoordinate, kMaxCoordinate, item.x) ||
        !toInt(t[2], QStringLiteral("Y"), -kMaxCoordinate, kMaxCoordinate, item.y) ||
        !toInt(t[3], QStringLiteral("WIDTH"), 1, kMaxCoordinate, item.x2) ||
        !toInt(t[4], QStringLiteral("HEIGHT"), 1, kMaxCoordinate, item.y2))
        return false;
    QHash<QString, Token> o;
    if (!options(t, 5, {QStringLiteral("width"), QStringLiteral("color"), QStringLiteral("fill")}, {}, o))
        return false;
    // Unlike the pen of a line, which must be 1 to 20, that of a box may also be 0.
    if (o.contains(QStringLiteral("width")) &&
        !toInt(o.value(QStringLiteral("width")), QStringLiteral("width"), 0, 20, item.penWidth))
        return false;
    if (o.contains(QStringLiteral("color")) &&
        !color(o.value(QStringLiteral("color")), QStringLiteral("color"), item.color))
        return false;
    if (o.contains(QStringLiteral("fill"))) {
        bool none = false;
        if (!color(o.value(QStringLiteral("fill")), QStringLiteral("fill"), item.fillColor, &none))
            return false;
        // Without a `fill` option the default of `filled` stands; `fill=none` sets it to false,
        // and a colour sets it to true.
        item.filled = !none;
    }
    m_plugin.items.append(item);
    return true;
}

// Barcode items use `height` for their bars and, unlike a box, leave x2 and y2 alone. At most
// kMaxBarcodes of them get this far, as statement() counts them before calling.
bool Parser::barcodeItem(const QList<Token>& t) {
    if (t.size() < 4 || t[1].hasKey || t[2].hasKey || t[3].hasKey)
        return fail(m_line,
                    QStringLiteral("expected: barcode X Y HEIGHT [narrow=N] [wide=N] [align=A] [label]"));
    Item item;
    item.kind = Item::Kind::Barcode;
    item.line = m_line;
    // The text size of the label, which `label-size` may replace below.
    item.pixelSize = 9;
    if (!toInt(t[1], QStringLiteral("X"), -kMaxCoordinate, kMaxCoordinate, item.x) ||
        !toInt(t[2], QStringLiteral("Y"), -kMaxCoordinate, kMaxCoordinate, item.y) ||
        !toInt(t[3], QStringLiteral("HEIGHT"), 1, kMaxSize, item.height))
        return false;
    QHash<QString, Token> o;
    if (!options(t, 4,
                 {QStringLiteral("narrow"), QStringLiteral("wide"), QStringLiteral("align"),
                  QStringLiteral("label-size")},
                 {QStringLiteral("label")}, o))
        return false;
    if (o.contains(QStringLiteral("narrow")) &&
        !toInt(o.value(QStringLiteral("narrow")), QStringLiteral("narrow"), 1, 10, item.narrow))
        return false;
    // `narrow` must be settled first, because both the default and the limits of `wide` are
    // multiples of it. With narrow=2, `wide` is 6 if not given and may be 4 to 6.
    item.wide = 3 * item.narrow;
    if (o.contains(QStringLiteral("wide")) && !toInt(o.value(QStringLiteral("wide")), QStringLiteral("wide"),
                                                     2 * item.narrow, 3 * item.narrow, item.wide))
        return false;
    if (o.contains(QStringLiteral("align")) && !align(o.value(QStringLiteral("align")), item.align))
        return false;
    if (o.contains(QStringLiteral("label-size")) &&
        !toInt(o.value(QStringLiteral("label-size")), QStringLiteral("label-size"), 4, kMaxFontPixels,
               item.pixelSize))
        return false;
    item.label = o.contains(QStringLiteral("label"));
    m_plugin.items.append(item);
    return true;
}

// Handles one line outside the notes, whose first token names the statement. The format marker
// must come before everything else; after it, header lines and drawing statements may come in any
// order, since checks that span several lines are left to finish(). Drawing statements keep their
// order in the plug-in's item list.
bool Parser::statement(const QList<Token>& t) {
    const Token& first = t.front();
    if (first.quoted || first.hasKey)
        return fail(m_line,
                    QStringLiteral("a line starts with a statement name, found '%1'").arg(first.value));
    const QString keyword = first.value;
    // Checked first, so that a file of another kind or format version is named as such and not
    // reported through some unknown word in it.
    if (!m_sawMarker) {
        if (keyword != QStringLiteral("mirax-ticket"))
            return fail(m_line, QStringLiteral("a plug-in starts with 'mirax-ticket 1'"));
        if (t.size() != 2 || t[1].value != QStringLiteral("1"))
            return fail(m_line,
                        QStringLiteral("unknown format version '%1' (this program reads 'mirax-ticket 1')")
                            .arg(t.size() > 1 ? t[1].value : QString()));
        m_sawMarker = true;
        return true;
    }
    static const QStringList once = {QStringLiteral("mirax-ticket"), QStringLiteral("size"),
                                     QStringLiteral("prints"),       QStringLiteral("barcode-scheme"),
                                     QStringLiteral("route-max"),    QStringLiteral("stops"),
                                     QStringLiteral("notes")};
    // Records the line of each such statement as well as refusing a second one: finish() uses the
    // same map to see which headers were given. `company` and the drawing statements are not
    // listed, as they may be repeated.
    if (once.contains(keyword)) {
        if (m_headerLines.contains(keyword))
            return fail(m_line, QStringLiteral("'%1' is given twice (first on line %2)")
                                    .arg(keyword)
                                    .arg(m_headerLines[keyword]));
        m_headerLines.insert(keyword, m_line);
    }
    // The count includes the keyword itself, so `size WIDTH HEIGHT` needs 3. It has to run before
    // t[1] and t[2] are read, which the short-circuit of && and || ensures below.
    auto expectCount = [&](qsizetype n, const QString& usage) {
        if (t.size() != n) return fail(m_line, QStringLiteral("expected: %1").arg(usage));
        return true;
    };
    if (keyword == QStringLiteral("size")) {
        return expectCount(3, QStringLiteral("size WIDTH HEIGHT")) &&
               toInt(t[1], QStringLiteral("the width"), kMinSize, kMaxSize, m_plugin.width) &&
               toInt(t[2], QStringLiteral("the height"), kMinSize, kMaxSize, m_plugin.height);
    }
    if (keyword == QStringLiteral("prints")) {
        static const QStringList caps = {QStringLiteral("date"), QStringLiteral("time"),
                                         QStringLiteral("route"), QStringLiteral("stop"),
                                         QStringLiteral("barcode")};
        for (qsizetype i = 1; i < t.size(); ++i) {
            if (t[i].quoted || t[i].hasKey || !caps.contains(t[i].value))
                return fail(m_line,
                            QStringLiteral("'prints' takes date, time, route, stop and barcode, found '%1'")
                                .arg(t[i].value));
            if (m_prints.contains(t[i].value))
                return fail(m_line, QStringLiteral("'prints' names '%1' twice").arg(t[i].value));
            // As `prints` may appear only once, a name already in the map must come from this same
            // line.
            m_prints.insert(t[i].value, m_line);
        }
        m_plugin.canDate = m_prints.contains(QStringLiteral("date"));
        m_plugin.canTime = m_prints.contains(QStringLiteral("time"));
        m_plugin.canRoute = m_prints.contains(QStringLiteral("route"));
        m_plugin.canStopName = m_prints.contains(QStringLiteral("stop"));
        m_plugin.canBarcode = m_prints.contains(QStringLiteral("barcode"));
        return true;
    }
    if (keyword == QStringLiteral("barcode-scheme")) {
        if (!expectCount(2, QStringLiteral("barcode-scheme serial | route-direction"))) return false;
        if (t[1].value == QStringLiteral("serial"))
            m_plugin.scheme = Scheme::Serial;
        else if (t[1].value == QStringLiteral("route-direction"))
            m_plugin.scheme = Scheme::RouteDirection;
        else
            return fail(m_line, QStringLiteral("barcode-scheme must be serial or route-direction, found '%1'")
                                    .arg(t[1].value));
        return true;
    }
    if (keyword == QStringLiteral("route-max")) {
        return expectCount(2, QStringLiteral("route-max N")) &&
               toInt(t[1], QStringLiteral("route-max"), 1, kMaxRouteMax, m_plugin.routeMax);
    }
    if (keyword == QStringLiteral("stops")) {
        if (!expectCount(3, QStringLiteral("stops FIRST LAST")) ||
            !toInt(t[1], QStringLiteral("the first stop"), 0, kMaxStop, m_plugin.stopFrom) ||
            !toInt(t[2], QStringLiteral("the last stop"), 0, kMaxStop, m_plugin.stopTo))
            return false;
        // Equal numbers are allowed and give a range of one stop.
        if (m_plugin.stopFrom > m_plugin.stopTo)
            return fail(m_line, QStringLiteral("the first stop is after the last stop"));
        return true;
    }
    if (keyword == QStringLiteral("company")) {
        if (t.size() != 2 || !t[1].quoted) return fail(m_line, QStringLiteral("expected: company \"name\""));
        const QString name = t[1].value.trimmed();
        if (name.isEmpty()) return fail(m_line, QStringLiteral("a company name is empty"));
        if (name.size() > 64)
            return fail(m_line, QStringLiteral("a company name is longer than 64 characters"));
        if (m_plugin.companies.size() >= kMaxCompanies)
            return fail(m_line, QStringLiteral("more than %1 companies").arg(kMaxCompanies));
        // The order of the `company` lines matters: expand() picks a name by its index in this
        // list.
        m_plugin.companies.append(name);
        return true;
    }
    if (keyword == QStringLiteral("notes")) {
        if (!expectCount(1, QStringLiteral("notes, then the lines of the notes, then end"))) return false;
        m_inNotes = true;
        m_notesLine = m_line;
        return true;
    }
    if (keyword == QStringLiteral("text") || keyword == QStringLiteral("line") ||
        keyword == QStringLiteral("box") || keyword == QStringLiteral("barcode")) {
        // Checked before the item is built, so the plug-in may hold exactly kMaxItems items and
        // the next statement fails.
        if (m_plugin.items.size() >= kMaxItems)
            return fail(m_line, QStringLiteral("more than %1 drawing statements").arg(kMaxItems));
        if (keyword == QStringLiteral("text")) return textItem(t);
        if (keyword == QStringLiteral("line")) return lineItem(t);
        if (keyword == QStringLiteral("box")) return boxItem(t);
        if (m_plugin.barcodeCount() >= kMaxBarcodes)
            return fail(m_line, QStringLiteral("more than %1 barcodes").arg(kMaxBarcodes));
        return barcodeItem(t);
    }
    // run() takes the `end` that closes the notes itself, so one that arrives here has no open
    // block.
    if (keyword == QStringLiteral("end")) return fail(m_line, QStringLiteral("'end' without 'notes'"));
    return fail(m_line, QStringLiteral("unknown statement '%1'").arg(keyword));
}

bool Parser::finish() {
    // Comes first because an open block has taken in all lines after it. A `size` among them would
    // otherwise be reported as missing, which would hide the real cause.
    if (m_inNotes) return fail(m_notesLine, QStringLiteral("'notes' is not closed with 'end'"));
    if (!m_sawMarker)
        return fail(0, QStringLiteral("the file is empty; a plug-in starts with 'mirax-ticket 1'"));
    if (!m_headerLines.contains(QStringLiteral("size")))
        return fail(0, QStringLiteral("'size WIDTH HEIGHT' is missing"));
    // What the plug-in says it prints must be what its layout prints, so its properties tell the truth.
    static const QList<std::pair<QString, QString>> capUse = {
        {QStringLiteral("date"), QStringLiteral("date")},
        {QStringLiteral("time"), QStringLiteral("time")},
        {QStringLiteral("route"), QStringLiteral("route")},
        {QStringLiteral("stop"), QStringLiteral("stop")}};
    // Both directions are checked: a value shown but not declared points at the text line that
    // first shows it, and one declared but not shown points at the `prints` line. `number`,
    // `position` and `company` are not in the table and need no declaration.
    for (const auto& [cap, use] : capUse) {
        if (m_uses.contains(use) && !m_prints.contains(cap))
            return fail(m_uses.value(use),
                        QStringLiteral("'{%1}' is printed but 'prints' does not name '%2'").arg(use, cap));
        if (m_prints.contains(cap) && !m_uses.contains(use))
            return fail(m_prints.value(cap),
                        QStringLiteral("'prints' names '%1' but no text shows '{%2}'").arg(cap, use));
    }
    const int barcodes = m_plugin.barcodeCount();
    if (barcodes > 0 && !m_plugin.canBarcode) {
        // Looks for the first barcode only to report its line; the count above has already shown
        // that there is one.
        for (const Item& item : m_plugin.items)
            if (item.kind == Item::Kind::Barcode)
                return fail(item.line,
                            QStringLiteral("a barcode is drawn but 'prints' does not name 'barcode'"));
    }
    if (m_plugin.canBarcode) {
        if (barcodes == 0)
            return fail(m_prints.value(QStringLiteral("barcode")),
                        QStringLiteral("'prints' names 'barcode' but there is no 'barcode' statement"));
        // barcodeData() takes its scheme, its limits and the width of its digits from these three
        // statements, so none of them may be left to a default.
        for (const QString& needed :
             {QStringLiteral("barcode-scheme"), QStringLiteral("route-max"), QStringLiteral("stops")})
            if (!m_headerLines.contains(needed))
                return fail(m_prints.value(QStringLiteral("barcode")),
                            QStringLiteral("a plug-in that prints a barcode needs '%1'").arg(needed));
    }
    if (m_uses.contains(QStringLiteral("company")) && m_plugin.companies.isEmpty())
        return fail(m_uses.value(QStringLiteral("company")),
                    QStringLiteral("'{company}' is printed but no 'company' is declared"));
    // Blank lines at both ends of the notes are dropped, those in between are kept. The lines were
    // trimmed when they were collected, so isEmpty() also catches lines that held only spaces.
    while (!m_noteLines.isEmpty() && m_noteLines.back().isEmpty())
        m_noteLines.removeLast();
    while (!m_noteLines.isEmpty() && m_noteLines.front().isEmpty())
        m_noteLines.removeFirst();
    m_plugin.notes = m_noteLines.join(QLatin1Char('\n'));
    return true;
}

// Drives the reading: size check, then each line decoded and passed on as a note or a statement,
// then finish(). `error` may be null, and the plug-in is handed out only when all of it was
// accepted.
std::optional<Plugin> Parser::run(const QByteArray& bytes, ParseError* error) {
    auto failed = [&]() -> std::optional<Plugin> {
        if (error) *error = m_error;
        return std::nullopt;
    };
    // load() sets the same limit when reading, but parse() can also be given bytes directly.
    if (bytes.size() > kMaxFileBytes) {
        fail(0, QStringLiteral("the file is larger than %1 KiB").arg(kMaxFileBytes / 1024));
        return failed();
    }
    QByteArray data = bytes;
    // Drops a UTF-8 byte order mark, which would otherwise stick to the first word and hide the
    // format marker.
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    // Splitting the bytes before decoding is sound in UTF-8, where the LF byte never occurs inside
    // a longer character. It also lets a decoding error be reported with its line.
    const QList<QByteArray> lines = data.split('\n');
    int noteChars = 0;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        m_line = static_cast<int>(k + 1);
        QByteArray raw = lines[k];
        if (raw.endsWith('\r')) raw.chop(1);
        if (raw.contains('\0')) {
            fail(m_line, QStringLiteral("a NUL byte: this is not a text file"));
            return failed();
        }
        // A new stateless decoder per line, so that a character cut short at the end of a line is
        // an error there and nothing carries over to the next line.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(raw);
        if (decoder.hasError()) {
            fail(m_line, QStringLiteral("not valid UTF-8"));
            return failed();
        }
        // Inside the notes a line is plain text: '#' and quotes have no meaning, and only a line
        // consisting of `end` closes the block.
        if (m_inNotes) {
            const QString trimmed = text.trimmed();
            if (trimmed == QStringLiteral("end")) {
                m_inNotes = false;
                continue;
            }
            // The 1 stands for the line feed that finish() puts between the lines: two lines of 10
            // characters count 22. Blank lines count too, even those that finish() later drops.
            noteChars += static_cast<int>(trimmed.size()) + 1;
            if (noteChars > kMaxNoteChars) {
                fail(m_line, QStringLiteral("the notes are longer than %1 characters").arg(kMaxNoteChars));
                return failed();
            }
            m_noteLines.append(trimmed);
            continue;
        }
        QList<Token> tokens;
        if (!tokenize(text, tokens)) return failed();
        if (tokens.isEmpty()) continue;
        if (!statement(tokens)) return failed();
    }
    if (!finish()) return failed();
    return m_plugin;
}

} // namespace

int Plugin::barcodeCount() const {
    int n = 0;
    for (const Item& item : items)
        if (item.kind == Item::Kind::Barcode) ++n;
    return n;
}

// Puts the plug-in's properties into the flat PlgInfo record, with flags as 0 or 1. The numbers of
// barcodes and companies are counted from the lists, so they cannot drift from the layout.
PlgInfo Plugin::info() const {
    PlgInfo p;
    p.Reserved = 1;
    p.Width = width;
    p.Height = height;
    p.CanDate = canDate ? 1 : 0;
    p.CanTime = canTime ? 1 : 0;
    p.CanRoute = canRoute ? 1 : 0;
    p.CanStopName = canStopName ? 1 : 0;
    p.CanBarcode = canBarcode ? 1 : 0;
    p.BarcodeCount = barcodeCount();
    p.RouteMax = routeMax;
    // Passes on the enumerator's number, so renumbering Scheme would change what readers of
    // PlgInfo see.
    p.BarcodeScheme = static_cast<qint32>(scheme);
    p.StopFrom = stopFrom;
    p.StopTo = stopTo;
    p.CompanyCount = static_cast<qint32>(companies.size());
    return p;
}

QString ParseError::toString() const {
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(message) : message;
}

// `error` is written only on failure. A caller that reuses one must therefore judge by the
// returned optional and not by an old message.
std::optional<Plugin> parse(const QByteArray& bytes, ParseError* error) {
    Parser parser;
    return parser.run(bytes, error);
}

// Reads the file and parses it. Failures before the parsing have no line and carry 0; from then on
// the errors are those of parse(). An empty path gets a message of its own.
std::optional<Plugin> load(const QString& path, ParseError* error) {
    auto failed = [&](const QString& message) -> std::optional<Plugin> {
        if (error) *error = {0, message};
        return std::nullopt;
    };
    if (path.isEmpty()) return failed(QStringLiteral("no file given"));
    // Only regular files: a pipe or a device could block or never end.
    const RegularFileRead read = readRegularFile(path, kMaxFileBytes);
    switch (read.status) {
    case RegularFileRead::Status::Ok:
        break;
    case RegularFileRead::Status::Missing:
        return failed(QStringLiteral("the file does not exist"));
    case RegularFileRead::Status::NotRegular:
        return failed(QStringLiteral("not an ordinary file"));
    case RegularFileRead::Status::TooLarge:
        return failed(QStringLiteral("the file is larger than %1 KiB").arg(kMaxFileBytes / 1024));
    case RegularFileRead::Status::Unreadable:
        // The system's message comes in the local 8-bit encoding, hence the conversion.
        return failed(QStringLiteral("cannot read the file: ") +
                      QString::fromLocal8Bit(std::strerror(read.errorCode)));
    }
    return parse(read.bytes, error);
}

// Joins the segments in order, with the values put in their places. It cannot fail, since names,
// digits and patterns were checked in segments(). Inserted values are not searched again, so
// braces in a stop name are printed as they are.
QString expand(const Plugin& plugin, const QList<Segment>& segments, const Values& values) {
    QString out;
    for (const Segment& s : segments) {
        switch (s.kind) {
        case Segment::Kind::Literal:
            out += s.literal;
            break;
        case Segment::Kind::Number:
            out += padded(values.ticketNumber, s.zeroPadding);
            break;
        case Segment::Kind::Route:
            out += padded(values.route, s.zeroPadding);
            break;
        case Segment::Kind::Position:
            out += padded(values.position, s.zeroPadding);
            break;
        case Segment::Kind::Date:
            out += formatDate(values.date, s.pattern);
            break;
        case Segment::Kind::Time:
            out += formatTime(values.time, s.pattern);
            break;
        case Segment::Kind::Stop:
            out += values.stopName;
            break;
        case Segment::Kind::Company:
            // An index outside the list prints nothing for the company and leaves the rest of the
            // text as it is.
            if (values.companyIndex >= 0 && values.companyIndex < plugin.companies.size())
                out += plugin.companies.at(values.companyIndex);
            break;
        }
    }
    return out;
}

namespace {

// Replaces the longest matching token at each place; other characters are copied.
QString applyPattern(const QString& pattern, const QList<std::pair<QString, QString>>& tokens) {
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        bool matched = false;
        // The first token that fits wins, so callers must list a longer one before its own
        // beginning, `yyyy` before `yy`. Otherwise `yyyy` would print the short year twice.
        for (const auto& [token, value] : tokens) {
            if (pattern.mid(i, token.size()) == token) {
                out += value;
                i += token.size();
                matched = true;
                break;
            }
        }
        if (!matched) out += pattern[i++];
    }
    return out;
}

} // namespace

// Accepts month-day-year with hyphens or year/month/day with slashes and rewrites it by the
// pattern: `7-5-2024` with `yy.mm.d` gives `24.07.5`. A date in any other form, or an empty
// pattern, gives the input back unchanged, so the ticket still shows something.
QString formatDate(const QString& date, const QString& pattern) {
    if (pattern.isEmpty()) return date;
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    int y = 0, m = 0, d = 0;
    const QString text = date.trimmed();
    if (const auto a = mdy.match(text); a.hasMatch()) {
        m = a.captured(1).toInt();
        d = a.captured(2).toInt();
        y = a.captured(3).toInt();
    } else if (const auto b = ymd.match(text); b.hasMatch()) {
        y = b.captured(1).toInt();
        m = b.captured(2).toInt();
        d = b.captured(3).toInt();
    } else {
        return date;
    }
    return applyPattern(pattern, {{QStringLiteral("yyyy"), padded(y, 4)},
                                  {QStringLiteral("yy"), padded(y % 100, 2)},
                                  {QStringLiteral("mm"), padded(m, 2)},
                                  {QStringLiteral("m"), QString::number(m)},
                                  {QStringLiteral("dd"), padded(d, 2)},
                                  {QStringLiteral("d"), QString::number(d)}});
}

// Works like formatDate() on hours, minutes and seconds, with `n` for the minutes, as `m` is the
// month there. `9:05:07` with `hh:nn` gives `09:05`.
QString formatTime(const QString& time, const QString& pattern) {
    if (pattern.isEmpty()) return time;
    static const QRegularExpression hms(QStringLiteral("^(\\d{1,2}):(\\d{1,2}):(\\d{1,2})$"));
    const auto a = hms.match(time.trimmed());
    // All three parts are required: `9:05` is returned as it came, whatever the pattern.
    if (!a.hasMatch()) return time;
    const int h = a.captured(1).toInt(), n = a.captured(2).toInt(), s = a.captured(3).toInt();
    return applyPattern(pattern, {{QStringLiteral("hh"), padded(h, 2)},
                                  {QStringLiteral("h"), QString::number(h)},
                                  {QStringLiteral("nn"), padded(n, 2)},
                                  {QStringLiteral("n"), QString::number(n)},
                                  {QStringLiteral("ss"), padded(s, 2)},
                                  {QStringLiteral("s"), QString::number(s)}});
}

// Builds the characters of a barcode, or an empty string when the route or stop lies outside the
// plug-in's limits or does not suit its scheme. Callers must be ready for the empty result.
QString barcodeData(const Plugin& plugin, qint32 route, qint32 stop) {
    if (route < 1 || route > plugin.routeMax || stop < plugin.stopFrom || stop > plugin.stopTo) return {};
    // The width comes from the highest stop and not from this one, so the barcodes of one plug-in
    // all have the same length. The range check above ensures that the number fits.
    const QString stopDigits = padded(stop, digitCount(plugin.stopTo));
    // With routeMax 999 and stopTo 50, route 21 and stop 5 give `021` and `05`, so the result is
    // `A02105A`.
    if (plugin.scheme == Scheme::Serial)
        return QStringLiteral("A") + padded(route, digitCount(plugin.routeMax)) + stopDigits +
               QStringLiteral("A");
    // Route number and direction: the route's last digit is the direction flag (0 out, 1 back).
    const int flag = route % 10;
    // Routes 0 and 1 have no route before the flag, and 2 to 9 no direction.
    if (flag > 1 || route / 10 < 1) return {};
    // One digit less than routeMax, because the last digit of the route is written apart as the
    // flag. With routeMax 999 and stopTo 50, route 21 and stop 5 give `02`, `1` and `05`, so
    // `B02105B`.
    const int width = qMax(1, digitCount(plugin.routeMax) - 1);
    return QStringLiteral("B") + padded(route / 10, width) + QString::number(flag) + stopDigits +
           QStringLiteral("B");
}

} // namespace mirax::ticket
