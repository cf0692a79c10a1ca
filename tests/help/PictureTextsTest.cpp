// The Chinese texts drawn into the built-in pictures (help pages, help tip) follow mainland
// usage: “” for quotations, never 「」, and full-width punctuation after Chinese text.
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PictureTexts, UseMainlandQuotesAndFullWidthPunctuation)
{
    const QDir sources(QStringLiteral(HZVTXL_IMAGEGEN_DIR));
    const QStringList files = sources.entryList({u"*.cpp"_s}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    // A Chinese character directly followed by a half-width ? ! , ; or :.
    const QRegularExpression halfWidth(u"[\\x{4e00}-\\x{9fff}][?!,;:]"_s);
    for (const QString& name : files) {
        QFile file(sources.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_FALSE(text.contains(u'「') || text.contains(u'」')) << name.toStdString();
        const QRegularExpressionMatch match = halfWidth.match(text);
        EXPECT_FALSE(match.hasMatch())
            << name.toStdString() << ": " << match.captured().toStdString();
    }
}
