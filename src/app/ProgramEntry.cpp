#include "app/ProgramEntry.h"

#include <QApplication>
#include <QPointer>

#include "app/HostWindow.h"
#include "app/StartUp.h"
#include "data/MainData.h"
#include "skin/DigitClock.h"
#include "skin/SkinEntryTable.h"
#include "skin/SkinFatalGui.h"
#include "toolkit/Fonts.h"
#include "toolkit/ProgramStyle.h"
#include "toolkit/QtTranslations.h"

namespace {

// The objects that live from before the first window until after the last: made in this
// order, released after the event loop.
void CreateProgramObjects()
{
    MainConnection();
    MainRecordset();
    skin::SkinEntries();
    skin::ProgramClock();
}

void ReleaseProgramObjects()
{
    ReleaseMainData();
    skin::SkinEntries().Clear();
}

} // namespace

int RunProgram(QApplication& app)
{
    // Only an explicit exit ends the program, never its last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    tk::ApplyApplicationStyle();
    tk::ApplyApplicationFont();
    tk::InstallQtTranslations();
    CreateProgramObjects();
    skin::InstallGuiSkinFatalHandler();

    QPointer<HostWindow> host = new HostWindow(
        OptionsOfProcess(QApplication::arguments(), QCoreApplication::applicationDirPath()));
    QObject::connect(host, &QObject::destroyed, &app, &QCoreApplication::quit);
    host->LoadModeless(false);
    if (host && host->HandedOver()) {
        delete host.data();
        return 0;
    }
    if (host)
        QApplication::exec();

    ReleaseProgramObjects();
    return 0;
}
