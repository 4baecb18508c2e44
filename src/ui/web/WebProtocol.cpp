/*
 * Holds the rules of the web mirror's protocol, with no socket of its own. JSON text becomes a
 * Command in parseCommand(), and runCommand() carries it out on the board; stateJson() goes the
 * other way. checkAccess(), CommandRate and RequestBounds each give a verdict on a request and
 * leave acting on it to the caller. The listen address is read by parseListenSpec() through
 * HostAddress::parse(), which keeps addresses in one normal form that the other address tests rely
 * on.
 */
#include "ui/web/WebProtocol.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <array>

namespace mirax::web {
namespace {

struct NamedCommand {
    const char* text;
    CommandName name;
};

// Read in both directions, by parseCommand() and commandText(). A new command needs a row here, a
// larger array size and a case in runCommand().
constexpr std::array<NamedCommand, 10> kCommands{{
    {"set-route", CommandName::SetRoute},
    {"data-next", CommandName::DataNext},
    {"data-back", CommandName::DataBack},
    {"announce-next", CommandName::AnnounceNext},
    {"announce-back", CommandName::AnnounceBack},
    {"stop-speaking", CommandName::StopSpeaking},
    {"late-night", CommandName::LateNight},
    {"backlight-off", CommandName::BacklightOff},
    {"backlight-on1", CommandName::BacklightOn1},
    {"backlight-on2", CommandName::BacklightOn2},
}};

// A whole number 0..max from a JSON number or a string of 1..digits ASCII digits.
std::optional<int> digitsValue(const QJsonValue& v, int digits) {
    // Three digits give 1000, less one: 999.
    int max = 1;
    for (int i = 0; i < digits; ++i)
        max *= 10;
    --max;
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The range is tested before the cast, so the cast cannot overflow. 12.5 is refused, as
        // its whole part 12 differs from it.
        if (d < 0 || d > max || d != static_cast<double>(static_cast<int>(d))) return std::nullopt;
        return static_cast<int>(d);
    }
    if (v.isString()) {
        const QString s = v.toString();
        // The length limit also keeps n from overflowing. Leading zeros count as digits: "00123"
        // gives 123, while "000123" is too long for a route.
        if (s.isEmpty() || s.size() > digits) return std::nullopt;
        int n = 0;
        for (QChar c : s) {
            if (c < u'0' || c > u'9') return std::nullopt;
            n = n * 10 + (c.unicode() - u'0');
        }
        return n;
    }
    return std::nullopt;
}

// Goes through all bytes and gathers the differences, so the time taken does not show where the
// first one is. Different lengths do return at once.
bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

CommandParse failed(const QString& why) {
    return {std::nullopt, why};
}

} // namespace

// The size is tested before the parser sees the text. A failure carries its reason and no command;
// a success carries a command and an empty reason. Keys that are not asked for are ignored.
CommandParse parseCommand(const QByteArray& json) {
    if (json.size() > kMaxMessageBytes) return failed(QStringLiteral("too large"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return failed(QStringLiteral("not JSON: ") + error.errorString());
    if (!doc.isObject()) return failed(QStringLiteral("not a JSON object"));
    const QJsonObject o = doc.object();
    const QJsonValue nameValue = o.value(QStringLiteral("command"));
    if (!nameValue.isString()) return failed(QStringLiteral("no \"command\""));
    const QString text = nameValue.toString();
    for (const NamedCommand& c : kCommands) {
        if (text != QLatin1String(c.text)) continue;
        Command command;
        command.name = c.name;
        if (c.name == CommandName::SetRoute) {
            // A missing key gives an undefined value, which digitsValue() refuses, so both numbers
            // must be there. Route 0 is valid, which is why the optional is tested and not the
            // number.
            const auto route = digitsValue(o.value(QStringLiteral("route")), 5);
            const auto section = digitsValue(o.value(QStringLiteral("section")), 3);
            if (!route) return failed(QStringLiteral("\"route\" must be a number of up to 5 digits"));
            if (!section) return failed(QStringLiteral("\"section\" must be a number of up to 3 digits"));
            command.route = *route;
            command.section = *section;
        }
        return {command, {}};
    }
    return failed(QStringLiteral("unknown command"));
}

QString commandText(CommandName name) {
    for (const NamedCommand& c : kCommands)
        if (c.name == name) return QLatin1String(c.text);
    return {};
}

// The result is the board's own answer. There is no default case, so a compiler can warn of a
// command left out; a value outside the enum ends in false.
bool runCommand(BoardOperations& board, const Command& command) {
    switch (command.name) {
    case CommandName::SetRoute:
        return board.setRoute(command.route, command.section);
    case CommandName::DataNext:
        return board.dataNext();
    case CommandName::DataBack:
        return board.dataBack();
    case CommandName::AnnounceNext:
        return board.announceNext();
    case CommandName::AnnounceBack:
        return board.announceBack();
    case CommandName::StopSpeaking:
        return board.stopSpeaking();
    case CommandName::LateNight:
        return board.toggleLateNight();
    case CommandName::BacklightOff:
        return board.setBacklight(0);
    case CommandName::BacklightOn1:
        return board.setBacklight(1);
    case CommandName::BacklightOn2:
        return board.setBacklight(2);
    }
    return false;
}

// The keys are written out as strings, so renaming a field of BoardState does not alter what the
// page receives.
QJsonObject stateJson(const BoardState& s) {
    return QJsonObject{
        {QStringLiteral("route"), s.route},
        {QStringLiteral("section"), s.section},
        {QStringLiteral("record"), s.record},
        {QStringLiteral("recordCount"), s.recordCount},
        {QStringLiteral("stopName"), s.stopName},
        {QStringLiteral("routeText"), s.routeText},
        {QStringLiteral("displayCleared"), s.displayCleared},
        {QStringLiteral("lateNight"), s.lateNight},
        {QStringLiteral("backlight"), s.backlight},
        {QStringLiteral("speechAvailable"), s.speechAvailable},
        {QStringLiteral("speaking"), s.speaking},
        {QStringLiteral("announcement"), s.announcement},
        {QStringLiteral("hasAnnouncements"), s.hasAnnouncements},
        {QStringLiteral("nextAnnouncementSteps"), s.nextAnnouncementSteps},
    };
}

// The token, the host and the origin are tested in turn, and each test can only refuse; a request
// is allowed when none of them has.
Access checkAccess(const AccessPolicy& policy, const QByteArray& query, const QByteArray& host,
                   const QByteArray& origin, bool needsSameOrigin) {
    if (policy.tokenRequired) {
        // A missing parameter reads as empty and would equal an empty token, so a policy without
        // its token refuses everyone.
        if (policy.token.isEmpty()) return Access::Forbidden;
        const QUrlQuery q(QString::fromLatin1(query));
        const QByteArray given = q.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toLatin1();
        if (!constantTimeEqual(given, policy.token)) return Access::Forbidden;
    }
    // An empty list turns the host test off. Otherwise the Host header must equal an entry, port
    // included, whatever the case of its letters.
    if (!policy.hosts.isEmpty()) {
        bool known = false;
        for (const QByteArray& h : policy.hosts)
            known = known || h.compare(host, Qt::CaseInsensitive) == 0;
        if (!known) return Access::Forbidden;
    }
    if (needsSameOrigin && !origin.isEmpty()) {
        if (host.isEmpty() || origin.compare("http://" + host, Qt::CaseInsensitive) != 0)
            return Access::Forbidden;
    }
    return Access::Allowed;
}

// Four words of 32 bits are 16 bytes, written as 32 hex digits: the shortest length that
// isUsableToken() takes.
QByteArray newToken() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

bool isUsableToken(const QByteArray& token) {
    if (token.size() < 32 || token.size() > 64) return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// m_times is a ring, and once it is full m_next points at the oldest entry. If the limit were 3,
// with commands at 0, 100 and 200, one at 900 is refused and one at 1000 takes the place of the
// first. Refused commands are not recorded, so they do not lengthen the wait.
bool CommandRate::admit(qint64 nowMs) {
    // The oldest of the last kCommandsPerSecond commands must be a second old.
    if (m_count == kCommandsPerSecond && nowMs - m_times[m_next] < 1000) return false;
    m_times[m_next] = nowMs;
    m_next = (m_next + 1) % kCommandsPerSecond;
    if (m_count < kCommandsPerSecond) ++m_count;
    return true;
}

// Follows one request over as many chunks as it comes in; the counts and the match position live
// in the members between calls.
RequestBounds::Verdict RequestBounds::feed(const QByteArray& bytes) {
    static constexpr char kEnd[] = "\r\n\r\n";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (m_inBody) {
            // Counted in one go: the rest of this chunk is body (or the next request, pipelined).
            m_bodyBytes += bytes.size() - i;
            break;
        }
        const char c = bytes[i];
        // Blank lines before the request count as well, so they cannot go on without limit.
        if (++m_headerBytes > kMaxHeaderBytes) return Verdict::HeadersTooLarge;
        if (!m_started) {
            if (c == '\r' || c == '\n') continue;
            // An HTTP method starts with a capital letter. A TLS handshake, which starts with byte
            // 0x16, is turned away at its first byte.
            if (c < 'A' || c > 'Z') return Verdict::NotHttp;
            m_started = true;
        }
        // The end mark may be split between chunks. On a mismatch a carriage return can still open
        // a new mark: after CR LF CR, a further CR sets the match back to 1, not 0.
        if (c == kEnd[m_matched])
            ++m_matched;
        else
            m_matched = c == '\r' ? 1 : 0;
        if (m_matched == 4) m_inBody = true;
    }
    return m_bodyBytes > kMaxBodyBytes ? Verdict::BodyTooLarge : Verdict::Fine;
}

// Must be called between requests on one connection; otherwise the next request would be counted
// as body of the last.
void RequestBounds::requestDone() {
    *this = RequestBounds();
}

HostAddress::HostAddress() : m_text(QStringLiteral("127.0.0.1")) {}

std::optional<HostAddress> HostAddress::parse(const QString& text) {
    // QHostAddress reads the text simplified; anything past ASCII is no address (QUrl would
    // map full-width digits to ASCII ones as a host name).
    const QString t = text.simplified();
    if (t.isEmpty() || t.contains(u'%')) return std::nullopt;
    for (const QChar c : t)
        if (c.unicode() > 0x7e) return std::nullopt;
    // A colon occurs in IPv6 only, and QUrl wants such a host in brackets.
    const bool ipv6 = t.contains(u':');
    QUrl url;
    url.setHost(ipv6 ? QLatin1Char('[') + t + QLatin1Char(']') : t, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    // host() leaves the brackets off again and gives the normal form: "0:0:0:0:0:0:0:1" comes back
    // as "::1".
    const QString host = url.host();
    // What QUrl keeps as a host name, or an IPvFuture in brackets, is no address: an address
    // comes back in Qt's own writing of one.
    static const QRegularExpression kIpv4(
        QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])(\\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|["
                       "1-9]?[0-9])){3}$"));
    static const QRegularExpression kIpv6(QStringLiteral("^[0-9a-f:.]+$"));
    if (!(ipv6 ? kIpv6 : kIpv4).match(host).hasMatch()) return std::nullopt;
    return HostAddress(host, ipv6);
}

// Plain text tests are enough because parse() stores the normal form. The last one covers IPv4
// loopback addresses mapped into IPv6.
bool HostAddress::isLoopback() const {
    if (!m_ipv6) return m_text.startsWith(QLatin1String("127."));
    return m_text == QLatin1String("::1") || m_text.startsWith(QLatin1String("::ffff:127."));
}

bool HostAddress::isAny() const {
    return m_text == QLatin1String(m_ipv6 ? "::" : "0.0.0.0");
}

// Takes "8080", "name:8080" and "[::1]:8080", where name is an IPv4 address or localhost. In the
// last one the bracket closes at 4, so the address is characters 1 to 3 and the port starts at 6.
std::optional<ListenSpec> parseListenSpec(const QString& text) {
    const QString t = text.trimmed();
    QString addressText;
    QString portText = t;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close < 0 || close + 1 >= t.size() || t[close + 1] != u':') return std::nullopt;
        addressText = t.mid(1, close - 1);
        portText = t.mid(close + 2);
    } else if (const qsizetype colon = t.lastIndexOf(u':'); colon >= 0) {
        addressText = t.left(colon);
        if (addressText.contains(u':')) return std::nullopt; // IPv6 needs its brackets
        portText = t.mid(colon + 1);
    }
    // At most five digits keep toInt() in range; 99999 gets through here and fails the test
    // against 65535.
    if (portText.isEmpty() || portText.size() > 5) return std::nullopt;
    for (QChar c : portText)
        if (c < u'0' || c > u'9') return std::nullopt;
    const int port = portText.toInt();
    if (port < 1 || port > 65535) return std::nullopt;
    ListenSpec spec;
    spec.port = static_cast<quint16>(port);
    // Null means that no address was written, and the default stays. In ":8080" the address is
    // empty but not null, and parse() refuses it.
    if (!addressText.isNull()) {
        if (addressText.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
            spec.address = HostAddress();
        } else {
            // A scope (fe80::1%eth0) names an interface of this machine only: not an address to print.
            const std::optional<HostAddress> a = HostAddress::parse(addressText);
            if (!a) return std::nullopt;
            spec.address = *a;
        }
    }
    return spec;
}

// Writes the form that parseListenSpec() reads, with the brackets that IPv6 needs there.
QString listenSpecText(const ListenSpec& spec) {
    const QString a = spec.address.toString();
    if (spec.address.isIpv6()) return QStringLiteral("[%1]:%2").arg(a).arg(spec.port);
    return QStringLiteral("%1:%2").arg(a).arg(spec.port);
}

} // namespace mirax::web
