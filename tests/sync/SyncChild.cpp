// A program that runs one sync pass and says how far it got, so a test can kill it with
// SIGKILL in the middle. Usage: sync_child DATABASE BOOK USER PASSWORD [yes]; with "yes"
// deletions in bulk are answered yes.
#include "data/AdoConnection.h"
#include "store/DatabaseKey.h"
#include "sync/ContactSync.h"
#include "sync/DavClient.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 && !(args.size() == 6 && args[5] == QLatin1String("yes")))
        return 2;
    AdoConnection connection;
    if (!connection.OpenAccess(args[1], DefaultDatabasePassword()))
        return 3;
    dav::Client client(args[3], args[4]);
    ContactSync sync(connection, client, QUrl(args[2]));
    sync.SetBatchSize(20);
    if (args.size() == 6)
        sync.confirmMassDeletion = [](const MassDeletion&) { return true; };
    sync.progress = [](const QString& stage, int done, int) {
        std::printf("%s %d\n", stage.toUtf8().constData(), done);
        std::fflush(stdout);
    };
    return sync.Run().Ok() ? 0 : 1;
}
