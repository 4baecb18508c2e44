#pragma once
// The board with route 57 of examples/ (fares, announcements, stops file) in its folders and
// a speech engine that records, for the tests that drive it by timetable or by position.
#include <QAbstractSlider>
#include <QFile>

#include "app/App.h"
#include "core/BoardOperations.h"
#include "core/formats/OptionsStore.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "support/FakeSpeechEngine.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"

namespace mirax::test {

struct Route57 : BoardFixture {
    QStringList spoken;
    FakeSpeechEngine speech{&spoken};
    Route57() {
        const QString examples = qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/");
        for (const char* name : {"57.hy3", "57tp.csv", "57stops.csv"})
            QFile::copy(examples + QLatin1String(name), path(QLatin1String(name)));
        app->start(&audio, &speech);
        app->options->setDataFolders(dir.path());
        // No pause before each scroll pass: a virtual sleep would hold the trip clock back,
        // where the real wait lets the drive's timer run inside it.
        control<QAbstractSlider>("HScroll1(1)")->setValue(0);
        test::control<ChimeiCtl_C2>(app->form1, "ChimeiCtl")->setScrollStartWait(0);
    }
    BoardOperations& ops() const { return *app->operations(); }
    template <typename T> T* control(const char* name) const {
        T* w = app->ctl->findChild<T*>(QLatin1String(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
};

} // namespace mirax::test
