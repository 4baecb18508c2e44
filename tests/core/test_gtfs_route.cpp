/*
 * Checks how a GTFS feed becomes a route with ticket numbers, fare columns and announcements. Most
 * tests put tables together in memory with FeedBuilder, write them to a temporary folder or zip,
 * open that with GtfsFeed::open and hand the feed to buildRoute or listRoutes. The outcome is then
 * compared as compact text: rendered records, joined warnings, spoken texts, or an error with its
 * file and line. Slots ending in _data fill a table of rows, and Qt Test runs the slot of the same
 * name once per row. No feed or result is kept between tests, so their order does not matter.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "TestMain.h"
#include "core/route/GtfsRoute.h"
#include "core/route/RouteCheck.h"
#include "support/FeedBuilder.h"
#include <zip.h>

using namespace mirax;
using namespace mirax::route;
using mirax::test::FeedBuilder;

// Lets a whole feed be a column of test data, since addColumn and QFETCH carry their values
// through Qt's meta-type system. The macro has to stand at global scope with the fully qualified
// type, hence its place before the anonymous namespace.
Q_DECLARE_METATYPE(mirax::test::FeedBuilder)

namespace {

const QStringList kABCD{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};

// Numbering starts at 1, so stopsNamed(31) ends with S31. The limit rows need routes of an exact
// length, where one stop more or less changes the outcome.
QStringList stopsNamed(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("S%1").arg(i);
    return out;
}

// "name:ticket:fare1 fare2 …" per record, the fares of every ticket number in use.
QString render(const BuiltRoute& r) {
    QStringList out;
    for (const RouteRecord& rec : r.records) {
        QStringList fares;
        // A ticket number is itself the index into Column, so the loop starts at 1 and leaves
        // Column[0] out. With ticketCount 2, a record on ticket 1 with fares 100 and 0 comes out
        // as "Ｂ:1:100 0".
        for (int k = 1; k <= r.ticketCount; ++k)
            fares << QString::number(rec.Column[size_t(k)]);
        out << QStringLiteral("%1:%2:%3")
                   .arg(rec.StopName)
                   .arg(rec.TicketNumber)
                   .arg(fares.join(QLatin1Char(' ')));
    }
    return out.join(QLatin1Char('|'));
}

// "trip=T2;first=2;last=3;perStop"
BuildOptions optionsFrom(const QString& text) {
    // Keys that the text leaves out keep the defaults of BuildOptions, apart from the route, which
    // is R unless "route=" replaces it. An unknown key is passed over silently, so a typing slip
    // in a row's options shows up only as an unexpected result.
    BuildOptions o;
    o.routeId = QStringLiteral("R");
    // Skipping empty parts makes an empty or null text give no parts at all, which is how
    // optionsFrom({}) asks for route R with nothing else set.
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The value runs from the first equals sign to the end of the part. A bare flag such as
        // perStop has no equals sign, so its whole text is the key and its value is empty.
        const QString key = part.section(QLatin1Char('='), 0, 0), value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("trip")) o.tripId = value;
        if (key == QLatin1String("first")) o.first = value.toInt();
        if (key == QLatin1String("last")) o.last = value.toInt();
        if (key == QLatin1String("route")) o.routeId = value;
        if (key == QLatin1String("perStop")) o.ticketPerStop = true;
    }
    return o;
}

// Opens the feed from a folder that lives only as long as this call, so it suits tests that look
// at the result and not at paths. It uses qFatal because QVERIFY leaves the function with a bare
// return, which does not compile where a value is returned; the price is that a failure here ends
// the whole test program.
BuiltRoute build(const FeedBuilder& f, const BuildOptions& o) {
    QTemporaryDir dir;
    if (!f.writeFolder(dir.path())) qFatal("cannot write the feed");
    InputError e;
    const auto feed = GtfsFeed::open(dir.path(), e);
    if (!feed) qFatal("cannot open the feed");
    // Locals are destroyed in reverse order, so whatever the feed still holds is released before
    // the temporary folder is removed. Declaring dir after feed would turn that round.
    return buildRoute(*feed, o);
}

// A B C D with fares that make B a fare section with A.
FeedBuilder sectionFeed() {
    // Boarding at B costs the same as boarding at A for each later stop: 150 to C and 200 to D. B
    // can therefore share ticket 1. From C to D the fare is 100 where A pays 200, so C starts
    // ticket 2. Changing one of these prices can change the ticket numbers that several tests
    // expect.
    FeedBuilder f = FeedBuilder::oneRoute(kABCD);
    f.fare("F100", 100).fare("F150", 150).fare("F200", 200);
    f.rule("F100", "R", "A", "B").rule("F150", "R", "A", "C").rule("F200", "R", "A", "D");
    f.rule("F150", "R", "B", "C").rule("F200", "R", "B", "D").rule("F100", "R", "C", "D");
    return f;
}

// A B C D A over the zones Z1 Z2 Z3 Z2 Z1, where the rules give Z1 to Z2 both 150 and 240
// (any destination) and the way back to Z1 160 (any origin) or 240.
FeedBuilder loopFeed() {
    FeedBuilder f = FeedBuilder::oneRoute({});
    f.stop("A", "A", "Z1").stop("B", "B", "Z2").stop("C", "C", "Z3").stop("D", "D", "Z2");
    // A stands at both ends of the trip and B and D share zone Z2, so the same zone pair is met at
    // two distances. From the first A, the ride to B and the longer ride to D match the same
    // rules.
    f.trip("T1", {"A", "B", "C", "D", "A"});
    f.fare("F150", 150).fare("F220", 220).fare("F240", 240).fare("F160", 160);
    f.rule("F150", "R", "Z1", "Z2").rule("F240", "R", "Z1", "").rule("F220", "R", "Z1", "Z3");
    f.rule("F150", "R", "Z2", "").rule("F160", "", "", "Z1");
    return f;
}

} // namespace

// Qt Test finds the tests through the meta-object, so a test has to be a slot in this private
// section; a helper placed here would be run as a test too. Rows tell their cases apart by name,
// which is also what a failure prints.
class TestGtfsRoute : public QObject {
    Q_OBJECT
  private slots:
    // One row is a feed, the options text, the expected records and a piece of the expected
    // warnings. The row name starts with the rule it is about. Names are expected in full-width
    // characters even where the feed writes plain letters, because buildRoute widens them.
    void rules_data() {
        QTest::addColumn<FeedBuilder>("feed");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("records"); // "ok:records:tickets", or "error:" and the message's start
        QTest::addColumn<QString>("warning"); // a part of the warnings, empty for none

        {
            // Two trips run A B C and one runs A B C D, so the shorter pattern wins on the number
            // of trips and D is left out. Three stops make three pairs of boarding and later stop,
            // none with a fare, hence 3 of 3.
            FeedBuilder f = FeedBuilder::oneRoute(kABCD);
            f.trip("T2", {"A", "B", "C"}).trip("T3", {"A", "B", "C"});
            QTest::newRow("pattern: most trips") << f << ""
                                                 << "Ａ:1:0|Ｂ:1:0|Ｃ:1:0"
                                                 << "3 of 3 stop pairs have no fare rule";
        }
        {
            // Each pattern has one trip here, so the count is a tie and the four stops of T0 beat
            // the three of the other.
            FeedBuilder f = FeedBuilder::oneRoute({"A", "B", "C"});
            f.stop("D", "D").trip("T0", kABCD);
            QTest::newRow("pattern: longest among equals") << f << ""
                                                           << "Ａ:1:0|Ｂ:1:0|Ｃ:1:0|Ｄ:1:0"
                                                           << "";
        }
        {
            // Trips and stops are equal in number, so the trip id decides. T0 sorts first although
            // it was added last, which shows that the order in the tables has no say.
            FeedBuilder f = FeedBuilder::oneRoute(kABCD);
            f.trip("T0", {"D", "C", "B", "A"});
            QTest::newRow("pattern: first trip id among equals") << f << ""
                                                                 << "Ｄ:1:0|Ｃ:1:0|Ｂ:1:0|Ａ:1:0"
                                                                 << "";
        }
        {
            // A B C D has two trips and four stops and would win the ranking; naming T2 picks its
            // two stops all the same.
            FeedBuilder f = FeedBuilder::oneRoute(kABCD);
            f.trip("T2", {"B", "C"}).trip("T3", kABCD);
            QTest::newRow("pattern: --trip") << f << "trip=T2"
                                             << "Ｂ:1:0|Ｃ:1:0"
                                             << "";
        }
        {
            // Records follow the positions in the trip, not the stop ids, so A gives two records.
            // The rule with neither origin nor destination fits each pair, also A to A, which
            // costs 150 and not 0. All boardings cost the same onwards, so one ticket is enough.
            FeedBuilder f = FeedBuilder::oneRoute({"A", "B", "C", "A"});
            f.fare("F", 150).rule("F", "R", "", "");
            QTest::newRow("pattern: a loop visits a stop twice") << f << ""
                                                                 << "Ａ:1:0|Ｂ:1:150|Ｃ:1:150|Ａ:1:150"
                                                                 << "";
        }
        {
            FeedBuilder f = FeedBuilder::oneRoute({"A", "B"});
            f.stop("C", "Pole 3", "", "P").stop("P", "Station").trip("T0", {"C", "A", "B"});
            QTest::newRow("name: the parent station's, listed after the stop")
                << f << "trip=T0"
                << "Ｓｔａｔｉｏｎ:1:0|Ａ:1:0|Ｂ:1:0"
                << "";
        }
        {
            // The parent X of stop D does not exist, so D falls back to its own name instead of
            // failing the build. The space in "Pole 4" becomes a full-width space as well.
            FeedBuilder f = FeedBuilder::oneRoute({});
            f.stop("P", "Station").stop("C", "Pole 3", "", "P").stop("D", "Pole 4", "", "X");
            f.trip("T1", {"C", "D"});
            QTest::newRow("name: parent before the stop; a parent not in the feed")
                << f << ""
                << "Ｓｔａｔｉｏｎ:1:0|Ｐｏｌｅ　４:1:0"
                << "";
        }
        {
            // C has an empty zone_id, so its stop_id serves as its zone and the rule from Z to C
            // matches it. A and B both pay 150 to C, so they share ticket 1.
            FeedBuilder f = FeedBuilder::oneRoute({});
            f.stop("A", "A", "Z").stop("B", "B", "Z").stop("C", "C", "");
            f.trip("T1", {"A", "B", "C"});
            f.fare("F100", 100).fare("F150", 150).rule("F100", "R", "Z", "Z").rule("F150", "R", "Z", "C");
            QTest::newRow("zone: zone_id, else the stop_id") << f << ""
                                                             << "Ａ:1:0|Ｂ:1:100|Ｃ:1:150"
                                                             << "";
        }
        {
            // A to B has 200 and 100 and takes 100. A to C has 50 and 200; 50 is below the 100
            // already paid to B, so 200 is taken. A to D has only the any-destination 200. B to C
            // costs 50 where A pays 200, so B opens ticket 2. B to D and C to D match nothing:
            // they stay 0 and make up the 2 of 6.
            FeedBuilder f = FeedBuilder::oneRoute(kABCD);
            f.fare("F100", 100).fare("F200", 200).fare("F50", 50).fare("F10", 10).fare("F5", 5);
            f.rule("F200", "R", "A", "B").rule("F100", "", "A", "B"); // empty route applies; the lowest wins
            f.rule("F5", "OTHER", "A", "C");                          // another route's rule does not
            f.rule("F50", "R", "", "C");                              // any origin
            f.rule("F10", "R", "A", "C", "Z");                        // contains_id: ignored
            f.rule("F200", "R", "A", "");                             // any destination
            // A to C has 50 (any origin) and 200 (any destination): 50 would fall below A to B.
            QTest::newRow("fare: empty fields, several prices, contains_id, none")
                << f << ""
                << "Ａ:1:0 0|Ｂ:2:100 0|Ｃ:2:200 50|Ｄ:2:200 0"
                << "2 of 6 stop pairs have no fare rule";
        }
        {
            // The only rule carries a contains_id, so the pair ends up without a fare, and the
            // warning says how many rules were passed over for that reason.
            FeedBuilder f = FeedBuilder::oneRoute({"A", "B"});
            f.fare("F10", 10).rule("F10", "R", "A", "B", "Z");
            QTest::newRow("fare: contains_id reported") << f << ""
                                                        << "Ａ:1:0|Ｂ:1:0"
                                                        << "1 fare rules of this route have a contains_id";
        }
        QTest::newRow("tickets: a fare section") << sectionFeed() << ""
                                                 << "Ａ:1:0 0|Ｂ:1:100 0|Ｃ:2:150 0|Ｄ:2:200 100"
                                                 << "";
        // The same feed with one ticket per stop: B gets number 2 although its fares equal those
        // of A. D keeps number 3, because nobody boards at the last stop and no new ticket is
        // issued there. Four stops thus give three numbers.
        QTest::newRow("tickets: one per stop") << sectionFeed() << "perStop"
                                               << "Ａ:1:0 0 0|Ｂ:2:100 0 0|Ｃ:3:150 150 0|Ｄ:3:200 200 100"
                                               << "";
        {
            // A loop back through zone Z2: the lowest price for Z1 to Z2 (150) would make the fare
            // fall after the 220 to zone Z3, so the ride takes the 240 that the rules also give.
            const FeedBuilder f = loopFeed();
            // The first stop's fares are picked in riding order: B takes 150 of 150 and 240, C
            // takes 220 of 220 and 240, D takes 240 since 150 is below 220, and the closing A
            // takes 240 since 160 is below 240. Those last two are the "2 took more than the
            // lowest". The other pairs with several prices are the second and the fourth stop to
            // the closing A, which makes six.
            QTest::newRow("loop: the lowest price not below a shorter ride")
                << f << ""
                << "Ａ:1:0 0 0 0|Ｂ:2:150 0 0 0|Ｃ:3:220 150 0 0|Ｄ:4:240 150 0 0|Ａ:4:240 150 160 150"
                << "6 stop pairs have several prices by the fare rules (the first: stop 1 「Ａ」 to stop 2 "
                   "「Ｂ」, 150, 240 yen); each takes the lowest that is not below the fare to a stop "
                   "between "
                   "them, or else the highest, so that no fare falls as the bus goes on: 2 took more than "
                   "the "
                   "lowest (the first: stop 1 「Ａ」 to stop 4 「Ｄ」, 240 yen)";
        }
        {
            // None of the prices reaches the fare to a stop before: the highest.
            FeedBuilder f = FeedBuilder::oneRoute({});
            // A to B costs 300. A to the last stop may cost 100 or 120, both below 300, so the
            // higher one is taken and the fare does fall. B pays the same 120 to C, so it shares
            // ticket 1.
            f.stop("A", "A", "Z1").stop("B", "B", "Z2").stop("C", "C", "Z1");
            f.trip("T1", {"A", "B", "C"});
            f.fare("F300", 300).fare("F100", 100).fare("F120", 120);
            f.rule("F300", "R", "Z1", "Z2").rule("F100", "R", "Z1", "Z1").rule("F120", "R", "", "Z1");
            QTest::newRow("loop: the highest where none is not below") << f << ""
                                                                       << "Ａ:1:0|Ｂ:1:300|Ｃ:1:120"
                                                                       << "1 stop pairs have several prices";
        }
        // The bounds count stops from 1 and include both ends. B becomes the first record, ticket
        // numbers start again at 1, and the fares from A no longer appear.
        QTest::newRow("stretch: --first/--last") << sectionFeed() << "first=2;last=4"
                                                 << "Ｂ:1:0 0|Ｃ:2:150 0|Ｄ:2:200 100"
                                                 << "";
        // Equal bounds leave one stop, which has no ride to price. The error names the pattern's
        // own length of 4, the same beginning as for a bound past the end.
        QTest::newRow("stretch: one stop is too few") << sectionFeed() << "first=3;last=3"
                                                      << "error:the pattern has 4 stops"
                                                      << "";
        QTest::newRow("stretch: past the end") << sectionFeed() << "last=5"
                                               << "error:the pattern has 4 stops"
                                               << "";
        // The last stop issues no ticket, so 31 stops need exactly the 30 numbers the board has,
        // and 32 stops need 31.
        QTest::newRow("limit: 30 ticket numbers fit") << FeedBuilder::oneRoute(stopsNamed(31)) << "perStop"
                                                      << "ok:31:30"
                                                      << "";
        QTest::newRow("limit: 31 ticket numbers fail") << FeedBuilder::oneRoute(stopsNamed(32)) << "perStop"
                                                       << "error:the route needs 31 ticket numbers, more "
                                                          "than the board's 30: pick a shorter stretch with "
                                                          "--first/--last"
                                                       << "";
        // Starting at stop 2 leaves S2 to S32, which is 31 stops. The limit is thus applied to the
        // chosen stretch and not to the whole pattern, and that is what the error message advises.
        QTest::newRow("limit: 31 ticket numbers, a stretch fits")
            << FeedBuilder::oneRoute(stopsNamed(32)) << "perStop;first=2"
            << "ok:31:30"
            << "";
        // Without fare rules each fare is 0, so all stops share one ticket and only the number of
        // stops can reach a limit.
        QTest::newRow("limit: 301 stops fit") << FeedBuilder::oneRoute(stopsNamed(301)) << ""
                                              << "ok:301:1"
                                              << "";
        QTest::newRow("limit: 302 stops fail") << FeedBuilder::oneRoute(stopsNamed(302)) << ""
                                               << "error:the route has 302 stops, more than the board's 301"
                                               << "";
        {
            // These three characters are in code page 932 but not in plain JIS X 0208, so a
            // stricter Shift_JIS table would reject them. The empty warning column makes rules()
            // check that no code page warning appears.
            FeedBuilder f = FeedBuilder::oneRoute({});
            f.stop("A", "A").stop("B", "髙橋①～").trip("T1", {"A", "B"});
            QTest::newRow("name: code page 932 holds ～ ① 髙") << f << ""
                                                               << "Ａ:1:0|髙橋①～:1:0"
                                                               << "";
            // Ŝ has no place in code page 932. The build still succeeds and keeps the character in
            // the name; the trouble is reported as a warning that gives the stop's position.
            FeedBuilder g = FeedBuilder::oneRoute({});
            g.stop("A", "A").stop("B", "Ŝtop").trip("T1", {"A", "B"});
            // Widening is more than swapping single characters: half-width ﾊ and its separate
            // voicing mark join into the one character バ, and the space is widened too. The
            // warning counts the names and quotes the first before and after.
            FeedBuilder h = FeedBuilder::oneRoute({});
            h.stop("A", "5条通").stop("B", "寿町3丁目").stop("C", "ﾊﾞｽ停 A").trip("T1", {"A", "B", "C"});
            QTest::newRow("name: half-width characters written full-width")
                << h << ""
                << "５条通:1:0|寿町３丁目:1:0|バス停　Ａ:1:0"
                << "3 stop names hold half-width characters and are written in full-width ones (the first: "
                   "stop 1 「5条通」 as 「５条通」)";
            QTest::newRow("name: a character CP932 cannot hold")
                << g << ""
                << "Ａ:1:0|Ŝｔｏｐ:1:0"
                << "stop 2 「Ŝｔｏｐ」: characters code page 932 cannot hold";
        }
    }
    void rules() {
        QFETCH(FeedBuilder, feed);
        QFETCH(QString, options);
        QFETCH(QString, records);
        QFETCH(QString, warning);
        const BuiltRoute r = build(feed, optionsFrom(options));
        // The prefix "error:" is six characters long, hence the 6 in the comparison. Only the
        // start of the message is compared, as much as the row gives, so a row may leave out the
        // changing tail of a message.
        if (records.startsWith(QLatin1String("error:"))) {
            QVERIFY(!r.ok());
            QCOMPARE(r.error->message.left(records.size() - 6), records.mid(6));
            QVERIFY(r.records.isEmpty());
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r.error ? r.error->text() : QString()));
        // Rows about limits give only the counts, as "ok:301:1", because rendering hundreds of
        // records would bury the point.
        if (records.startsWith(QLatin1String("ok:"))) {
            QCOMPARE(QStringLiteral("ok:%1:%2").arg(r.records.size()).arg(r.ticketCount), records);
        } else {
            QCOMPARE(render(r), records);
        }
        const QString warnings = r.warnings.join(QLatin1Char('\n'));
        // An empty expectation does not mean that there are no warnings. Many rows have no fare
        // rules and are bound to be told so; only code page and contains_id warnings are ruled out
        // here. A row that names a warning needs it to occur somewhere in the joined text.
        if (warning.isEmpty())
            QVERIFY2(!warnings.contains(QLatin1String("code page")) &&
                         !warnings.contains(QLatin1String("contains_id")),
                     qPrintable(warnings));
        else
            QVERIFY2(warnings.contains(warning), qPrintable(warnings));
    }

    // On a loop no ticket's fare falls as the bus goes on, as the route check sees it.
    void loopFaresNeverFall() {
        const BuiltRoute r = build(loopFeed(), optionsFrom({}));
        QVERIFY(r.ok());
        // Only findings about the fare columns fail the test. The route check may report other
        // things about this small route, and they are let through.
        for (const Finding& f : checkRecords(r.records))
            QVERIFY2(f.field != Finding::Field::Column, qPrintable(describe(f, r.records)));
    }

    // Every record's fare to it of each ticket comes from the stop that issued the ticket.
    void columnsFollowTheIssuer() {
        const BuiltRoute r = build(sectionFeed(), optionsFrom({}));
        QVERIFY(r.ok());
        // B shares the ticket of A, so two numbers are in use and every column from 3 up has to
        // stay 0. The lowest fare is 100 although the records contain zeros, so a 0 does not count
        // as a fare.
        QCOMPARE(r.ticketCount, 2);
        QCOMPARE(r.lowestFare, 100);
        QCOMPARE(r.highestFare, 200);
        for (const RouteRecord& rec : r.records)
            for (size_t k = 3; k <= 150; ++k)
                QCOMPARE(rec.Column[k], qint16(0));
    }

    void readings_data() {
        QTest::addColumn<QString>("translations");
        QTest::addColumn<QString>("spoken"); // the announcement texts, joined by |
        // The welcome text names the destination, so a reading for the last stop has to turn up
        // twice: here and in the closing announcement. The first stop is never announced as a next
        // stop, so its own reading would not be heard.
        const QString welcome = QStringLiteral("ご乗車ありがとうございます。このバスは、%1行きです。");
        QTest::newRow("none") << QString()
                              << welcome.arg("駅前") + "|次は、本町です。|次は、終点、駅前です。";
        // This form is keyed by the name itself. The English row for the same name must not be
        // taken, only the one in ja-Hrkt.
        QTest::newRow("older form")
            << "trans_id,lang,translation\n本町,en,Honmachi\n本町,ja-Hrkt,ほんまち\n駅前,ja-Hrkt,えきまえ\n"
            << welcome.arg("えきまえ") + "|次は、ほんまちです。|次は、終点、えきまえです。";
        // ちがう marks translations that must not be spoken. For B the row with its record_id beats
        // the row that matches its name. The rows for C belong to another field and to another
        // table, so C gets its reading through the name 駅前.
        QTest::newRow("current form, by record_id and by field_value")
            << "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
               "stops,stop_name,ja-Hrkt,ほんまち,B,,\n"
               "stops,stop_name,ja-Hrkt,えきまえ,,,駅前\n"
               "stops,stop_name,ja-Hrkt,ちがう,,,本町\n"
               "stops,stop_desc,ja-Hrkt,ちがう,C,,\n"
               "routes,route_long_name,ja-Hrkt,ちがう,C,,\n"
            << welcome.arg("えきまえ") + "|次は、ほんまちです。|次は、終点、えきまえです。";
        // Stop C shows its parent's name, so the reading has to come from P as well, and a reading
        // given for C itself is passed over. The language tag is matched without regard to case.
        QTest::newRow("current form, the parent station's reading")
            << "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
               "stops,stop_name,ja-hrkt,えきまえ,P,,\n"
               "stops,stop_name,ja-Hrkt,ちがう,C,,\n"
            << welcome.arg("えきまえ") + "|次は、本町です。|次は、終点、えきまえです。";
        QTest::newRow("a reading CP932 cannot hold is warned about")
            << "trans_id,lang,translation\n本町,ja-Hrkt,ゔほんまち\n"
            << welcome.arg("駅前") + "|次は、ゔほんまちです。|次は、終点、駅前です。";
    }
    void readings() {
        QFETCH(QString, translations);
        QFETCH(QString, spoken);
        FeedBuilder f = FeedBuilder::oneRoute({});
        // C has a name of its own, 駅前2番, that must never surface, since its parent P supplies 駅前.
        // A has that same name, so a translation keyed by name fits both of them.
        f.stop("A", "駅前").stop("B", "本町").stop("P", "駅前").stop("C", "駅前2番", "", "P");
        f.trip("T1", {"A", "B", "C"});
        // A null text means that the feed has no translations table at all, which is different
        // from a table without rows. That is why this asks isNull and not isEmpty.
        if (!translations.isNull()) f.tables[QStringLiteral("translations.txt")] = translations.toUtf8();
        const BuiltRoute r = build(f, optionsFrom({}));
        QVERIFY2(r.ok(), qPrintable(r.error ? r.error->text() : QString()));
        QStringList texts, flags;
        for (const TapeEntry& e : r.announcements) {
            texts << e.Text;
            flags << QString::number(e.StepFlag);
        }
        QCOMPARE(texts.join(QLatin1Char('|')), spoken);
        QCOMPARE(flags.join(QString()), QStringLiteral("011")); // one step per record from the second on
        QCOMPARE(r.records.last().StopName,
                 QStringLiteral("駅前")); // the board shows the name, not the reading
    }

    // Readings are found by the names as the feed writes them, before they are made full-width;
    // a name without a reading is spoken as the board shows it.
    void readingsOfHalfWidthNames() {
        for (const QByteArray& translations :
             {QByteArray("trans_id,lang,translation\n寿町3丁目,ja-Hrkt,ことぶきちょうさんちょうめ\n"),
              QByteArray("table_name,field_name,language,translation,record_id,field_value\n"
                         "stops,stop_name,ja-Hrkt,ことぶきちょうさんちょうめ,,寿町3丁目\n")}) {
            // The feed writes 寿町3丁目 with a half-width 3 and the stop ends up as 寿町３丁目. Looking a
            // reading up by the widened name would find no row in either form of the table. The
            // second stop has no reading, so its widened name is spoken.
            FeedBuilder f = FeedBuilder::oneRoute({});
            f.stop("A", "寿町3丁目").stop("B", "5条通").trip("T1", {"A", "B"});
            f.tables[QStringLiteral("translations.txt")] = translations;
            const BuiltRoute r = build(f, optionsFrom({}));
            QVERIFY(r.ok());
            QCOMPARE(r.stops[0].name, QStringLiteral("寿町３丁目"));
            QCOMPARE(r.stops[0].reading, QStringLiteral("ことぶきちょうさんちょうめ"));
            QCOMPARE(r.announcements[1].Text, QStringLiteral("次は、終点、５条通です。"));
        }
    }

    // Each row replaces or removes one table of a feed that is otherwise good, or gives options
    // the feed cannot meet. An empty table name leaves the feed untouched. Lines count from 1 with
    // the header as the first, and an error that belongs to no single line gives the table alone.
    void badInput_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("content"); // the table's new bytes; empty: the table removed
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("where"); // table:line as the message names it
        QTest::addColumn<QString>("message");
        const QByteArray st("trip_id,arrival_time,departure_time,stop_id,stop_sequence\n");
        QTest::newRow("missing table") << "fare_rules.txt" << QByteArray("") << ""
                                       << "fare_rules.txt"
                                       << "the feed has no such table";
        QTest::newRow("missing column") << "stops.txt" << QByteArray("stop_id,zone_id\nA,\n") << ""
                                        << "stops.txt:1"
                                        << "has no column stop_name";
        QTest::newRow("no header") << "trips.txt" << QByteArray("\n\n") << ""
                                   << "trips.txt:1"
                                   << "has no header line";
        // The field stays open to the end of the table, yet the line given is 3, where the record
        // starts, since that is where someone can mend it.
        QTest::newRow("unclosed quote") << "stop_times.txt" << st + "T1,8:00,8:00,A,1\nT1,8:00,8:00,\"B,2\n"
                                        << ""
                                        << "stop_times.txt:3"
                                        << "a quoted field is never closed";
        QTest::newRow("text after a quote")
            << "stops.txt" << QByteArray("stop_id,stop_name\nA,\"A\"x\n") << ""
            << "stops.txt:2"
            << "text after the closing quote of a field";
        QTest::newRow("quote in an unquoted field") << "routes.txt" << QByteArray("route_id\nR\nR\"2\n") << ""
                                                    << "routes.txt:3"
                                                    << "a double quote inside an unquoted field";
        QTest::newRow("too few fields")
            << "trips.txt" << QByteArray("route_id,service_id,trip_id\nR,S\n") << ""
            << "trips.txt:2"
            << "has 2 fields where the header has 3";
        QTest::newRow("not UTF-8") << "stops.txt" << QByteArray("stop_id,stop_name\nA,\xff\nB,B\n") << ""
                                   << "stops.txt:2"
                                   << "a field that is not UTF-8 text";
        QTest::newRow("unknown route") << "" << QByteArray("") << "route=X"
                                       << "routes.txt"
                                       << "no route with route_id X";
        QTest::newRow("unknown trip") << "" << QByteArray("") << "trip=T9"
                                      << "trips.txt"
                                      << "no trip with trip_id T9";
        QTest::newRow("trip of another route")
            << "trips.txt" << QByteArray("route_id,service_id,trip_id\nR,S,T1\nQ,S,T2\n") << "trip=T2"
            << "trips.txt:3"
            << "trip T2 belongs to route Q, not R";
        QTest::newRow("route without trips")
            << "trips.txt" << QByteArray("route_id,service_id,trip_id\nQ,S,T1\n") << ""
            << "trips.txt"
            << "route R has no trips";
        QTest::newRow("stop_sequence not a number")
            << "stop_times.txt" << st + "T1,8:00,8:00,A,1\nT1,8:00,8:00,B,x\n"
            << ""
            << "stop_times.txt:3"
            << "stop_sequence \"x\" is not a whole number";
        // Of two equal numbers the later row is blamed, as the first was still valid when it was
        // read.
        QTest::newRow("stop_sequence twice")
            << "stop_times.txt" << st + "T1,8:00,8:00,A,1\nT1,8:00,8:00,B,1\n"
            << ""
            << "stop_times.txt:3"
            << "stop_sequence 1 appears twice in trip T1";
        QTest::newRow("stop not in stops.txt")
            << "stop_times.txt" << st + "T1,8:00,8:00,A,1\nT1,8:00,8:00,Q,2\n"
            << ""
            << "stop_times.txt:3"
            << "stop_id Q is not in stops.txt";
        QTest::newRow("fare_id without a price")
            << "fare_rules.txt"
            << QByteArray("fare_id,route_id,origin_id,destination_id\nF100,R,A,B\nF9,R,A,C\n") << ""
            << "fare_rules.txt:3"
            << "fare_id F9 is not in fare_attributes.txt";
        QTest::newRow("price not a number")
            << "fare_attributes.txt" << QByteArray("fare_id,price\nF100,1OO\n") << ""
            << "fare_attributes.txt:2"
            << "price \"1OO\" is not a number";
        QTest::newRow("price not whole yen")
            << "fare_attributes.txt" << QByteArray("fare_id,price\nF100,100.5\n") << ""
            << "fare_attributes.txt:2"
            << "price \"100.5\" is not a whole number of yen";
        // A fare column is a signed 16-bit number, so 32767 is the highest price it can hold.
        // Without this check, 40000 would wrap to a negative fare.
        QTest::newRow("price beyond a column")
            << "fare_attributes.txt" << QByteArray("fare_id,price\nF100,40000\n") << ""
            << "fare_attributes.txt:2"
            << "price 40000 is more than a fare column holds (32767)";
        // The space before the minus sign is dropped before the price is read, so the message
        // speaks of a negative price and not of text that is not a number.
        QTest::newRow("price negative")
            << "fare_attributes.txt" << QByteArray("fare_id,price\nF100, -210\n") << ""
            << "fare_attributes.txt:2"
            << "price -210 is negative";
        QTest::newRow("stop_sequence negative")
            << "stop_times.txt" << st + "T1,8:00,8:00,A,1\nT1,8:00,8:00,B,-3\n"
            << ""
            << "stop_times.txt:3"
            << "stop_sequence -3 is negative";
        // The NUL is added as a single char because a QByteArray made from a string literal stops
        // at the first NUL, which would cut the table short before the test began.
        QTest::newRow("NUL in a stop name")
            << "stops.txt" << QByteArray("stop_id,stop_name\nA,A\nB,\"B") + '\0' + "C\"\nC,C\n"
            << ""
            << "stops.txt:3"
            << "stop_name holds a NUL byte";
        QTest::newRow("NUL in a reading")
            << "translations.txt" << QByteArray("trans_id,lang,translation\nA,ja-Hrkt,") + '\0' + "\n"
            << ""
            << "translations.txt:2"
            << "translation holds a NUL byte";
        // The field is 1048577 bytes long, one more than the limit allows.
        QTest::newRow("field past 1 MiB")
            << "stops.txt" << QByteArray("stop_id,stop_name\nA,A\nB,") + QByteArray((1 << 20) + 1, 'x') + "\n"
            << ""
            << "stops.txt:3"
            << "a field is longer than 1048576 bytes";
        // Each of the four fields is exactly 1048576 bytes, which the field limit still allows.
        // With the four commas the record reaches 4194308 bytes, so only the limit of 4194304 for
        // a record can stop it.
        QTest::newRow("record past 4 MiB")
            << "stops.txt"
            << QByteArray("stop_id,stop_name\n") + (QByteArray(1 << 20, 'x') + ',').repeated(4) + "\n"
            << ""
            << "stops.txt:2"
            << "a record is longer than 4194304 bytes";
        // 5000 commas make 5001 empty fields, far below the byte limits. The cap on fields is
        // reported and not the mismatch with the one-column header.
        QTest::newRow("too many fields")
            << "routes.txt" << QByteArray("route_id\n") + QByteArray(5000, ',') + "\n"
            << ""
            << "routes.txt:2"
            << "a record has more than 4096 fields";
        QTest::newRow("translations of neither form")
            << "translations.txt" << QByteArray("a,b\n1,2\n") << ""
            << "translations.txt:1"
            << "has neither the columns trans_id, lang, translation nor table_name, field_name, language, "
               "translation";
    }
    void badInput() {
        QFETCH(QString, table);
        QFETCH(QByteArray, content);
        QFETCH(QString, options);
        QFETCH(QString, where);
        QFETCH(QString, message);
        FeedBuilder f = FeedBuilder::oneRoute({"A", "B", "C"});
        f.fare("F100", 100).rule("F100", "R", "A", "B");
        if (!table.isEmpty()) {
            if (content.isEmpty())
                f.tables.remove(table);
            else
                f.tables[table] = content;
        }
        // The folder is made here and not through build(), because the expected error text
        // contains its path.
        QTemporaryDir dir;
        QVERIFY(f.writeFolder(dir.path()));
        InputError e;
        const auto feed = GtfsFeed::open(dir.path(), e);
        // Opening succeeds even with a damaged or absent table. The tables are judged when
        // buildRoute needs them, so the error is expected in the result and e stays unused.
        QVERIFY(feed);
        const BuiltRoute r = buildRoute(*feed, optionsFrom(options));
        QVERIFY(!r.ok());
        QVERIFY(r.records.isEmpty());
        QCOMPARE(r.error->text(), QDir(dir.path()).filePath(where) + QStringLiteral(": ") + message);
    }

    void zipFeedsReadLikeFolders_data() {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("tables at the top") << "";
        QTest::newRow("tables in a folder") << "feed/";
    }
    void zipFeedsReadLikeFolders() {
        QFETCH(QString, prefix);
        FeedBuilder f = sectionFeed();
        // The table starts with a UTF-8 byte order mark, ends its lines with CR LF and quotes a
        // name that holds a comma and doubled quotes. If the mark were kept, the first column
        // would not be called stop_id; if the CR were kept, it would end up in the names. Apart
        // from the name of C, the records match those of the same feed read from a folder.
        f.tables[QStringLiteral("stops.txt")] = "\xEF\xBB\xBFstop_id,stop_name\r\nA,A\r\nB,B\r\n"
                                                "C,\"C, \"\"the\"\" end\"\r\nD,D\r\n";
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("feed.zip"));
        QVERIFY(f.writeZip(zip, prefix));
        InputError e;
        const auto feed = GtfsFeed::open(zip, e);
        QVERIFY2(feed, qPrintable(e.text()));
        const BuiltRoute r = buildRoute(*feed, optionsFrom({}));
        QVERIFY2(r.ok(), qPrintable(r.error ? r.error->text() : QString()));
        QCOMPARE(render(r),
                 QStringLiteral("Ａ:1:0 0|Ｂ:1:100 0|Ｃ，　＂ｔｈｅ＂　ｅｎｄ:2:150 0|Ｄ:2:200 100"));
    }

    // A zip that would read wrong is refused, saying where: a damaged entry, tables of two
    // feeds, a table twice.
    void zipsThatMislead_data() {
        // The fault text steers how zipsThatMislead() makes the zip; after "crc " it may carry the
        // folder for the tables. An empty where means that opening must already fail, and any
        // other value means that the build fails.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("where"); // after the zip's path
        QTest::addColumn<QString>("message");
        QTest::newRow("bad CRC") << "crc"
                                 << ":stops.txt:6"
                                 << "cannot be read: CRC error";
        QTest::newRow("bad CRC in a folder") << "crc feed/"
                                             << ":feed/stops.txt:6"
                                             << "cannot be read: CRC error";
        QTest::newRow("two folders") << "two folders"
                                     << ""
                                     << "holds tables in two places, \"a/\" and \"b/\": a zip holds one feed";
        QTest::newRow("the top and a folder")
            << "top and folder"
            << ""
            << "holds tables in two places, the top of the zip and \"old/\": a zip holds one feed";
        QTest::newRow("a table twice") << "twice"
                                       << ""
                                       << "holds stops.txt twice";
    }
    void zipsThatMislead() {
        QFETCH(QString, fault);
        QFETCH(QString, where);
        QFETCH(QString, message);
        FeedBuilder f = sectionFeed();
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("feed.zip"));
        if (fault.startsWith(QLatin1String("crc"))) {
            // MARK is a stop name that is looked for in the zip's bytes further down, so this
            // entry has to be written uncompressed. For plain "crc", mid(4) is past the end and
            // gives an empty prefix.
            f.tables[QStringLiteral("stops.txt")] = "stop_id,stop_name\nA,A\nB,B\nC,C\nD,MARK\n";
            QVERIFY(f.writeZip(zip, fault.mid(4), true));
        } else if (fault == QLatin1String("two folders")) {
            FeedBuilder b;
            // Taking the table out of the first feed leaves no table in both folders, so the only
            // thing to object to is that there are two places.
            b.tables[QStringLiteral("stops.txt")] = f.tables.take(QStringLiteral("stops.txt"));
            QVERIFY(f.writeZip(dir.filePath(QStringLiteral("a.zip")), QStringLiteral("a/")));
            QVERIFY(b.writeZip(dir.filePath(QStringLiteral("b.zip")), QStringLiteral("b/")));
            // One zip of both: the second zip's tables added to the first.
            QVERIFY(QFile::copy(dir.filePath(QStringLiteral("a.zip")), zip));
            int err = 0;
            zip_t* z = zip_open(QFile::encodeName(zip).constData(), 0, &err);
            zip_t* from =
                zip_open(QFile::encodeName(dir.filePath(QStringLiteral("b.zip"))).constData(), 0, &err);
            QVERIFY(z && from);
            // The source refers to entry 0 of the second zip, and its bytes are copied only when
            // zip_close writes the result. The second zip therefore has to stay open until then;
            // zip_discard afterwards lets it go without writing.
            zip_file_add(z, "b/stops.txt", zip_source_zip(z, from, 0, 0, 0, -1), 0);
            QCOMPARE(zip_close(z), 0);
            zip_discard(from);
        } else if (fault == QLatin1String("top and folder")) {
            FeedBuilder old = sectionFeed();
            // The loop walks a separate copy of the feed, because adding to f.tables while
            // iterating over it would upset the iteration. The folder is made part of the table's
            // key, as these tables share the zip with those at the top.
            for (auto it = old.tables.cbegin(); it != old.tables.cend(); ++it)
                f.tables[QStringLiteral("old/") + it.key()] = it.value();
            QVERIFY(f.writeZip(zip));
        } else {
            // Two entries of one name: written under two names of one length, then renamed in the bytes.
            f.tables[QStringLiteral("stopX.txt")] = f.tables[QStringLiteral("stops.txt")];
            QVERIFY(f.writeZip(zip, {}, true));
        }
        // Both edits replace text by text of the same length, so all offsets and sizes recorded in
        // the zip stay true. A zip holds an entry's name both before its data and in the central
        // directory, and replace() changes every occurrence, so the two agree.
        if (fault.startsWith(QLatin1String("crc")) || fault == QLatin1String("twice")) {
            QFile file(zip);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            if (fault == QLatin1String("twice"))
                bytes.replace("stopX.txt", "stops.txt");
            else
                bytes.replace("MARK", "MASK"); // the stored bytes change, their CRC does not
            // Reading everything left the position at the end of the file. Without going back, the
            // bytes would be appended as a second copy; from 0 they cover the old ones exactly.
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        InputError e;
        const auto feed = GtfsFeed::open(zip, e);
        // The layout of a zip can be seen from its directory, so those faults stop open(). A
        // damaged entry is noticed only when the table is read, so open() succeeds and buildRoute
        // reports it.
        if (where.isEmpty()) {
            QVERIFY(!feed);
            QCOMPARE(e.text(), zip + QStringLiteral(": ") + message);
            return;
        }
        QVERIFY2(feed, qPrintable(e.text()));
        const BuiltRoute r = buildRoute(*feed, optionsFrom({}));
        QVERIFY(!r.ok());
        QCOMPARE(r.error->text(), zip + where + QStringLiteral(": ") + message);
    }

    void feedsThatCannotBeOpened() {
        QTemporaryDir dir;
        const QString notZip = dir.filePath(QStringLiteral("feed.zip"));
        QFile f(notZip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a zip");
        // Closing flushes the buffered bytes, so that the file has its content on disk when the
        // feed is opened by path.
        f.close();
        InputError e;
        QVERIFY(!GtfsFeed::open(notZip, e));
        QCOMPARE(e.file, notZip);
        QVERIFY(e.message.startsWith(QLatin1String("cannot be opened as a zip")));
        QVERIFY(!GtfsFeed::open(dir.filePath(QStringLiteral("none")), e));
        QVERIFY(e.message.startsWith(QLatin1String("no such feed")));
    }

    // T2 and T0 both run A B, so that pattern comes first with two trips although the other has
    // four stops. Its example trip is T0, the lowest id and not the first added. Route Q has no
    // trips and is still listed, with no patterns, whereas building such a route is an error.
    void listsPatternsRanked() {
        FeedBuilder f = FeedBuilder::oneRoute(kABCD);
        f.trip("T2", {"A", "B"}).trip("T0", {"A", "B"});
        f.tables[QStringLiteral("routes.txt")] += "Q,2,Empty\n";
        QTemporaryDir dir;
        QVERIFY(f.writeFolder(dir.path()));
        InputError e;
        const auto feed = GtfsFeed::open(dir.path(), e);
        const RouteListResult list = listRoutes(*feed);
        QVERIFY(list.ok());
        QCOMPARE(list.routes.size(), 2);
        QCOMPARE(list.routes[0].routeId, QStringLiteral("R"));
        QCOMPARE(list.routes[0].longName, QStringLiteral("Main"));
        QCOMPARE(list.routes[0].patterns.size(), 2);
        const PatternListing& top = list.routes[0].patterns[0];
        QCOMPARE(top.trips, 2);
        QCOMPARE(top.stops, 2);
        QCOMPARE(top.tripId, QStringLiteral("T0"));
        QCOMPARE(top.lastStop, QStringLiteral("Ｂ"));
        QCOMPARE(list.routes[0].patterns[1].stops, 4);
        QVERIFY(list.routes[1].patterns.isEmpty());
        // Every stop's name, for the import dialog's search.
        QCOMPARE(list.routes[0].patterns[1].stopNames, QStringList({"Ａ", "Ｂ", "Ｃ", "Ｄ"}));
    }

    // A stop between the ends that stops.txt lacks fails the route's build, not the listing.
    void listingNamesWhatItFinds() {
        // Both patterns have one trip, so the one with X comes first for its three stops. The
        // unknown stop keeps its place as an empty name, so the positions in stopNames still match
        // those in the trip.
        FeedBuilder f = FeedBuilder::oneRoute({"A", "B"});
        f.trip("T2", {"A", "X", "B"});
        QTemporaryDir dir;
        QVERIFY(f.writeFolder(dir.path()));
        InputError e;
        const auto feed = GtfsFeed::open(dir.path(), e);
        const RouteListResult list = listRoutes(*feed);
        QVERIFY2(list.ok(), qPrintable(list.error ? list.error->text() : QString()));
        QCOMPARE(list.routes[0].patterns[0].stopNames, QStringList({"Ａ", "", "Ｂ"}));
    }
};

// The class with Q_OBJECT is defined in a source file, not a header, so the output of moc has to
// be included after it. Without that include the meta-object is undefined and the program does not
// link.
MIRAX_TEST_MAIN(TestGtfsRoute)
#include "test_gtfs_route.moc"
