#pragma once
// Where the program's settings file lives, and which name the board carries.
//
// Per user ($XDG_CONFIG_HOME/miraxboard/<model>.in4), except for a portable copy, which keeps
// <model>.in4 beside the executable. A copy is portable when a settings file is there already
// that this user owns and may write, or when a marker file <model>.portable stands beside the
// executable; never because the folder happens to be writable, and never for a program in a
// system prefix (see inSystemPrefix) or an installed copy (<prefix>/bin beside
// <prefix>/share/miraxboard). `--settings FILE` names the file outright; `--model NAME`
// replaces the executable's name.
#include <QString>
#include <functional>

namespace mirax {

struct SettingsQuery {
    QString invokedPath;  // the program as started; a symbolic link keeps its own folder and name
    QString model;        // --model, empty when not given
    QString settingsFile; // --settings, empty when not given
    QString configHome;   // $XDG_CONFIG_HOME, or ~/.config
    QString currentDir;   // for a relative --settings
};

struct SettingsLocation {
    QString model;        // the model number: the caption, the sound aliases, the file's name
    QString path;         // the settings file
    bool perUser = false; // in the per-user folder rather than beside the executable
};

// Whether `path` is a regular file (a link is none) that this user owns and may write.
using OwnFile = std::function<bool(const QString& path)>;
bool ownWritableFile(const QString& path);

// Whether `folder` (as given, or with its links resolved) lies in a prefix of the system's
// own programs: /usr (and /usr/local), /bin, /sbin, /lib*, /opt, /snap, /nix, /gnu, /app.
bool inSystemPrefix(const QString& folder);
// Whether `folder` is the bin folder of an installed copy: <prefix>/share/miraxboard beside it.
bool isInstalledCopy(const QString& folder);

SettingsLocation locateSettings(const SettingsQuery& query, const OwnFile& ownFile = ownWritableFile);

// Whether a user other than this one or root may create files in `folder` (its group or
// others may write it, or another user owns it): plug-ins put there must not be loaded.
bool writableByOthers(const QString& folder);

// The program's path as the user started it, so that a symbolic link named
// after a model keeps that name: argv[0] as given (found on `pathVariable` when
// it holds no slash), provided it leads to the running executable `realExe`;
// `realExe` otherwise.
QString invokedProgramPath(const QString& argv0, const QString& realExe, const QString& pathVariable,
                           const QString& currentDir);

// Whether `model` can name the settings file: not empty, no folder separator, not "." or "..".
bool validModelName(const QString& model);

} // namespace mirax
