#include "base/RunDirectory.h"

#include "base/XdgFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString WithoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

namespace {

// True when `programDirectory` can serve as the run folder: it holds a Skin folder, as a
// portable copy does, and this user may write to it.
bool IsPortableRunDirectory(const QString& programDirectory)
{
    const QFileInfo folder(programDirectory);
    // isWritable() asks the system for this user's access, so a folder the user merely owns
    // but cannot write (or a read-only mount) does not count.
    return folder.isDir() && folder.isWritable() &&
           QFileInfo(QDir(programDirectory).filePath(QStringLiteral("Skin"))).isDir();
}

} // namespace

QString UserRunDirectory()
{
    return QDir::cleanPath(XdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))) +
           QStringLiteral("/hzvtxl");
}

QString ChooseRunDirectory(const QString& programDirectory)
{
    const QString own = WithoutTrailingSeparator(programDirectory);
    if (IsPortableRunDirectory(own))
        return own;
    const QString user = UserRunDirectory();
    QDir dir(user);
    // Contacts are private: a folder made here is for its owner alone.
    if (!dir.exists() && QDir().mkpath(user))
        QFile::setPermissions(user, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    if (!dir.mkpath(QStringLiteral("Skin")) || !dir.mkpath(QStringLiteral("data")))
        return own;
    return user;
}
