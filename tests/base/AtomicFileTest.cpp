/*
 * Checks the permission bits that files end up with when they go through WriteFileAtomically and
 * WritePrivateFileAtomically. One test replaces a file that already has a mode of its own; the
 * other creates and replaces files under different umasks. Both read the result back with stat.
 */
#include "base/AtomicFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Masks off the file type so that the result compares directly with a chmod value. A failed stat
// gives 0, which is none of the expected modes, so a missing file fails the check.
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
        // Skips only when the write was refused, the mode lacks the owner's write bit and the user
        // is not root; a refusal for 0640 still fails below.
        if (!written && (mode & S_IWUSR) == 0 && ::geteuid() != 0)
            continue;
        ASSERT_TRUE(written) << std::oct << mode;
        EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "new");
    }
}

// A new file follows the umask (what the user chose for exports); a private one is 0600
// under any umask and whatever it replaces.
TEST(AtomicFile, NewFilesFollowTheUmaskPrivateOnesAreTheOwnersAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out"));
    for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(077)}) {
        // The umask belongs to the whole process, so the old one is put back at the end of the
        // round.
        const mode_t saved = ::umask(mask);
        QFile::remove(path);
        EXPECT_TRUE(WriteFileAtomically(path, "shared"));
        // Mask 022 gives 0644, 002 gives 0664 and 077 gives 0600.
        EXPECT_EQ(ModeOf(path), 0666 & ~mask) << std::oct << mask;
        // Opens the file to others first, so a private write that kept the replaced file's mode
        // would show as 0644.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        EXPECT_TRUE(WritePrivateFileAtomically(path, "private"));
        EXPECT_EQ(ModeOf(path), mode_t(0600)) << std::oct << mask;
        QFile::remove(path);
        EXPECT_TRUE(WritePrivateFileAtomically(path, "private"));
        EXPECT_EQ(ModeOf(path), mode_t(0600)) << std::oct << mask;
        ::umask(saved);
    }
}
