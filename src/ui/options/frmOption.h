#pragma once
// The options dialog, built when it is first opened. Its controls show the options store and
// write each change back to it at once; other windows read the options from the store.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <optional>

#include "core/formats/OptionsStore.h"
#include "devices/platform/Companion.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace mirax {

class UiContext;
class ColorButton;
class PluginPageHost;
class Q_Degit;

class frmOption : public QDialog {
    Q_OBJECT
  public:
    explicit frmOption(UiContext& ui, PluginPageHost& plugins, QWidget* parent = nullptr);
    ~frmOption() override;

    // The options to and from the settings record, and to the board. SetOptionInfo throws
    // SettingsError for a list index its list does not have; what was set before stays.
    void GetOptionInfo();
    void SetOptionInfo();
    void SetProp();
    // Loads the plug-in into its page and the panel; 0 when it is no plug-in.
    qint32 SetPlgin(const QString& path);

    // Lets the user pick a new colour for `button` (custom colours kept with the settings).
    void GetBtnColor(ColorButton* button);
    // The folder picker: the chosen folder, empty when cancelled.
    QString GetPathString();
    // Fills Combo2 with the 12 numbering styles and chooses the first.
    void AddComboItem();
    // The filters of the sound and the panel picture pickers.
    static QList<FileFilter> soundFilter();
    static QList<FileFilter> pictureFilter();

    // Value conventions shared by every reader.
    static qint16 checkValue(const QCheckBox* box);     // 0 or 1
    static qint16 optionValue(const QRadioButton* opt); // -1 chosen, 0 not
    static qint16 listIndex(const QComboBox* list);     // 0-based, -1 none

    // Points both data folders at `folder`.
    void setDataFolders(const QString& folder);
    static constexpr int kSoundBoxes = OptionsStore::kSoundBoxes;
    // Shows the store's values, after the program has changed them.
    void showOptions();
    // The fixed date's label tells of no change: the store takes it when asked.
    void storeFixedDate();

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Page buttons and pages.
    QPushButton* Option1[6] = {};
    QStackedWidget* pages = nullptr;
    QGroupBox* Frame1[6] = {};
    QPushButton* Command4 = nullptr; // OK

    // Page 0: data folders.
    QLineEdit* Text2[2] = {};       // 0 fare data folder, 1 broadcast data folder
    QPushButton* Command3[2] = {};  // folder pickers
    QPushButton* Command10[2] = {}; // open the folder in the file manager

    // Page 1: panel and ticket-number display.
    QCheckBox* Check1 = nullptr; // automatic ticket-number display
    QGroupBox* Frame3 = nullptr;
    // Ticket-number colours for OFF, ON1, ON2; a button that is gone reads as no colour.
    QPointer<ColorButton> Command5[3];
    QComboBox* Combo2 = nullptr; // numbering style
    QCheckBox* Check2 = nullptr; // leading zero
    QGroupBox* Frame4 = nullptr;
    QRadioButton* Option3[8] = {}; // panel choices (see the pairs per state)
    QGroupBox* Frame6[3] = {};
    QLineEdit* txtSelectPanel[3] = {};
    QPushButton* Command6[3] = {}; // picture pickers

    // Page 2: digit colours and information digits.
    QGroupBox* Frame5[2] = {};     // 0 colours, 1 information digits
    ColorButton* Command8[3] = {}; // background, unlit, lit
    Q_Degit* Q_Degit1 = nullptr;   // colour preview
    QCheckBox* Check3[5] = {};     // 0 sequence no., 1 ticket no., 2 route no., 3 data column, 4 count from 0
    QComboBox* Combo4[5] = {};     // 0..3 fare window of each digit, 4 the data column

    // Page 3: stop name.
    ColorButton* Command9[3] = {};        // background, text, 「次は」 colour
    QGroupBox* Frame11 = nullptr;         // stop-name part
    QGroupBox* Frame12 = nullptr;         // 「次は」 part
    QComboBox* Combo3 = nullptr;          // stop-name font mode
    QCheckBox* Check4 = nullptr;          // stop-name bold
    QComboBox* Combo6 = nullptr;          // 「次は」 mode
    QComboBox* Combo5 = nullptr;          // 「次は」 font mode
    QCheckBox* Check5 = nullptr;          // 「次は」 bold
    QCheckBox* chkEnglish = nullptr;      // 英語表記を交互に表示 (kept with the view settings)
    QSpinBox* spnEnglishPeriod = nullptr; // seconds each of the two names stands

    // Page 4: sounds.
    QPushButton* Option5[2] = {}; // sub-page buttons
    QStackedWidget* soundPages = nullptr;
    QGroupBox* Frame2[2] = {};   // 0 pre-announcement sounds, 1 step sounds
    QGroupBox* Frame8 = nullptr; // step sound playing
    QGroupBox* Frame9 = nullptr; // pre-announcement sound playing
    QLineEdit* txtSelectSound[kSoundBoxes] = {};
    QPushButton* cmdSelectSound[kSoundBoxes] = {};
    QRadioButton* Option2[4] =
        {}; // 0/1 step sound fixed or by column; 2/3 announcement sound fixed or by flag
    QRadioButton* Option6[2] = {}; // step sound synchronous / asynchronous
    QRadioButton* Option7[2] = {}; // announcement sound synchronous / asynchronous
    QComboBox* Combo1 = nullptr;   // data column choosing the step sound

    // Page 5: ticket preview.
    QCheckBox* chkUseSeiriPrev = nullptr;
    QGroupBox* Frame10 = nullptr;
    QLineEdit* txtSeiriPlgDir = nullptr;
    QPushButton* Command1 = nullptr;  // plug-in picker
    QPushButton* Command11 = nullptr; // clear the plug-in
    QListWidget* List1 = nullptr;     // plug-in properties
    QPlainTextEdit* txtPlginComment = nullptr;
    QGroupBox* Frame7 = nullptr;
    QRadioButton* Option4[3] = {};   // date: today each time, kept from route set, fixed
    QLabel* Label10 = nullptr;       // the fixed date, yyyy/mm/dd
    QPushButton* Command7 = nullptr; // date picker

    void createControls();
    void layoutPage0();
    void layoutPage1();
    void layoutPage2();
    void layoutPage3();
    void layoutPage4();
    void layoutPage5();
    void connectHandlers();
    // The rules tying enabled and visible states to the check boxes and options.
    void applyEnablingRules();
    void pickFileInto(QLineEdit* target, const QList<FileFilter>& filter, const QString& title,
                      const QString& initialDir = QString());
    // The plug-in page's handlers (the ticket preview's own file).
    void connectPluginPage();
    void Form_Load();
    // Each control writes its changes to the store.
    void connectStore();
    // Path boxes: a path the settings file cannot hold is used for the run with a warning,
    // and the file keeps the last path of that box that it could hold.
    void watchPathBox(QLineEdit* box, PathOption& option);
    void checkPath(PathOption& option);
    // The plug-in's properties and notes on its page.
    void showPlugin(const QString& path);

    UiContext& m_ui;
    PluginPageHost& m_plugins;
    OptionsStore& m_options;
    QHash<const QLineEdit*, PathOption*> m_pathBoxes;
    // Set while the controls take the store's values, which are the store's already.
    bool m_showing = false;
    QString m_pluginShown;
};

} // namespace mirax
