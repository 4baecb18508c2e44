#pragma once
// The settings file (beside the executable, or per user): written once at shutdown, read once at start-up.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "core/formats/SettingsRecord.h"

namespace mirax {

class SettingsHost;

// A failure while loading or saving, with the number and description its message shows.
class SettingsError : public std::runtime_error {
  public:
    SettingsError(int code, const QString& description)
        : std::runtime_error(description.toStdString()), m_code(code), m_description(description) {}
    int code() const { return m_code; }
    const QString& description() const { return m_description; }

  private:
    int m_code;
    QString m_description;
};

class mdlIniIoEx {
  public:
    explicit mdlIniIoEx(SettingsHost& host);
    ~mdlIniIoEx();

    void LoadSettings();
    void SaveSettings();
    // Takes the options from the record into the store (and the dialog, once built); throws
    // SettingsError for a list index its list does not have, keeping what was taken before.
    void takeOptions();
    // The settings file's path: the one the App was given, else the
    // executable's folder, its base name and ".in4".
    QString settingsPath() const;

    // The image of the options that goes to and from the file.
    SettingsRecord& record() { return m_record; }
    // The colour picker's 17 custom colours, kept with the settings.
    quint32* customColors() { return m_record.CustomColors; }

    // "エラー Code:" number, CR LF, "内容:" description.
    static QString errorText(int code, const QString& description);

    // A save killed between writing its temporary file and the rename leaves that file behind.
    // Removes the ones of `settingsPath` (its name, a dot and six letters, a regular file) that
    // were last written more than kStaleTemporaryAgeSecs before `now`. Returns their paths.
    static constexpr qint64 kStaleTemporaryAgeSecs = 10 * 60;
    static QStringList removeStaleTemporaries(const QString& settingsPath, const QDateTime& now);

  private:
    void applyLoaded();
    void pointAtExamples();
    void writeFile(const QByteArray& bytes);
    void showError(int code, const QString& description);
    void reportSaveFailure(int code, const QString& description);

    SettingsHost& m_host;
    SettingsRecord m_record;
};

} // namespace mirax
