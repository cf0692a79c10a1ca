/*
 * Picks a user folder's path from the environment or home, without creating the folder.
 */
#include "base/XdgFolder.h"

#include <QDir>

QString XdgFolder(const char* variable, const QString& underHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + u'/' + underHome;
}
