#pragma once
// The announcements of the loaded route and the speech that reads them.
#include <QString>

namespace mirax {

class App;
class SpeechEngine;

class mdlQ_Tape {
  public:
    // `speech` is not owned; nullptr means no engine.
    mdlQ_Tape(App& app, SpeechEngine* speech);
    ~mdlQ_Tape();

    void TapeInit();
    void TapeLoad(const QString& folder, const QString& route);
    void TapeRelease();
    void TapeNext();
    void TapeBack();
    void TapeSpeak(qint32 i);

    bool speechAvailable() const { return m_speechAvailable; }

    // Button handlers of the announcement frame on the control panel.
    void cmdTapeBack_Click();
    void cmdTapeNext_Click();
    void cmdTapeSet_Click();
    void cmdTapeStop_Click();

  private:
    App& m_app;
    SpeechEngine* m_speech;
    bool m_speechAvailable = false;
};

} // namespace mirax
