#pragma once
// The options of the sample settings, set on the options dialog as a user would:
// the sample's folders, sounds, ticket plug-in and a board in LED colours.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

#include "app/App.h"
#include "ui/options/ColorButton.h"
#include "ui/options/frmOption.h"

namespace mirax::sample {

// A control of the dialog by its object name, as a user's tool finds it.
template <typename T> T* control(const QObject* dialog, const char* name) {
    T* found = dialog->findChild<T*>(QLatin1String(name));
    if (!found) qFatal("the options dialog has no %s", name);
    return found;
}

inline void applySampleOptions(App& app, const QDir& examples) {
    frmOption* o = app.optionsDialog();
    const auto file = [&](const char* name) { return examples.filePath(QLatin1String(name)); };
    control<QLineEdit>(o, "Text2(0)")->setText(examples.absolutePath() + QLatin1Char('/'));
    control<QLineEdit>(o, "Text2(1)")->setText(examples.absolutePath() + QLatin1Char('/'));
    // Sounds: chimes for route set, keys and steps; the announcement chime before each announcement.
    control<QLineEdit>(o, "txtSelectSound(0)")->setText(file("sounds/routeset.wav"));
    control<QLineEdit>(o, "txtSelectSound(1)")->setText(file("sounds/key.wav"));
    control<QLineEdit>(o, "txtSelectSound(7)")->setText(file("sounds/step.wav"));
    control<QRadioButton>(o, "Option2(0)")->setChecked(true);
    control<QLineEdit>(o, "txtSelectSound(3)")->setText(file("sounds/announce.mp3"));
    control<QRadioButton>(o, "Option2(2)")->setChecked(true);
    control<QRadioButton>(o, "Option7(0)")->setChecked(true);
    // An LED board: black windows, amber digits and name, a green 「次は」.
    control<ColorButton>(o, "Command8(0)")->setColor(0x101010);
    control<ColorButton>(o, "Command8(1)")->setColor(0x2A2A2A);
    control<ColorButton>(o, "Command8(2)")->setColor(0x00A8FF);
    control<ColorButton>(o, "Command9(0)")->setColor(0x000000);
    control<ColorButton>(o, "Command9(1)")->setColor(0x0090FF);
    control<ColorButton>(o, "Command9(2)")->setColor(0x30E060);
    control<QComboBox>(o, "Combo3")->setCurrentIndex(0);
    control<QComboBox>(o, "Combo6")->setCurrentIndex(1);
    control<QComboBox>(o, "Combo5")->setCurrentIndex(0);
    // The ticket preview with the barcode plug-in (open it with ">>" on the panel).
    control<QCheckBox>(o, "chkUseSeiriPrev")->setChecked(true);
    control<QLineEdit>(o, "txtSeiriPlgDir")->setText(file("barcode.4SP"));
}

} // namespace mirax::sample
