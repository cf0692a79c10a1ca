/*
 * Filters Qt's messages, passing critical and fatal ones to the earlier handler.
 */
#include "base/QuietMessages.h"

#include <QtGlobal>

namespace {

QtMessageHandler previous = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    if (previous)
        previous(type, context, message);
}

} // namespace

void InstallQuietMessageHandler()
{
    if (qEnvironmentVariableIntValue("HZVTXL_DEBUG") != 0)
        return;
    QtMessageHandler before = qInstallMessageHandler(QuietHandler);
    // On a second call the handler returned is QuietHandler itself; storing it would make it call
    // itself endlessly.
    if (before != QuietHandler)
        previous = before;
}
