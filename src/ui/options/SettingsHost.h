#pragma once
// What the settings file's reader and writer need of the running program: where the file is,
// the options store, and the board's and the panel's own part of the record, read for a save and
// applied after a load. The program implements it and hands it to mdlIniIoEx.
#include <QString>

class QWidget;

namespace mirax {

class OptionsStore;
struct SettingsRecord;

class SettingsHost {
  public:
    virtual ~SettingsHost() = default;

    // The settings file the program was given; empty: beside the executable, named after it.
    virtual QString settingsPathGiven() const = 0;
    virtual QString exeDir() const = 0;
    // The model number: names the file and the messages' caption.
    virtual QString exeBaseName() const = 0;
    // The installed sample data that a first start points the folders at; empty when none.
    virtual QString examplesDir() const = 0;

    virtual OptionsStore& options() = 0;
    // Before the options go to the file: the store takes what the options dialog holds
    // without telling of its changes.
    virtual void collectOptions() = 0;
    // After the store was changed here: the options dialog, once built, shows it.
    virtual void optionsChanged() = 0;

    // The fare windows' digit settings, the panel's state and place, the board's place.
    virtual void readBoard(SettingsRecord& r) const = 0;
    // After a load, in this order: the board's look (digits, colours, stop-name line) before
    // the options are taken,
    virtual void applyBoardLook(const SettingsRecord& r) = 0;
    // the panel picture as soon as the panel choice is taken,
    virtual void panelChoiceTaken() = 0;
    // the ticket plug-in the options name, into the panel (false when it is none),
    virtual bool loadPlugin(const QString& path) = 0;
    // then the panel's state, the windows' places and the options on the board.
    virtual void applyBoard(const SettingsRecord& r) = 0;

    // The window a message about the settings stands over.
    virtual QWidget* messageOwner() const = 0;
};

} // namespace mirax
