/*
 * Serves the skins and clock bitmaps compiled into the program as raw bytes. Each public function
 * picks a fixed resource path and hands it to ReadResource, which registers the resources before
 * opening the file; an unknown skin name or a file that does not open gives empty bytes.
 */
#include "skin/BuiltinSkins.h"

#include <QFile>
#include <QString>

// The resources live in a static library; naming the initializer pulls them into the program.
static void InitBuiltinSkinResources()
{
    // The static's initializer runs once, at the first read, and later calls cost only a check.
    static const bool done = [] {
        Q_INIT_RESOURCE(builtin_skins);
        return true;
    }();
    (void)done;
}

namespace skin {

namespace {

QByteArray ReadResource(const QString& path)
{
    InitBuiltinSkinResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

} // namespace

QByteArray BuiltinSkin(QStringView name)
{
    if (name == u"blue") {
        return ReadResource(QStringLiteral(":/hzvtxl/skins/blue.hskn"));
    }
    if (name == u"orange") {
        return ReadResource(QStringLiteral(":/hzvtxl/skins/orange.hskn"));
    }
    return {};
}

QByteArray BuiltinClockStrip()
{
    return ReadResource(QStringLiteral(":/hzvtxl/clock/digits.bmp"));
}

QByteArray BuiltinClockFace()
{
    return ReadResource(QStringLiteral(":/hzvtxl/clock/face.bmp"));
}

} // namespace skin
