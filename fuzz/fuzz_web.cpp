// The web server's parsing of what clients send: request bytes against their bounds, panel
// commands in JSON, the token and origin check, and the [ADDR:]PORT of the command line.
// The first byte picks the reader; the rest is the input.
#include <QStringList>

#include "FuzzSupport.h"
#include "ui/web/WebProtocol.h"

using namespace mirax;
using namespace mirax::web;

namespace {

// Counts presses; refuses every other one, as a panel with disabled buttons would.
class CountingBoard : public BoardOperations {
  public:
    int presses = 0;
    bool setRoute(int route, int section) override {
        FUZZ_CHECK(route >= 0 && route <= 99999 && section >= 0 && section <= 999);
        return press();
    }
    bool dataNext() override { return press(); }
    bool dataBack() override { return press(); }
    bool announceNext() override { return press(); }
    bool announceBack() override { return press(); }
    bool stopSpeaking() override { return press(); }
    bool toggleLateNight() override { return press(); }
    bool setBacklight(int level) override {
        FUZZ_CHECK(level >= 0 && level <= 2);
        return press();
    }
    bool showRecord(int) override { return press(); }
    BoardState state() const override { return {}; }

  private:
    bool press() { return ++presses % 2 == 0; }
};

void commands(const QByteArray& input) {
    const CommandParse p = parseCommand(input);
    FUZZ_CHECK(p.command.has_value() != !p.error.isEmpty());
    if (!p.command) return;
    FUZZ_CHECK(input.size() <= kMaxMessageBytes);
    FUZZ_CHECK(!commandText(p.command->name).isEmpty());
    CountingBoard board;
    runCommand(board, *p.command);
    FUZZ_CHECK(board.presses == 1);
}

void bounds(const QByteArray& input) {
    // Chunks as the bytes arrive: cut where the input has a 0xFF byte.
    RequestBounds b;
    qsizetype fed = 0;
    RequestBounds::Verdict v = RequestBounds::Verdict::Fine;
    for (const QByteArray& chunk : input.split('\xff')) {
        v = b.feed(chunk);
        fed += chunk.size();
        if (v != RequestBounds::Verdict::Fine) break;
    }
    if (v == RequestBounds::Verdict::Fine) FUZZ_CHECK(fed <= kMaxHeaderBytes + kMaxBodyBytes + 1);
}

void access(const QByteArray& input) {
    const QList<QByteArray> parts = input.split('\n');
    AccessPolicy policy;
    policy.tokenRequired = true;
    policy.token = "0123456789abcdef0123456789abcdef";
    const QByteArray query = parts.value(0), host = parts.value(1), origin = parts.value(2);
    const bool sameOrigin = parts.size() > 3;
    const Access a = checkAccess(policy, query, host, origin, sameOrigin);
    // Nobody comes in without a query that names a value.
    if (!query.contains('=')) FUZZ_CHECK(a == Access::Forbidden);
    // The token, given as it is printed, lets in any host when the origin is not asked.
    FUZZ_CHECK(checkAccess(policy, "token=" + policy.token, host, origin, false) == Access::Allowed);
    // Another page's origin never does.
    if (sameOrigin && !origin.isEmpty() && origin.compare("http://" + host, Qt::CaseInsensitive) != 0)
        FUZZ_CHECK(a == Access::Forbidden);
}

void listen(const QByteArray& input) {
    const auto spec = parseListenSpec(QString::fromUtf8(input));
    if (!spec) return;
    FUZZ_CHECK(spec->port >= 1);
    const auto again = parseListenSpec(listenSpecText(*spec));
    FUZZ_CHECK(again && again->address == spec->address && again->port == spec->port);
}

QList<QByteArray> builtSeeds() {
    return {
        QByteArray("C{\"command\":\"set-route\",\"route\":\"12\",\"section\":3}"),
        QByteArray("C{\"command\":\"data-next\"}"),
        QByteArray("BPOST /api/command HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nContent-Length: 2\r\n\r\n{}"),
        QByteArray("BGET / HTTP/1.1\r\n\xff\r\n\xff\r\n"),
        QByteArray("Atoken=0123456789abcdef0123456789abcdef\n127.0.0.1:8080\nhttp://127.0.0.1:8080\n1"),
        QByteArray("L[::1]:8080"),
        QByteArray("L0.0.0.0:80"),
    };
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray input = fuzz::bytes(data + 1, size - 1);
    switch (data[0]) {
    case 'C':
        commands(input);
        break;
    case 'B':
        bounds(input);
        break;
    case 'A':
        access(input);
        break;
    default:
        listen(input);
        break;
    }
    return 0;
}
