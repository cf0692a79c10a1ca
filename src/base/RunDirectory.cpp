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

bool IsFile(const QString& folder, const char* relative)
{
    return QFileInfo(QDir(folder).filePath(QString::fromLatin1(relative))).isFile();
}

// True when `programDirectory` already keeps an address book or its settings: whoever starts
// the program from there means that book, whether or not the folder is writable or still
// has its skins.
bool HoldsAddressBook(const QString& programDirectory)
{
    return IsFile(programDirectory, "data/txl.dat") || IsFile(programDirectory, "config.ini");
}

// isWritable() asks the system for this user's access, so a folder the user merely owns but
// cannot write (or a read-only mount) does not count.
bool IsWritableFolder(const QString& path)
{
    const QFileInfo folder(path);
    return folder.isDir() && folder.isWritable();
}

// True when `programDirectory` can serve as the run folder of a first start: it holds a
// Skin folder, as a portable copy does, and this user may write to it.
bool IsPortableRunDirectory(const QString& programDirectory)
{
    return IsWritableFolder(programDirectory) &&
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
    if (HoldsAddressBook(own)) {
        // A copy that lost its Skin or data folder gets them back, so the skins are written
        // again from the built-in copies; a read-only one is opened as it is.
        if (IsWritableFolder(own)) {
            QDir dir(own);
            dir.mkpath(QStringLiteral("Skin"));
            dir.mkpath(QStringLiteral("data"));
        }
        return own;
    }
    if (IsPortableRunDirectory(own)) {
        // An unpacked copy may come without data/: the blank book is written there.
        QDir(own).mkpath(QStringLiteral("data"));
        return own;
    }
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
