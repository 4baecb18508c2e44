#pragma once
// What the board's web server accepts and answers, apart from the server itself:
// the panel commands in JSON, the state as JSON, who may come in (token, origin,
// host), the pace of commands per client, the byte bounds of a request still
// arriving, and the [ADDR:]PORT of the command line. No sockets here, so all of
// it is testable and fuzzable on plain bytes; and Qt Core only, since the program reads
// the address before it loads the network module.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

#include "core/BoardOperations.h"

namespace mirax::web {

inline constexpr int kMaxClients = 16;
inline constexpr qsizetype kMaxHeaderBytes = 8 * 1024; // request line and headers
inline constexpr qsizetype kMaxBodyBytes = 4 * 1024;
inline constexpr qsizetype kMaxMessageBytes = 4 * 1024; // one WebSocket message
inline constexpr int kCommandsPerSecond = 20;
inline constexpr qint64 kIdleCloseMs = 60 * 1000;
inline constexpr quint16 kDefaultPort = 8080;

enum class CommandName {
    SetRoute,
    DataNext,
    DataBack,
    AnnounceNext,
    AnnounceBack,
    StopSpeaking,
    LateNight,
    BacklightOff,
    BacklightOn1,
    BacklightOn2,
};

struct Command {
    CommandName name = CommandName::DataNext;
    int route = 0;   // set-route only: up to five digits, as the keypad takes
    int section = 0; // set-route only: up to three digits
};

struct CommandParse {
    std::optional<Command> command;
    QString error; // why not, when there is no command
};

// `{"command": NAME}` (with "route" and "section" for set-route, each a whole number or a
// string of digits). Anything else, or more than kMaxMessageBytes, is an error.
CommandParse parseCommand(const QByteArray& json);
QString commandText(CommandName name);
// Presses the panel's button through the board's operating interface; false when refused.
bool runCommand(BoardOperations& board, const Command& command);

QJsonObject stateJson(const BoardState& state);

// Whether a request may come in.
struct AccessPolicy {
    // A listener on another address than loopback asks every request for the token.
    bool tokenRequired = false;
    QByteArray token;
    // The Host values this server answers to ("127.0.0.1:8080"); empty: any (a wildcard listener).
    QList<QByteArray> hosts;
};

enum class Access { Allowed, Forbidden };

// `query` is the request URL's query string; `host` and `origin` the headers (empty when absent).
// Browsers send Origin on every POST and WebSocket upgrade: it must name this server as the
// Host does. Without Origin (a program, not a page) only the token counts.
Access checkAccess(const AccessPolicy& policy, const QByteArray& query, const QByteArray& host,
                   const QByteArray& origin, bool needsSameOrigin);

// 128 random bits from the system's CSPRNG, as 32 hexadecimal digits.
QByteArray newToken();
// The token in settings: 32 to 64 hexadecimal digits, else nothing.
bool isUsableToken(const QByteArray& token);

// At most kCommandsPerSecond commands in any second.
class CommandRate {
  public:
    // True when a command at `nowMs` (monotonic) is within the pace; only those are counted.
    bool admit(qint64 nowMs);

  private:
    qint64 m_times[kCommandsPerSecond] = {};
    int m_next = 0;
    int m_count = 0;
};

// Watches the bytes of requests arriving on one connection, before the HTTP parser sees them:
// the request line and headers (up to the blank line) may take kMaxHeaderBytes, what follows
// them kMaxBodyBytes, until the request is answered (requestDone()). A request must begin
// with a method's capital letter (blank lines before it aside): bytes that are plainly no
// HTTP (a TLS hello, binary) end the connection at once.
class RequestBounds {
  public:
    enum class Verdict { Fine, HeadersTooLarge, BodyTooLarge, NotHttp };
    Verdict feed(const QByteArray& bytes);
    void requestDone();

  private:
    qsizetype m_headerBytes = 0;
    qsizetype m_bodyBytes = 0;
    bool m_inBody = false;
    bool m_started = false; // the request line has begun
    int m_matched = 0;      // characters of "\r\n\r\n" seen at the end so far
};

// An IPv4 or IPv6 address read and written as QHostAddress does (through QUrl, which shares
// Qt's address parser): "127.1" is 127.0.0.1, "0:0::1" is ::1. No scope (fe80::1%eth0).
class HostAddress {
  public:
    // 127.0.0.1.
    HostAddress();
    static std::optional<HostAddress> parse(const QString& text);

    QString toString() const { return m_text; }
    bool isIpv6() const { return m_ipv6; }
    bool isLoopback() const;
    // 0.0.0.0 or ::, every interface.
    bool isAny() const;
    friend bool operator==(const HostAddress& a, const HostAddress& b) {
        return a.m_ipv6 == b.m_ipv6 && a.m_text == b.m_text;
    }
    friend bool operator!=(const HostAddress& a, const HostAddress& b) { return !(a == b); }

  private:
    HostAddress(QString text, bool ipv6) : m_text(std::move(text)), m_ipv6(ipv6) {}
    QString m_text; // as QHostAddress::toString() writes it
    bool m_ipv6 = false;
};

// `[ADDR:]PORT` of the command line and the settings: "8080", "0.0.0.0:8080",
// "[::1]:8080". The address defaults to 127.0.0.1; port 0 is refused.
struct ListenSpec {
    HostAddress address;
    quint16 port = kDefaultPort;
};
std::optional<ListenSpec> parseListenSpec(const QString& text);
QString listenSpecText(const ListenSpec& spec);

} // namespace mirax::web
