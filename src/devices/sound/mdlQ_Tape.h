#pragma once
// The announcements of the loaded route and the speech that reads them.
#include <QList>
#include <QString>
#include <functional>

#include "core/formats/TapeFile.h"

namespace mirax {

class SpeechEngine;
class TapeHost;

class mdlQ_Tape {
  public:
    // `host` and `speech` are not owned; nullptr means no engine.
    mdlQ_Tape(TapeHost& host, SpeechEngine* speech);
    ~mdlQ_Tape();

    void TapeInit();
    // `folder` ends in '/' unless empty; `route` is the route's digits.
    void TapeLoad(const QString& folder, const QString& route);
    void TapeRelease();
    void TapeNext();
    void TapeBack();
    void TapeSpeak(qint32 i);

    bool speechAvailable() const { return m_speechAvailable; }
    // The engine with its current settings (for trying a text elsewhere); may be nullptr.
    SpeechEngine* speechEngine() const { return m_speech; }

    // The loaded table: entries 1 .. entryCount(); flags outside read 0.
    qint32 currentEntry() const { return m_current; }
    qint32 entryCount() const { return static_cast<qint32>(m_entries.size()); }
    TapeEntry entry(qint32 i) const;
    qint16 StepFlag(qint32 i) const { return entry(i).StepFlag; }
    qint16 SoundFlag(qint32 i) const { return entry(i).SoundFlag; }
    // The path the last TapeLoad looked for (before the letter-case match).
    const QString& lastPath() const { return m_lastPath; }

    // Button handlers of the announcement frame on the control panel.
    void cmdTapeBack_Click();
    void cmdTapeNext_Click();
    void cmdTapeSet_Click();
    void cmdTapeStop_Click();

    // Runs one stop back (0) or forward (1); the control panel's step by default.
    std::function<void(int)> step;

  private:
    bool isVista() const;
    QString flagSound(qint16 soundFlag) const;
    void playBeforeSpeech(const QString& path, const QString& channel);
    void failLoad();

    TapeHost& m_host;
    SpeechEngine* m_speech;
    bool m_speechAvailable = false;
    bool m_reasonTold = false;
    QList<TapeEntry> m_entries;
    qint32 m_current = 0;
    QString m_lastPath;
};

} // namespace mirax
