/*
 * Keeps the announcements of one route with a position in them, and has the engine speak the entry
 * at that position. TapeInit settles whether speech can be used; TapeLoad then swaps in a route's
 * table and turns the frame on only if speech was found usable, so TapeInit has to come first.
 * TapeNext and TapeBack move the position, play the entry's sound and speak its text, and the
 * button handlers add the board's step. After TapeRelease there is no engine and speaking does
 * nothing.
 */
#include "devices/sound/mdlQ_Tape.h"

#include "core/platform/ProgramLog.h"
#include "core/platform/RegularFile.h"
#include "devices/platform/Companion.h"
#include "devices/platform/Services.h"
#include "devices/sound/SpeechEngine.h"
#include "devices/sound/TapeHost.h"

namespace mirax {

mdlQ_Tape::mdlQ_Tape(TapeHost& host, SpeechEngine* speech) : m_host(host), m_speech(speech) {
    // Captures this object, so a copy's default step would still go through the original. The
    // button handlers test for an empty function, so a caller may clear it as well as replace it.
    step = [this](int index) { m_host.stepBoard(index); };
}
mdlQ_Tape::~mdlQ_Tape() = default;

// A companion that fails to answer counts as not Vista, so its failure alone does not turn speech
// off.
bool mdlQ_Tape::isVista() const {
    try {
        return companion().GetOsInfo() == QLatin1String("Windows Vista");
    } catch (const CompanionError&) {
        return false;
    }
}

void mdlQ_Tape::TapeInit() {
    if (!isVista() && m_speech && m_speech->available()) {
        m_host.setFrameEnabled(true);
        m_host.setFrameTitle(QStringLiteral("音合使用可"));
        m_speechAvailable = true;
        return;
    }
    m_speechAvailable = false;
    m_host.setFrameTitle(QStringLiteral("音合使用不可"));
    m_host.setFrameEnabled(false);
    if (isVista() || !m_speech) return;
    // Said once per run, where a user finds it: standard error, the log and the frame's tip.
    const QString reason = m_speech->unavailableReason();
    if (!reason.isEmpty() && !m_reasonTold) {
        programlog::warn(reason);
        m_reasonTold = true;
    }
    m_host.setFrameHint(m_speech->unavailableHint());
}

void mdlQ_Tape::failLoad() {
    // Nothing of a file that could not be read stays in use.
    m_entries.clear();
    // Position 0 stands before the first entry, where both flags read 0.
    m_current = 0;
    m_host.setFrameEnabled(false);
}

void mdlQ_Tape::TapeLoad(const QString& folder, const QString& route) {
    if (isVista()) return;
    const QString name = tapeFileName(route);
    // Kept before any check can fail, so that a failed load can still be reported with the path it
    // wanted.
    m_lastPath = folder + (name.isEmpty() ? route + QStringLiteral("tp.csv") : name);
    // A route that is not digits cannot name a file in the folder.
    if (name.isEmpty()) return failLoad();
    const QString path = findFileNoCase(folder, name);
    if (path.isEmpty()) return failLoad();
    // An announcement file is a few kilobytes; anything past this bound is not one, and
    // reading it whole would only exhaust memory. The buffer is sized by the file.
    constexpr qint64 kMaxTapeFileBytes = 16 * 1024 * 1024;
    const RegularFileRead read = readRegularFile(path, kMaxTapeFileBytes);
    if (!read.ok()) return failLoad();
    TapeFileResult parsed = parseTapeFile(read.bytes);
    if (!parsed.ok()) return failLoad();
    // Replaced only once the whole file has parsed, and even when speech is unusable; just the
    // frame depends on the engine.
    m_entries = std::move(parsed.entries);
    if (m_speechAvailable) {
        m_host.setFrameEnabled(true);
        m_host.enableFrameButtons();
    }
    m_current = 0;
}

void mdlQ_Tape::TapeRelease() {
    // Stopped while the pointer is still held: afterwards nothing here could end the announcement.
    if (m_speech) m_speech->stop();
    m_speech = nullptr;
}

TapeEntry mdlQ_Tape::entry(qint32 i) const {
    if (i < 1 || i > m_entries.size()) return {};
    return m_entries[i - 1];
}

void mdlQ_Tape::TapeSpeak(qint32 i) {
    if (!m_speech) return;
    m_speech->stop();
    const TapeEntry e = entry(i);
    if (e.TextEn.isEmpty())
        m_speech->speak(e.Text);
    else
        m_speech->speak(e.Text, e.TextEn);
    // An engine that reports it cannot take text is stopped again, so the request is not left
    // pending.
    if (m_speech->state() == -1) m_speech->stop();
}

QString mdlQ_Tape::flagSound(qint16 soundFlag) const {
    if (soundFlag < 1 || soundFlag > 3) return {};
    // Flags 1 to 3 choose sound boxes 4 to 6. Any other flag gives an empty path, which
    // playBeforeSpeech passes over.
    return m_host.soundFile(3 + soundFlag);
}

void mdlQ_Tape::playBeforeSpeech(const QString& path, const QString& channel) {
    if (path.isEmpty()) return;
    m_host.playSound(path, channel, m_host.syncBeforeSpeech());
}

void mdlQ_Tape::TapeNext() {
    ++m_current;
    if (m_current > entryCount()) {
        // With three entries, a step from 3 reaches 4 and is set back to 3, in silence; an empty
        // table returns to 0.
        m_current = entryCount();
        return;
    }
    const QString sound =
        m_host.sameSoundBeforeEach() ? m_host.soundFile(3) : flagSound(SoundFlag(m_current));
    playBeforeSpeech(sound, QStringLiteral("S3"));
    TapeSpeak(m_current);
}

void mdlQ_Tape::TapeBack() {
    --m_current;
    if (m_current < 1) {
        m_current = 1;
        return;
    }
    playBeforeSpeech(flagSound(SoundFlag(m_current)), QStringLiteral("S2"));
    TapeSpeak(m_current);
}

void mdlQ_Tape::cmdTapeNext_Click() {
    TapeNext();
    // Read after the move, so the flag is that of the entry arrived at, not the one left.
    if (StepFlag(m_current) == 1 && step) step(1);
}

void mdlQ_Tape::cmdTapeBack_Click() {
    TapeBack();
    if (StepFlag(m_current) == 1 && step) step(0);
}

void mdlQ_Tape::cmdTapeSet_Click() {
    if (m_speech) m_host.showSpeechSettings(*m_speech, QStringLiteral("音声の調節"));
}

void mdlQ_Tape::cmdTapeStop_Click() {
    if (m_speech) m_speech->stop();
}

} // namespace mirax
