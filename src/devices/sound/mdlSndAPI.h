#pragma once
// Sound files on the four named channels S1 to S4.
#include <QString>
#include <memory>

namespace mirax {

class AudioDevice;

class mdlSndAPI {
  public:
    // `device` is not owned; it must outlive this module.
    mdlSndAPI(const QString& exeBaseName, AudioDevice* device);
    ~mdlSndAPI();

    // Plays `path` once on `channel` ("S1".."S4"); sync non-zero waits for the end, then pauseMs.
    void SndPlay(const QString& path, const QString& channel, qint16 sync, qint16 pauseMs);
    // Makes `path` ready to play without delay (the device decodes it now); plays nothing.
    void SndPreload(const QString& path);
    // Closes all four channels.
    void SndCloseAll();

    QString alias(const QString& channel) const { return m_exeBaseName + channel; }
    AudioDevice* device() const { return m_device; }

  private:
    QString m_exeBaseName;
    AudioDevice* m_device;
};

} // namespace mirax
