#pragma once
// Text preparation for the speech engine: the reading table that fixes words
// the dictionary misreads, and the split into phrases that are synthesized one
// after another so that speech starts while the rest is still being made.
#include <QList>
#include <QPair>
#include <QString>

namespace mirax {

// Written forms and the readings that replace them before synthesis.
class ReadingTable {
  public:
    using Entry = QPair<QString, QString>; // written form, reading

    // The readings shipped with the program.
    static ReadingTable defaults();

    // File form: UTF-8, one "written<TAB>reading" per line; '#' starts a comment
    // line; blank lines and lines without a tab are ignored.
    static ReadingTable fromText(const QString& text);
    QString toText() const;

    // Replaces, scanning from the left, the longest written form that matches
    // at each place; replaced text is not scanned again.
    QString apply(const QString& text) const;

    const QList<Entry>& entries() const { return m_entries; }
    // Adds or replaces an entry, both texts trimmed; one with an empty written form or reading,
    // or with a tab or line break in either, is ignored.
    void set(const QString& written, const QString& reading);
    bool operator==(const ReadingTable&) const = default;

  private:
    QList<Entry> m_entries;
};

// One phrase to synthesize and the pause that follows it.
struct SpeechPhrase {
    QString text;
    int pauseMs = 0;
    bool english = false; // spoken in the English voice
    bool operator==(const SpeechPhrase&) const = default;
};

// Splits `text` after each 、。！？ (and their ASCII and full-width forms) and at
// line breaks. Phrases with nothing to speak are merged into their neighbour;
// a phrase is never longer than `maxChars` characters.
QList<SpeechPhrase> splitPhrases(const QString& text, int maxChars = 120);

// Speech starts once its first phrase is made, and making takes time by length: a
// first phrase of `longChars` or more characters is cut in two at the first word
// boundary that leaves a head of 5 to 14 characters, where a pause is natural (after
// です or ます, or a particle before a new word), so the head is made quickly and
// the rest while it plays. Other phrases, and a first phrase without such a
// boundary, stay whole.
QList<SpeechPhrase> splitForQuickStart(QList<SpeechPhrase> phrases, int longChars = 12);

} // namespace mirax
