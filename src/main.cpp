// Program entry: everything else lives in the libraries.
#include <QApplication>

#include <cstdio>

#include "app/ProgramEntry.h"
#include "base/CommandLine.h"
#include "base/GraphicalSession.h"
#include "base/QuietMessages.h"

namespace {

// Reads argv directly because QCoreApplication::arguments() needs an application object, and none
// exists yet; index 0, the program's own name, is skipped.
QStringList ArgumentsOfMain(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char* argv[])
{
    // Help and version are answered before any display is looked for, so both work in a plain
    // terminal and exit with 0.
    switch (RequestOfArguments(ArgumentsOfMain(argc, argv))) {
    case CommandLineRequest::PrintHelp:
        std::fputs(UsageText().toUtf8().constData(), stdout);
        return 0;
    case CommandLineRequest::PrintVersion:
        std::fputs(VersionText().toUtf8().constData(), stdout);
        return 0;
    case CommandLineRequest::Start:
        break;
    }
    const SessionStart session = ChooseSession();
    if (!session.refusal.isEmpty()) {
        std::fprintf(stderr, "%s\n", session.refusal.toUtf8().constData());
        return 1;
    }
    InstallQuietMessageHandler();
    // Qt reads this variable while QApplication is constructed, so it must be set before that; an
    // empty platform leaves the variable as it is.
    if (!session.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", session.platform);
    QApplication app(argc, argv);
    CloseDisplayProbe();
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vozuvov.hzvtxl"));
    return RunProgram(app);
}
