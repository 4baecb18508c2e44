#include "core/text/SpeechText.h"

#include <QStringList>

namespace mirax {

ReadingTable ReadingTable::defaults() {
    // Each fixes a reading the bundled dictionary gets wrong in bus announcements:
    // 降り alone reads フリ, 方 after a person reads ホウ, 行き reads イキ (before です, の
    // and 、 it is the destination's ゆき), the doors read on'yomi; the last ones are place
    // names of the sample route (本町 reads ホンマチ in some phrases and ホンチョウ in others,
    // so one reading is fixed for every place named with it).
    static const char16_t* const pairs[][2] = {
        {u"お降りの方", u"おおりのかた"},
        {u"お乗りの方", u"おのりのかた"},
        {u"おいでの方", u"おいでのかた"},
        {u"ご利用の方", u"ごりようのかた"},
        {u"お急ぎの方", u"おいそぎのかた"},
        {u"お年寄りの方", u"おとしよりのかた"},
        {u"不自由な方", u"ふじゆうなかた"},
        {u"番の方", u"ばんのかた"},
        {u"お降り", u"おおり"},
        {u"行きです", u"ゆきです"},
        {u"行きの", u"ゆきの"},
        {u"行き、", u"ゆき、"},
        {u"前扉", u"まえとびら"},
        {u"中扉", u"なかとびら"},
        {u"後扉", u"うしろとびら"},
        {u"新田橋", u"にったばし"},
        {u"東山口", u"ひがしやまぐち"},
        {u"本町通り", u"ほんちょうどおり"},
        {u"本町", u"ほんちょう"},
    };
    ReadingTable table;
    for (const auto& p : pairs)
        table.set(QString::fromUtf16(p[0]), QString::fromUtf16(p[1]));
    return table;
}

ReadingTable ReadingTable::fromText(const QString& text) {
    ReadingTable table;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) continue;
        table.set(line.left(tab).trimmed(), line.mid(tab + 1).trimmed());
    }
    return table;
}

QString ReadingTable::toText() const {
    QString out = QStringLiteral("# 表記<TAB>読み (一行に一つ。音声合成の前に置き換えます)\n");
    for (const Entry& e : m_entries) {
        // A blank in front keeps a written form that starts with '#' from reading back as a
        // comment; loading trims it off again.
        if (e.first.startsWith(QLatin1Char('#'))) out += QLatin1Char(' ');
        out += e.first + QLatin1Char('\t') + e.second + QLatin1Char('\n');
    }
    return out;
}

void ReadingTable::set(const QString& writtenForm, const QString& readingText) {
    // Kept only as a line of the file can hold it, so that the table comes back as saved.
    const QString written = writtenForm.trimmed();
    const QString reading = readingText.trimmed();
    if (written.isEmpty() || reading.isEmpty()) return;
    for (const QString& part : {written, reading})
        if (part.contains(QLatin1Char('\t')) || part.contains(QLatin1Char('\n')) ||
            part.contains(QLatin1Char('\r')))
            return;
    for (Entry& e : m_entries)
        if (e.first == written) {
            e.second = reading;
            return;
        }
    m_entries.append({written, reading});
}

QString ReadingTable::apply(const QString& text) const {
    if (m_entries.isEmpty()) return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const Entry* best = nullptr;
        for (const Entry& e : m_entries)
            if ((!best || e.first.size() > best->first.size()) &&
                QStringView(text).mid(i).startsWith(e.first))
                best = &e;
        if (best) {
            out += best->second;
            i += best->first.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

namespace {

int pauseAfter(QChar c) {
    switch (c.unicode()) {
    case u'、':
    case u'，':
        return 150;
    case u'。':
    case u'．':
    case u'！':
    case u'？':
    case u'!':
    case u'?':
    case u'\n':
        return 400;
    default:
        return -1;
    }
}

// By code point, so a letter outside the BMP (𠮷) counts.
bool speakable(const QString& s) {
    for (char32_t c : s.toUcs4())
        if (QChar::isLetterOrNumber(c)) return true;
    return false;
}

} // namespace

QList<SpeechPhrase> splitPhrases(const QString& input, int maxChars) {
    QString text = input;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));

    QList<SpeechPhrase> raw;
    QString current;
    const auto flush = [&](int pause) {
        raw.append({current, pause});
        current.clear();
    };
    for (QChar c : text) {
        const int pause = pauseAfter(c);
        if (c != QLatin1Char('\n')) current += c;
        if (pause >= 0)
            flush(pause);
        else if (maxChars > 0 && current.size() >= maxChars && !c.isHighSurrogate()) // a pair stays whole
            flush(0);
    }
    if (!current.isEmpty()) flush(0);

    // Punctuation-only pieces (a closing bracket, a second 。) join the phrase before them.
    QList<SpeechPhrase> phrases;
    for (SpeechPhrase& p : raw) {
        if (!speakable(p.text)) {
            if (!phrases.isEmpty()) {
                phrases.last().text += p.text;
                phrases.last().pauseMs = qMax(phrases.last().pauseMs, p.pauseMs);
            }
            continue;
        }
        phrases.append(p);
    }
    for (SpeechPhrase& p : phrases)
        p.text = p.text.trimmed();
    return phrases;
}

namespace {

bool isHiragana(QChar c) {
    return c.unicode() >= 0x3041 && c.unicode() <= 0x309F;
}

// The start of a content word: kanji, katakana, a letter or a digit.
bool startsWord(QChar c) {
    return !isHiragana(c) && c.isLetterOrNumber();
}

bool isParticle(QChar c) {
    return QStringView(u"はがをにでへともの").contains(c);
}

// The pause after a head cut at `i`, or -1 when no word boundary lies before text[i].
int boundaryPause(const QString& text, qsizetype i) {
    // Next comes a word, or お, ご before one.
    const QChar next = text[i];
    const bool word = startsWord(next) ||
                      ((next == u'お' || next == u'ご') && i + 1 < text.size() && startsWord(text[i + 1]));
    if (!word) return -1;
    const QStringView before = QStringView(text).left(i);
    if (before.endsWith(u"です") || before.endsWith(u"ます")) return 150;
    // A particle ends a part of the phrase.
    return isParticle(text[i - 1]) ? 0 : -1;
}

} // namespace

QList<SpeechPhrase> splitForQuickStart(QList<SpeechPhrase> phrases, int longChars) {
    constexpr int kMinHead = 5;
    constexpr int kMaxHead = 14;
    constexpr int kMinRest = 4;
    if (phrases.isEmpty() || phrases.first().text.size() < longChars) return phrases;
    const QString text = phrases.first().text;
    for (qsizetype i = kMinHead; i <= kMaxHead && i <= text.size() - kMinRest; ++i) {
        const int pause = boundaryPause(text, i);
        if (pause < 0) continue;
        SpeechPhrase rest{text.mid(i), phrases.first().pauseMs};
        phrases.first() = {text.left(i), pause};
        phrases.insert(1, rest);
        break;
    }
    return phrases;
}

} // namespace mirax
