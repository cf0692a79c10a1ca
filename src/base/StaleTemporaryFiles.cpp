#include "base/StaleTemporaryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The six random letters and digits of a Qt temporary file name. Names that a person
// would write (".backup", ".before") have none of the capitals or digits of a random one
// and are left alone; a random name without either merely waits for another day.
constexpr auto Random = "(?=[A-Za-z0-9]{0,5}[A-Z0-9])[A-Za-z0-9]{6}";

struct Place {
    const char* folder;
    QString pattern;
};

int RemoveIn(const QString& folder, const QRegularExpression& names, const QDateTime& before)
{
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!names.match(entry.fileName()).hasMatch() || entry.lastModified().toUTC() >= before)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace

int RemoveStaleTemporaryFiles(const QString& runDirectory, const QDateTime& now)
{
    if (runDirectory.isEmpty())
        return 0;
    const QString random = QString::fromLatin1(Random);
    const Place places[] = {
        // The blank template is built as txl.dat.blank-XXXXXX, a compaction as
        // txl.dat.XXXXXX.tmp; either may leave SQLite's journal files beside it.
        {"data",
         u"txl\\.dat\\.(blank-[A-Za-z0-9]{6}|"_s + random + u"\\.tmp)(-journal|-wal|-shm)?"_s},
        {"", u"(config\\.ini|bj[0-9]{0,2}\\.hzv)\\."_s + random},
        {"Skin", u"(blue|orange)\\.hskn\\."_s + random},
    };
    const QDateTime before = now.toUTC().addSecs(-60);
    int removed = 0;
    for (const Place& place : places) {
        const QRegularExpression names(QRegularExpression::anchoredPattern(place.pattern));
        const QString folder =
            *place.folder ? runDirectory + u'/' + QLatin1StringView(place.folder) : runDirectory;
        removed += RemoveIn(folder, names, before);
    }
    return removed;
}
