#include "base/AtomicFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(AtomicFile, ReplacedFileKeepsItsModeBits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // 0444 can only be rewritten by root; for other users the write is refused.
    for (const mode_t mode : {mode_t(0640), mode_t(0604), mode_t(0755), mode_t(0444)}) {
        QFile::remove(path);
        ASSERT_TRUE(WriteFileAtomically(path, "old"));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        const bool written = WriteFileAtomically(path, "new");
        if (!written && (mode & S_IWUSR) == 0 && ::geteuid() != 0)
            continue;
        ASSERT_TRUE(written) << std::oct << mode;
        EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "new");
    }
}
