/*
 * Supplies the pictures compiled into the program, as resource paths, as images or as an icon. The
 * path builders go through Path, which registers the resources first, so whichever accessor runs
 * first makes the paths loadable. A page or size without a picture gives an empty path, which Load
 * turns into a null image.
 */
#include "help/BuiltinImages.h"

#include <QtGlobal>

// The resource initialiser lives at global scope, outside any namespace.
static void InitBuiltinImages()
{
    // The name must match the base name of the resource collection file, or the program does not
    // link.
    Q_INIT_RESOURCE(builtin_images);
}

namespace images {

namespace {

QString Path(const QString& file)
{
    RegisterResources();
    return QStringLiteral(":/images/") + file;
}

QImage Load(const QString& path)
{
    return path.isEmpty() ? QImage() : QImage(path);
}

} // namespace

void RegisterResources()
{
    // The initialiser of a local static runs once, at the first call; a second thread arriving
    // meanwhile waits for it.
    static const bool registered = [] {
        InitBuiltinImages();
        return true;
    }();
    Q_UNUSED(registered);
}

QString HelpPagePath(int page)
{
    if (page < 1 || page > kHelpPageCount) {
        return {};
    }
    return Path(QStringLiteral("help%1.png").arg(page));
}

QString AboutPicturePath()
{
    return Path(QStringLiteral("about.png"));
}

QString ProgramIconPath(int size)
{
    if (size != 16 && size != 24 && size != 32 && size != 48) {
        return {};
    }
    return Path(QStringLiteral("icon%1.png").arg(size));
}

QString RowIconPath()
{
    return Path(QStringLiteral("row.png"));
}
QString HelpTipPath()
{
    return Path(QStringLiteral("helptip.png"));
}

QString SkinPreviewPath(Skin skin)
{
    return Path(skin == Skin::Blue ? QStringLiteral("skin-blue.png")
                                   : QStringLiteral("skin-orange.png"));
}

QString QueryMenuIconPath(Skin skin)
{
    return Path(skin == Skin::Blue ? QStringLiteral("query-blue.png")
                                   : QStringLiteral("query-orange.png"));
}

QImage HelpPage(int page)
{
    return Load(HelpPagePath(page));
}
QImage AboutPicture()
{
    return Load(AboutPicturePath());
}
QImage ProgramIconImage(int size)
{
    return Load(ProgramIconPath(size));
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        // The stated size lets QIcon pick the fitting file for a request without scaling the
        // largest.
        icon.addFile(ProgramIconPath(size), QSize(size, size));
    }
    return icon;
}

QImage RowIcon()
{
    return Load(RowIconPath());
}
QImage HelpTip()
{
    return Load(HelpTipPath());
}
QImage SkinPreview(Skin skin)
{
    return Load(SkinPreviewPath(skin));
}
QImage QueryMenuIcon(Skin skin)
{
    return Load(QueryMenuIconPath(skin));
}

} // namespace images
