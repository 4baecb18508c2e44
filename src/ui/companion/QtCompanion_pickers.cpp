// The companion's pickers: date, colour, file and folder, on Qt dialogs.
// A cancelled picker hands back nothing and changes nothing.
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/platform/Clock.h"
#include "devices/display/ColorRef.h"
#include "devices/display/ObjectNames.h"
#include "ui/companion/QtCompanion.h"

namespace mirax {
namespace {
// Builds the button row shared by the date and colour pickers and ties it to the dialog's accept
// and reject. The row belongs to the dialog, but the caller still has to add it to a layout.
QDialogButtonBox* okCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Colours the button through its style sheet and keeps the raw value in a property beside it. The
// checked border shows only on the custom swatches, since the basic ones are not checkable.
void paintSwatch(QPushButton* swatch, quint32 colorref) {
    swatch->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #404040; }"
                                         "QPushButton:checked { border: 2px solid #0050FF; }")
                              .arg(fromColorRef(colorref).name()));
    swatch->setProperty("colorref", colorref);
}

// Basic colours, a table of 17 custom colours that the user can fill, and the
// colour being chosen with its red, green and blue parts.
class ColorPicker : public QDialog {
  public:
    ColorPicker(QWidget* owner, quint32 current, const quint32* custom) : QDialog(owner) {
        setObjectName(QStringLiteral("colorPicker"));
        setWindowTitle(QStringLiteral("色の設定"));
        // Reads exactly 17 entries, so the caller's table must be at least that long. Working on a
        // copy keeps the caller's table unchanged until the dialog is accepted; the top byte is
        // dropped because a colour uses just the lower three.
        for (int i = 0; i < 17; ++i)
            m_custom[i] = custom[i] & 0x00FFFFFF;

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("基本色:"), this));
        auto* basic = new QGridLayout;
        basic->setSpacing(3);
        for (int i = 0; i < 48; ++i) {
            const quint32 c = toColorRef(QColorDialog::standardColor(i));
            QPushButton* b = swatch(indexed("basic", i));
            paintSwatch(b, c);
            connect(b, &QPushButton::clicked, this, [this, c] { setCurrent(c); });
            // The basic colours run down the columns, six to a column: index 7 lands in row 1,
            // column 1.
            basic->addWidget(b, i % 6, i / 6);
        }
        layout->addLayout(basic);

        layout->addWidget(new QLabel(QStringLiteral("作成した色:"), this));
        auto* customGrid = new QGridLayout;
        customGrid->setSpacing(3);
        for (int i = 0; i < 17; ++i) {
            m_customSwatch[i] = swatch(indexed("custom", i));
            m_customSwatch[i]->setCheckable(true);
            // Exclusive checking leaves one custom swatch marked at a time, which shows the slot
            // that the add button will fill.
            m_customSwatch[i]->setAutoExclusive(true);
            paintSwatch(m_customSwatch[i], m_custom[i]);
            // A click does two things: it makes this the slot to fill next and loads its colour as
            // the current one.
            connect(m_customSwatch[i], &QPushButton::clicked, this, [this, i] {
                m_slot = i;
                setCurrent(m_custom[i]);
            });
            // Nine swatches go in the first row and eight in the second; index 12 lands in row 1,
            // column 3.
            customGrid->addWidget(m_customSwatch[i], i / 9, i % 9);
        }
        // Matches the initial m_slot of 0. Checking a button from code does not emit clicked, so
        // no colour is loaded here.
        m_customSwatch[0]->setChecked(true);
        layout->addLayout(customGrid);

        auto* parts = new QHBoxLayout;
        m_preview = new QLabel(this);
        m_preview->setObjectName(QStringLiteral("preview"));
        m_preview->setFixedSize(48, 32);
        // The label paints its background from the palette's Window colour, which setCurrent
        // changes.
        m_preview->setAutoFillBackground(true);
        parts->addWidget(m_preview);
        static const char* const names[3] = {"red", "green", "blue"};
        static const char* const labels[3] = {"赤:", "緑:", "青:"};
        for (int p = 0; p < 3; ++p) {
            parts->addWidget(new QLabel(QString::fromUtf8(labels[p]), this));
            m_part[p] = new QSpinBox(this);
            m_part[p]->setObjectName(QLatin1String(names[p]));
            m_part[p]->setRange(0, 255);
            connect(m_part[p], &QSpinBox::valueChanged, this, [this] { partsChanged(); });
            parts->addWidget(m_part[p]);
        }
        layout->addLayout(parts);

        auto* add = new QPushButton(QStringLiteral("作成した色に追加(&A)"), this);
        add->setObjectName(QStringLiteral("addCustom"));
        connect(add, &QPushButton::clicked, this, [this] { addCustom(); });
        layout->addWidget(add);
        layout->addWidget(okCancel(this));
        // Has to follow the creation of the spin boxes and the preview, because setCurrent writes
        // to them all.
        setCurrent(current & 0x00FFFFFF);
    }

    quint32 current() const { return m_current; }
    const quint32* custom() const { return m_custom; }

  private:
    QPushButton* swatch(const QString& name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setFixedSize(22, 18);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    }
    // Makes c the current colour and brings the spin boxes and preview in line with it. Red sits
    // in the lowest byte, then green, then blue: 0x00336699 gives red 153, green 102 and blue 51.
    void setCurrent(quint32 c) {
        m_current = c;
        // Each setValue that changes a box emits valueChanged at once. Without this flag,
        // partsChanged would run in the middle and build a colour from new and old parts.
        m_updating = true;
        m_part[0]->setValue(static_cast<int>(c & 0xFF));
        m_part[1]->setValue(static_cast<int>((c >> 8) & 0xFF));
        m_part[2]->setValue(static_cast<int>((c >> 16) & 0xFF));
        m_updating = false;
        QPalette pal = m_preview->palette();
        pal.setColor(QPalette::Window, fromColorRef(c));
        m_preview->setPalette(pal);
    }
    void partsChanged() {
        if (m_updating) return;
        // Packs the boxes back in the same byte order: red 255, green 128, blue 0 becomes
        // 0x000080FF. The boxes already hold these values, so the call changes only the stored
        // colour and the preview.
        setCurrent(static_cast<quint32>(m_part[0]->value()) |
                   (static_cast<quint32>(m_part[1]->value()) << 8) |
                   (static_cast<quint32>(m_part[2]->value()) << 16));
    }
    // Puts the colour being chosen into the selected slot and moves on to the next.
    void addCustom() {
        m_custom[m_slot] = m_current;
        paintSwatch(m_customSwatch[m_slot], m_current);
        // After slot 16 the next is slot 0 again, so further additions overwrite earlier colours.
        // The current colour stays as it is, because setChecked does not emit clicked.
        m_slot = (m_slot + 1) % 17;
        m_customSwatch[m_slot]->setChecked(true);
    }

    quint32 m_current = 0;
    // The working copy of the table, handed out through custom() once the dialog is accepted.
    quint32 m_custom[17] = {};
    QPushButton* m_customSwatch[17] = {};
    QSpinBox* m_part[3] = {};
    QLabel* m_preview = nullptr;
    // The slot addCustom fills next; it has to stay in step with the checked custom swatch.
    int m_slot = 0;
    bool m_updating = false;
};

// "*.wav" also finds "X.WAV", as on the file systems the files come from.
QString anyCase(const QString& pattern) {
    // Each letter with two cases becomes a bracket set, so "*.wav" turns into "*.[wW][aA][vV]".
    // Digits, wildcards and letters without case pass through unchanged.
    QString out;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

} // namespace

// Lets the user pick a day and writes its year, month, day and weekday into date; the other fields
// are not touched. The incoming date is not read: the calendar opens on the clock's current day.
qint32 QtCompanion::Call_dlg111(QWidget* owner, SystemTime& date) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("datePicker"));
    dialog.setWindowTitle(QStringLiteral("日付の選択"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setSelectedDate(Clock::instance().now().date());
    calendar->setGridVisible(true);
    layout->addWidget(calendar);
    layout->addWidget(okCancel(&dialog));
    // Activating a day in the calendar, as with a double click or Enter, accepts the dialog just
    // as OK does.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted) return 0;
    const QDate chosen = calendar->selectedDate();
    if (!chosen.isValid()) return 0;
    date.wYear = static_cast<qint16>(chosen.year());
    date.wMonth = static_cast<qint16>(chosen.month());
    date.wDay = static_cast<qint16>(chosen.day());
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns 7 into 0 and leaves the other days
    // alone.
    date.wDayOfWeek = static_cast<qint16>(chosen.dayOfWeek() % 7); // Sunday is 0
    return 1;
}

// Returns 1 after OK and 0 otherwise. The custom colours are part of the result, so a colour added
// before cancelling is lost.
qint32 QtCompanion::Kz3ChooseColor(QWidget* owner, quint32& colorref, quint32* customColors17) {
    // Stands in when the caller passes no table. Being static, it keeps the colours added in one
    // such call for the next one.
    static quint32 noCustom[17] = {};
    quint32* table = customColors17 ? customColors17 : noCustom;
    ColorPicker picker(owner, colorref, table);
    if (picker.exec() != QDialog::Accepted) return 0;
    colorref = picker.current();
    // All 17 entries are written back, including untouched ones, whose top byte is now zero.
    for (int i = 0; i < 17; ++i)
        table[i] = picker.custom()[i];
    return 1;
}

QString QtCompanion::Kz3FileDlg(QWidget* owner, qint32, const QList<FileFilter>& filter,
                                const QString& initialDir, const QString& title) {
    // The flags argument is ignored. An empty starting folder means the process's current
    // directory.
    QFileDialog dialog(owner, title, initialDir.isEmpty() ? QDir::currentPath() : initialDir);
    dialog.setObjectName(QStringLiteral("filePicker"));
    // Hiding the filter details keeps the bracketed patterns made by anyCase out of the user's
    // sight.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The description is shown as it is; the pattern behind it matches in any case.
    QStringList names;
    // Qt reads the pattern from the parentheses at the end: a description "Sound" with "*.wav"
    // gives "Sound (*.[wW][aA][vV])".
    for (const FileFilter& f : filter)
        names.append(f.description + QStringLiteral(" (") + anyCase(f.pattern) + QLatin1Char(')'));
    if (!names.isEmpty()) dialog.setNameFilters(names);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    // cleanPath removes redundant separators and resolves "." and ".." in the path text.
    return chosen.isEmpty() ? QString() : QDir::cleanPath(chosen.first());
}

// Opens at the process's current directory and returns the cleaned path of the chosen folder, or
// an empty string on cancel. The prompt serves both as the window title and as the label of the
// name field.
QString QtCompanion::Kz3FolderDlg(QWidget* owner, const QString& prompt) {
    QFileDialog dialog(owner, prompt, QDir::currentPath());
    dialog.setObjectName(QStringLiteral("folderPicker"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setLabelText(QFileDialog::FileName, prompt);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : QDir::cleanPath(chosen.first());
}

} // namespace mirax
