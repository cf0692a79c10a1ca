// Program entry: everything else lives in the libraries.
#include <QApplication>

#include <cstdio>

#include "app/ProgramEntry.h"
#include "base/DisplayServer.h"
#include "base/GraphicalSession.h"
#include "base/QuietMessages.h"

int main(int argc, char* argv[])
{
    if (const QString missing = MissingSessionMessage(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", missing.toUtf8().constData());
        return 1;
    }
    InstallQuietMessageHandler();
    ChoosePlatformPlugin();
    QApplication app(argc, argv);
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vozuvov.hzvtxl"));
    return RunProgram(app);
}
