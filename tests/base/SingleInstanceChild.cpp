// A program start reduced to its guard: exit code 3 when it is the first copy, otherwise
// what the hand-over to the running copy gives. Arguments: guard name, run folder, then the
// files to hand over.
#include "base/ProgramState.h"
#include "base/SingleInstanceGuard.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    Program().RunDirectory = args[2];
    SingleInstanceGuard guard;
    if (guard.TryBecomeFirst(args[1]))
        return 3;
    return HandOverToRunningCopy(args[1], args.mid(3));
}
