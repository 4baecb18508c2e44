#pragma once
// Where the program's settings file lives, and which name the board carries.
//
// Beside the executable, named after it, whenever a settings file already
// exists there or that folder is writable (a portable copy keeps its file
// beside itself); otherwise in the per-user folder ($XDG_CONFIG_HOME/miraxboard),
// still named after the executable. `--settings FILE` names the file outright;
// `--model NAME` replaces the executable's name.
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

// Whether the program may create files in `folder`.
using FolderWritable = std::function<bool(const QString& folder)>;
bool folderWritable(const QString& folder);

SettingsLocation locateSettings(const SettingsQuery& query, const FolderWritable& writable = folderWritable);

// The program's path as the user started it, so that a symbolic link named
// after a model keeps that name: argv[0] as given (found on `pathVariable` when
// it holds no slash), provided it leads to the running executable `realExe`;
// `realExe` otherwise.
QString invokedProgramPath(const QString& argv0, const QString& realExe, const QString& pathVariable,
                           const QString& currentDir);

// Whether `model` can name the settings file: not empty, no folder separator, not "." or "..".
bool validModelName(const QString& model);

} // namespace mirax
