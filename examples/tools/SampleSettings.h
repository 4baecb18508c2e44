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

inline void applySampleOptions(App& app, const QDir& examples) {
    frmOption* o = app.option;
    const auto file = [&](const char* name) { return examples.filePath(QLatin1String(name)); };
    o->Text2[0]->setText(examples.absolutePath() + QLatin1Char('/'));
    o->Text2[1]->setText(examples.absolutePath() + QLatin1Char('/'));
    // Sounds: chimes for route set, keys and steps; the announcement chime before each announcement.
    o->txtSelectSound[0]->setText(file("sounds/routeset.wav"));
    o->txtSelectSound[1]->setText(file("sounds/key.wav"));
    o->txtSelectSound[7]->setText(file("sounds/step.wav"));
    o->Option2[0]->setChecked(true);
    o->txtSelectSound[3]->setText(file("sounds/announce.mp3"));
    o->Option2[2]->setChecked(true);
    o->Option7[0]->setChecked(true);
    // An LED board: black windows, amber digits and name, a green 「次は」.
    o->Command8[0]->setColor(0x101010);
    o->Command8[1]->setColor(0x2A2A2A);
    o->Command8[2]->setColor(0x00A8FF);
    o->Command9[0]->setColor(0x000000);
    o->Command9[1]->setColor(0x0090FF);
    o->Command9[2]->setColor(0x30E060);
    o->Combo3->setCurrentIndex(0);
    o->Combo6->setCurrentIndex(1);
    o->Combo5->setCurrentIndex(0);
    // The ticket preview with the barcode plug-in (open it with ">>" on the panel).
    o->chkUseSeiriPrev->setChecked(true);
    o->txtSeiriPlgDir->setText(file("barcode.4SP"));
}

} // namespace mirax::sample
