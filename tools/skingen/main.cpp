// Draws the two built-in skins and the clock pictures and writes them under resources/.
//
//   skingen <resources dir> [<contact sheet dir>]
//
// Runs on the offscreen platform; nothing is shown.

#include "Pictures.h"
#include "SkinContents.h"

#include "skin/SkinEntryTable.h"
#include "skin/SkinFile.h"
#include "skin/SkinKey.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

// Returns true only once the whole file is in place. QSaveFile collects the bytes in a temporary
// file and commit() renames it over the target, so a failed open or a short write leaves an
// earlier file as it was.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A separator inside picture bytes would cut the entry when the skin is read back.
bool HoldsSeparator(const QList<skin::SkinEntry>& entries)
{
    // Stops at the first entry whose data contains either separator and names it on stderr.
    for (const skin::SkinEntry& entry : entries) {
        if (entry.data.contains(skin::SkinEntrySeparator()) ||
            entry.data.contains(skin::SkinNameSeparator())) {
            std::fprintf(stderr, "skingen: entry %s holds a separator\n", qPrintable(entry.name));
            return true;
        }
    }
    return false;
}

} // namespace

// Exits with 0 when everything was written, 1 when a separator was found or a write failed, and 2
// on missing arguments.
int main(int argc, char** argv)
{
    // Has to come before the QGuiApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: skingen <resources dir> [<contact sheet dir>]\n");
        return 2;
    }
    const QDir resources(args[1]);
    const QString sheets = args.size() > 2 ? args[2] : QString();
    // QSaveFile does not create missing directories, so they must exist before the first write.
    resources.mkpath(QStringLiteral("skins"));
    resources.mkpath(QStringLiteral("images/clock"));

    // The &= below always evaluates its right side, so one failed write doesn't keep the remaining
    // files from being produced.
    bool ok = true;
    for (const skingen::Theme& theme : {skingen::BlueTheme(), skingen::OrangeTheme()}) {
        const QList<skin::SkinEntry> entries = skingen::SkinContents(theme);
        if (HoldsSeparator(entries)) {
            // Leaves before this theme is encoded; a theme handled earlier in the loop is already
            // on disk.
            return 1;
        }
        const QByteArray file = skin::EncodeSkin(entries);
        ok &= WriteFile(resources.filePath(QStringLiteral("skins/%1.hskn").arg(theme.id)), file);
        std::printf("%s: %lld entries, %lld bytes\n", qPrintable(theme.id),
                    static_cast<long long>(entries.size()), static_cast<long long>(file.size()));
        if (!sheets.isEmpty()) {
            QDir().mkpath(sheets);
            // The sheet is drawn from the encoded bytes, not from the entry list, so it shows what
            // the skin file really holds.
            ok &= skingen::WriteContactSheet(
                file, theme.id,
                QDir(sheets).filePath(QStringLiteral("sheet-%1.png").arg(theme.id)));
        }
    }

    ok &= skingen::ClockStrip().save(resources.filePath(QStringLiteral("images/clock/digits.bmp")),
                                     "BMP");
    ok &= skingen::ClockFace().save(resources.filePath(QStringLiteral("images/clock/face.bmp")),
                                    "BMP");
    return ok ? 0 : 1;
}
