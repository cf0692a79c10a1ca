#include "help/BuiltinImages.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSet>

#include <functional>

namespace {

// The loader is a function, not a finished image, so building the static table touches no
// resources and a load failure is reported inside the test under the picture's name.
struct Picture {
    const char* name;
    std::function<QImage()> load;
    QSize size;
};

const Picture kPictures[] = {
    {"help page 1", [] { return images::HelpPage(1); }, {800, 600}},
    {"help page 2", [] { return images::HelpPage(2); }, {800, 600}},
    {"help page 3", [] { return images::HelpPage(3); }, {800, 600}},
    {"help page 4", [] { return images::HelpPage(4); }, {800, 600}},
    {"about", [] { return images::AboutPicture(); }, {400, 200}},
    {"icon 48", [] { return images::ProgramIconImage(48); }, {48, 48}},
    {"icon 32", [] { return images::ProgramIconImage(32); }, {32, 32}},
    {"icon 24", [] { return images::ProgramIconImage(24); }, {24, 24}},
    {"icon 16", [] { return images::ProgramIconImage(16); }, {16, 16}},
    {"row icon", [] { return images::RowIcon(); }, {16, 16}},
    {"help tip", [] { return images::HelpTip(); }, {216, 88}},
    {"blue preview", [] { return images::SkinPreview(images::Skin::Blue); }, {280, 170}},
    {"orange preview", [] { return images::SkinPreview(images::Skin::Orange); }, {280, 170}},
    {"blue menu icon", [] { return images::QueryMenuIcon(images::Skin::Blue); }, {26, 27}},
    {"orange menu icon", [] { return images::QueryMenuIcon(images::Skin::Orange); }, {26, 26}},
};

// Samples every second pixel in both directions, so 800 by 600 gives 400 x 300 = 120000 samples.
// The result is a lower bound, since a colour found only on odd rows or columns is not counted.
// Pixels that differ only in alpha count as different, and a null image gives 0.
int DistinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); y += 2) {
        for (int x = 0; x < argb.width(); x += 2) {
            colours.insert(argb.pixel(x, y));
        }
    }
    return int(colours.size());
}

TEST(BuiltinImages, EveryPictureLoadsWithItsSizeAndIsNotBlank)
{
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.name);
        const QImage image = p.load();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), p.size);
        // At least nine colours are needed; even a 16 by 16 icon supplies 64 samples.
        EXPECT_GT(DistinctColours(image), 8);
    }
}

TEST(BuiltinImages, HelpPagesDiffer)
{
    EXPECT_NE(images::HelpPage(1), images::HelpPage(2));
    EXPECT_NE(images::HelpPage(2), images::HelpPage(3));
    EXPECT_NE(images::HelpPage(3), images::HelpPage(4));
}

TEST(BuiltinImages, PagesAndSizesOutsideTheSetGiveNothing)
{
    for (int page : {0, 5, -1}) {
        EXPECT_TRUE(images::HelpPagePath(page).isEmpty());
        EXPECT_TRUE(images::HelpPage(page).isNull());
    }
    for (int size : {0, 20, 64}) {
        EXPECT_TRUE(images::ProgramIconPath(size).isEmpty());
    }
}

TEST(BuiltinImages, ResourcePathsLoadDirectly)
{
    // The next line goes straight to a resource path, not through a loader, so the resources have
    // to be registered first.
    images::RegisterResources();
    EXPECT_EQ(QImage(QStringLiteral(":/images/help1.png")).size(), QSize(800, 600));
    EXPECT_EQ(images::HelpPagePath(2), QStringLiteral(":/images/help2.png"));
}

TEST(BuiltinImages, ProgramIconOffersAllFourSizes)
{
    const QIcon icon = images::ProgramIcon();
    QList<QSize> sizes = icon.availableSizes();
    // The order of the sizes is not part of the check, and as the icons are square the width alone
    // is enough to sort by.
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
}

TEST(BuiltinImages, IconFileHoldsTheFourSizes)
{
    images::RegisterResources();
    QFile file(QStringLiteral(":/images/hzvtxl.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // A missing format plugin is a property of the machine, so the test is skipped then; that the
    // file exists has already been checked.
    if (!reader.canRead()) {
        GTEST_SKIP() << "no ICO image plugin";
    }
    QList<int> widths;
    // Each image is selected before it is read, and the widths are sorted afterwards, so the order
    // inside the file doesn't matter.
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), image.height());
        // The transparent corners survive the round trip.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        widths.append(image.width());
    }
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (QList<int>{16, 24, 32, 48}));
}

} // namespace
